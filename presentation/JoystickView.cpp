/*
 * Draws the on-screen stick from four circle images made in Awake and laid out again every
 * LateUpdate. While the pointer is held, the centre, radius and knob position are taken from the
 * input controller and the pointer; after release the last ones stay. One fade value scales the
 * alpha of all four circles, and Place converts screen pixels to canvas units.
 */
#include "presentation/JoystickView.h"

#include "engine/Input.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/math/Math.h"

#include <algorithm>

namespace Vantrel::Quarrow {
namespace {

// A ring of radius 100 gets a knob of radius 42 and a middle of radius 86, which leaves a visible
// rim 14 wide.
constexpr float kKnobShare = 0.42f;  // of the ring's radius
constexpr float kInnerShare = 0.86f; // the ring's see-through middle
constexpr float kShadowDrop = 4.0f;  // screen pixels

} // namespace

void JoystickView::Reflect(engine::TypeBuilder<JoystickView>& t) {
    t.Field("_input", &JoystickView::_input)
        .Field("_fadeSeconds", &JoystickView::_fadeSeconds)
        .Field("_ringColor", &JoystickView::_ringColor)
        .Field("_ringInnerColor", &JoystickView::_ringInnerColor)
        .Field("_knobColor", &JoystickView::_knobColor)
        .Field("_shadowColor", &JoystickView::_shadowColor);
}

void JoystickView::Awake() {
    if (!Object().GetComponentInParent<engine::Canvas>())
        Object().AddComponent<engine::Canvas>()->SortOrder = 10;
    _ringImage.Reset(MakeCircle("Joystick Ring", _ringColor));
    _ringInnerImage.Reset(MakeCircle("Joystick Ring Middle", _ringInnerColor));
    _shadowImage.Reset(MakeCircle("Joystick Knob Shadow", _shadowColor));
    _knobImage.Reset(MakeCircle("Joystick Knob", _knobColor));
}

void JoystickView::Start() {
    if (!_input) _input.Reset(Object().OwnerScene()->FindObjectOfType<Kestrum::InputController>());
}

engine::UiImage* JoystickView::MakeCircle(const std::string& name, glm::vec4 color) {
    engine::GameObject* o = Object().OwnerScene()->CreateObject(name, &Object());
    auto* rect = o->AddComponent<engine::UiRect>();
    // Both anchors sit on the same corner, so the offsets that Place writes are plain positions
    // measured from it.
    rect->AnchorMin = rect->AnchorMax = glm::vec2(0.0f);
    auto* image = o->AddComponent<engine::UiImage>();
    // Starts with zero alpha so that nothing shows before the first fade; Place sets the alpha
    // later from the stored colours.
    image->Color = glm::vec4(glm::vec3(color), 0.0f);
    return image;
}

// Centre (300, 200), radius 100 and scale 2 give offsets (100, 50) and (200, 150).
void JoystickView::Place(const engine::Ref<engine::UiImage>& imageRef,
                         engine::RememberedComponent<engine::UiRect>& rectOf, glm::vec2 centre, float radius,
                         float alpha, float scale) {
    engine::UiImage* image = imageRef.Get();
    if (!image) return;
    engine::UiRect* rect = rectOf.Get(image->Object());
    if (!rect) return;
    // Rectangles are laid out in reference pixels; the stick works in screen
    // pixels.
    rect->OffsetMin = (centre - radius) / scale;
    rect->OffsetMax = (centre + radius) / scale;
    // A corner radius of half the side turns the square into a circle.
    image->CornerRadius = radius / scale;
    image->Color.w = alpha;
}

void JoystickView::LateUpdate() {
    const Kestrum::InputController* input = _input.Get();
    // A disabled input controller counts as released, so the stick fades out even with the pointer
    // still down.
    const bool held = input && input->IsActiveAndEnabled() && engine::Input::PointerHeld();
    // At 0.12 s a frame of 0.012 s moves the fade by a tenth. A fade time of zero or less finishes
    // in one step, without a division by zero.
    const float step = _fadeSeconds > 0.0f ? engine::Time::DeltaTime() / _fadeSeconds : 1.0f;
    _shown = engine::MoveTowards(_shown, held ? 1.0f : 0.0f, step);
    // With no controller there is nothing to fade from, so the circles are hidden at once.
    if (!input) {
        for (const auto* image : {&_ringImage, &_ringInnerImage, &_shadowImage, &_knobImage})
            if (engine::UiImage* i = image->Get()) i->Color.w = 0.0f;
        return;
    }
    // While fading out the stick stays where it was let go.
    if (held) {
        const glm::vec2 centre(input->LastInput());
        const float radius = std::max(input->JoystickSize(), 1.0f);
        const glm::vec2 offset = engine::Input::PointerPosition() - centre;
        const float distance = glm::length(offset);
        _centre = centre;
        _radius = radius;
        // With radius 100, a pointer 300 to the right puts the knob 100 to the right. The division
        // is reached only when the distance exceeds the radius, which is at least 1, so a pointer
        // exactly on the centre does not divide by zero.
        _knobAt = distance > radius ? centre + offset / distance * radius : centre + offset;
    }
    const float knobRadius = _radius * kKnobShare;
    const engine::Canvas* canvas = _canvas.Get(Object());
    // The lower bound keeps the divisions in Place finite if the canvas reports a scale of zero.
    const float scale = std::max(canvas ? canvas->ScaleFactor() : 1.0f, 1e-4f);
    Place(_ringImage, _ringRect, _centre, _radius, _ringColor.w * _shown, scale);
    Place(_ringInnerImage, _ringInnerRect, _centre, _radius * kInnerShare, _ringInnerColor.w * _shown, scale);
    Place(_shadowImage, _shadowRect, _knobAt - glm::vec2(0.0f, kShadowDrop), knobRadius,
          _shadowColor.w * _shown, scale);
    Place(_knobImage, _knobRect, _knobAt, knobRadius, _knobColor.w * _shown, scale);
}

} // namespace Vantrel::Quarrow
