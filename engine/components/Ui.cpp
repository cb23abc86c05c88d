/*
 * Lays out overlay rectangles in screen pixels and routes a pointer press to the button under it.
 * A press goes from PressButtons to ButtonAt, which tests rectangles from the topmost down, and
 * then to Click, which runs the listeners and the bound operation. Hit testing uses the same Rect
 * that gives the layout, worked out afresh from the current screen size on every call.
 */
#include "engine/components/Ui.h"

#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Scene.h"

#include <algorithm>

namespace engine {

float Canvas::ScaleFactor() const {
    const float shorter = static_cast<float>(std::min(Screen::Width(), Screen::Height()));
    // The floor of 1 keeps a zero reference from dividing by zero. With 540 by 960, screens of
    // 1080 by 1920 and 1920 by 1080 both give 2.
    const float reference = std::max(1.0f, std::min(ReferenceResolution.x, ReferenceResolution.y));
    return std::max(shorter / reference, MinScale);
}

ScreenRect UiRect::Rect() const {
    ScreenRect parent{{0.0f, 0.0f},
                      {static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())}};
    float scale = 1.0f;
    if (auto* canvas = canvas_.Get(*Owner())) scale = canvas->ScaleFactor();
    // The search starts at the parent object because it includes the object it starts from; from
    // the owner it would find this rectangle and recurse without end.
    if (GameObject* p = Owner()->Parent())
        if (auto* pr = parentRect_.Get(*p)) parent = pr->Rect();
    const glm::vec2 size = parent.Size();
    ScreenRect r;
    // Anchors take fractions of a size already in pixels, so only offsets and shift are scaled.
    // With the default fields, a 1080 by 1920 parent and scale 2, min is (440, 860).
    r.min = parent.min + AnchorMin * size + (OffsetMin + Shift) * scale;
    r.max = parent.min + AnchorMax * size + (OffsetMax + Shift) * scale;
    return r;
}

void UiImage::Reflect(TypeBuilder<UiImage>& t) {
    t.Field("Color", &UiImage::Color)
        .Field("FillAmount", &UiImage::FillAmount)
        .Field("Fill", &UiImage::Fill)
        .Field("CornerRadius", &UiImage::CornerRadius)
        .Field("Icon", &UiImage::Icon)
        .Field("IconAngle", &UiImage::IconAngle);
}

void UiText::Reflect(TypeBuilder<UiText>& t) {
    t.Field("Text", &UiText::Text)
        .Field("FontSize", &UiText::FontSize)
        .Field("Color", &UiText::Color)
        .Field("OutlineColor", &UiText::OutlineColor)
        .Field("OutlineWidth", &UiText::OutlineWidth)
        .Field("Align", &UiText::Align)
        .Field("ShrinkToFit", &UiText::ShrinkToFit);
}

void UiButton::Click() {
    OnClick.Raise();
    // Tested after the listeners have run, so a Method or Target they set counts for this click.
    if (Method.empty()) return;
    Component* target = Target.Get();
    if (!target) return;
    const TypeInfo* type = target->Type();
    const auto* method = type ? type->FindMethod(Method) : nullptr;
    if (!method) {
        Log::Error("button " + Owner()->Name() + ": " + target->PrintName() + " has no operation " + Method);
        return;
    }
    (*method)(*target);
}

UiButton* ButtonAt(glm::vec2 p) {
    Scene* s = Scene::Active();
    if (!s) return nullptr;
    std::vector<Canvas*> canvases = s->FindObjectsOfType<Canvas>();
    // Stable, so canvases of equal SortOrder keep the order they were found in.
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](Canvas* a, Canvas* b) { return a->SortOrder < b->SortOrder; });
    // Draw order is depth first; the last rectangle drawn is on top.
    std::vector<UiRect*> order;
    for (Canvas* c : canvases)
        for (UiRect* r : c->Owner()->GetComponentsInChildren<UiRect>())
            order.push_back(r);
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        UiRect* r = *it;
        if (!r->Rect().Contains(p)) continue;
        // The button is tried before the block, so a blocking rectangle can carry its own button;
        // a disabled one there still stops the press.
        if (auto* b = r->Owner()->GetComponent<UiButton>(); b && b->IsActiveAndEnabled()) return b;
        if (r->BlocksPresses) return nullptr;
    }
    return nullptr;
}

UiButton* PressButtons() {
    if (!Input::PointerDown()) return nullptr;
    UiButton* button = ButtonAt(Input::PointerPosition());
    if (!button) return nullptr;
    Input::TakePress();
    button->Click();
    return button;
}

} // namespace engine
