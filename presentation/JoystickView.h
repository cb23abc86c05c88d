#pragma once

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Reflection.h"
#include "engine/components/RememberedLookup.h"
#include "engine/components/Ui.h"
#include "player/InputController.h"

namespace Vantrel::Quarrow {

// The floating joystick drawn where the finger is: a ring round the stick's
// centre, as wide as the stick's radius, and a knob under the finger, kept
// inside the ring. It fades in while the pointer is held and out when it is let
// go; the keyboard steers without it. It only reads the input controller. It
// makes its own images under its object, and a canvas of its own (drawn over
// the overlay) when it has none above it.
class JoystickView : public engine::Component {
public:
    void Awake() override;
    void Start() override;
    void LateUpdate() override;

    static void Reflect(engine::TypeBuilder<JoystickView>& t);

private:
    engine::UiImage* MakeCircle(const std::string& name, glm::vec4 color);
    // scale: the canvas's, reference pixels to screen pixels.
    void Place(const engine::Ref<engine::UiImage>& image, engine::RememberedComponent<engine::UiRect>& rectOf,
               glm::vec2 centrePixels, float radiusPixels, float alpha, float scale);

    engine::Ref<Kestrum::InputController> _input; // found in the scene when the data leaves it empty
    float _fadeSeconds = 0.12f;
    glm::vec4 _ringColor{1.0f, 1.0f, 1.0f, 0.28f};
    glm::vec4 _ringInnerColor{0.1f, 0.1f, 0.14f, 0.18f};
    glm::vec4 _knobColor{1.0f, 1.0f, 1.0f, 0.9f};
    glm::vec4 _shadowColor{0.0f, 0.0f, 0.0f, 0.22f};

    engine::Ref<engine::UiImage> _ringImage;
    engine::Ref<engine::UiImage> _ringInnerImage;
    engine::Ref<engine::UiImage> _shadowImage;
    engine::Ref<engine::UiImage> _knobImage;
    // The canvas above and each image's rectangle, looked up every frame.
    engine::RememberedComponentInParent<engine::Canvas> _canvas;
    engine::RememberedComponent<engine::UiRect> _ringRect, _ringInnerRect, _shadowRect, _knobRect;
    float _shown = 0.0f; // 0 hidden .. 1 fully shown
    // Screen pixels, as last held.
    glm::vec2 _centre{0.0f};
    float _radius = 1.0f;
    glm::vec2 _knobAt{0.0f};
};

} // namespace Vantrel::Quarrow
