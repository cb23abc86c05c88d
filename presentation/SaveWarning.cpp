/*
 * Builds a hidden warning strip once and then switches it on and off to match what the settings
 * store reports. Awake creates the strip as a separate object, so hiding it leaves this
 * component's own object active and LateUpdate running to show it again.
 */
#include "presentation/SaveWarning.h"

#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/Settings.h"

namespace Vantrel::Quarrow {

void SaveWarning::Reflect(engine::TypeBuilder<SaveWarning>& t) {
    t.Field("_text", &SaveWarning::_text);
}

void SaveWarning::Awake() {
    // The sort order is set only on a canvas added here; one found above keeps its own.
    if (!Object().GetComponentInParent<engine::Canvas>())
        Object().AddComponent<engine::Canvas>()->SortOrder = 20;
    engine::GameObject* o = Object().OwnerScene()->CreateObject("Save Warning Line", &Object());
    // A strip along the top edge, under the money and the objective strip; world labels keep off it.
    auto* rect = o->AddComponent<engine::UiRect>();
    // Both anchors lie on the top edge, so the vertical offsets count down from it: from 156 to
    // 190 units below, a strip 34 high. The corner radius of 17 is half of that, which rounds the
    // ends fully.
    rect->AnchorMin = glm::vec2(0.0f, 1.0f);
    rect->AnchorMax = glm::vec2(1.0f, 1.0f);
    rect->OffsetMin = glm::vec2(16.0f, -190.0f);
    rect->OffsetMax = glm::vec2(-16.0f, -156.0f);
    rect->KeepsLabelsOut = true;
    auto* back = o->AddComponent<engine::UiImage>();
    back->Color = glm::vec4(0.55f, 0.08f, 0.06f, 0.8f);
    back->CornerRadius = 17.0f;
    auto* text = o->AddComponent<engine::UiText>();
    text->Text = _text;
    text->FontSize = 24.0f;
    text->OutlineWidth = 0.0f;
    text->ShrinkToFit = true;
    _line.Reset(text);
    o->SetActive(false);
}

void SaveWarning::LateUpdate() {
    engine::UiText* line = _line.Get();
    if (!line) return;
    const bool failing = engine::Settings::Store().SavingFails();
    // The active flag is touched only when the store's state has changed.
    if (line->Object().ActiveSelf() != failing) line->Object().SetActive(failing);
}

std::string SaveWarning::Shown() const {
    const engine::UiText* line = _line.Get();
    // Asks for the whole hierarchy, so a strip under a switched-off parent also counts as hidden.
    return line && line->Object().ActiveInHierarchy() ? line->Text : std::string();
}

} // namespace Vantrel::Quarrow
