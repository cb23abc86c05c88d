/*
 * Turns a refinery's state into a short text and an intake colour, worked out afresh each frame.
 * Start fills the references and keeps the intake's original colour; LateUpdate then reads the
 * refinery and its ore pile and writes to the label and the material only what follows from them.
 */
#include "presentation/RefineryLoadSign.h"

#include "engine/GameObject.h"
#include "facilities/OreCollect.h"
#include "facilities/RefineryBehaviour.h"

#include <string>

namespace Vantrel::Quarrow {

void RefineryLoadSign::Reflect(engine::TypeBuilder<RefineryLoadSign>& t) {
    t.Field("_refinery", &RefineryLoadSign::_refinery)
        .Field("_label", &RefineryLoadSign::_label)
        .Field("_intake", &RefineryLoadSign::_intake)
        .Field("_color", &RefineryLoadSign::_color)
        .Field("_fullColor", &RefineryLoadSign::_fullColor);
}

void RefineryLoadSign::Start() {
    if (!_refinery) _refinery.Reset(Object().GetComponentInParent<RefineryBehaviour>());
    if (!_label) _label.Reset(Object().GetComponent<engine::TextLabel>());
    // The colour has to be read before LateUpdate first overwrites it, since it is what the intake
    // returns to.
    if (const engine::MeshRenderer* intake = _intake.Get(); intake && !intake->Materials.empty())
        _intakeColor = intake->Materials[0].color;
}

void RefineryLoadSign::LateUpdate() {
    const RefineryBehaviour* refinery = _refinery.Get();
    const OreCollect* pile = refinery ? refinery->OreCollectArea() : nullptr;
    // Without a refinery, a pile or a capacity above zero this is false, which blanks the text and
    // also rules out the full state.
    const bool bought = refinery && refinery->Active && pile && pile->OreCapacity() > 0;
    const bool full = bought && refinery->Full();
    if (engine::TextLabel* label = _label.Get()) {
        std::string text;
        if (full)
            text = "FULL";
        else if (bought && refinery->Count() > 0)
            text = std::to_string(refinery->Count()) + "/" + std::to_string(pile->OreCapacity());
        if (label->GetText() != text) label->SetText(std::move(text));
        label->Color = full ? _fullColor : _color;
    }
    // The material is written only when the full state flips, not every frame.
    if (engine::MeshRenderer* intake = _intake.Get();
        intake && !intake->Materials.empty() && full != _intakeLit) {
        _intakeLit = full;
        // Only red, green and blue change; the intake keeps its own alpha, so one at 0.4 stays at
        // 0.4 while lit.
        intake->Materials[0].color =
            full ? glm::vec4(_fullColor.x, _fullColor.y, _fullColor.z, _intakeColor.w) : _intakeColor;
    }
}

} // namespace Vantrel::Quarrow
