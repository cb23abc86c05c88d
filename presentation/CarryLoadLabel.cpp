/*
 * Shows the player's ore load as text by polling it once a frame, with no events involved. Start
 * fills the references that the data left empty, and LateUpdate then derives text and colour from
 * the current counts.
 */
#include "presentation/CarryLoadLabel.h"

#include "engine/GameObject.h"
#include "player/PlayerBehaviour.h"

#include <string>

namespace Vantrel::Quarrow {

void CarryLoadLabel::Reflect(engine::TypeBuilder<CarryLoadLabel>& t) {
    t.Field("_player", &CarryLoadLabel::_player)
        .Field("_label", &CarryLoadLabel::_label)
        .Field("_color", &CarryLoadLabel::_color)
        .Field("_heavyColor", &CarryLoadLabel::_heavyColor);
}

void CarryLoadLabel::Start() {
    if (!_player) _player.Reset(Object().GetComponentInParent<PlayerBehaviour>());
    if (!_label) _label.Reset(Object().GetComponent<engine::TextLabel>());
}

void CarryLoadLabel::LateUpdate() {
    engine::TextLabel* label = _label.Get();
    if (!label) return;
    const PlayerBehaviour* player = _player.Get();
    const int carried = player ? static_cast<int>(player->Ores().size()) : 0;
    const int capacity = player ? player->OreCapacity() : 0;
    // A missing player counts as zero on both sides, so it blanks the label just as an empty back
    // does.
    if (carried <= 0 || capacity <= 0) {
        label->SetText("");
        return;
    }
    // From the capacity on the character walks at its slowest.
    const bool heavy = carried >= capacity;
    // With capacity 8, 6 pieces give "6/8" and 9 give "9/8 heavy".
    std::string text = std::to_string(carried) + "/" + std::to_string(capacity);
    if (heavy) text += " heavy";
    if (label->GetText() != text) label->SetText(std::move(text));
    label->Color = heavy ? _heavyColor : _color;
}

} // namespace Vantrel::Quarrow
