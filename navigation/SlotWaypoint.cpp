/*
 * Makes a group of waypoints act as one by passing each call to a slot chosen at that moment.
 * Nothing remembers the choice, so place and facing can change as slots fill.
 */
#include "navigation/SlotWaypoint.h"

#include <algorithm>

namespace Vantrel::Quarrow {

void SlotWaypoint::Awake() {
    // The capacity is 0 until this runs; from then on all slots are searched.
    SetCapacity(SlotCount());
}

void SlotWaypoint::SetCapacity(int capacity) {
    if (capacity < 0 || capacity > SlotCount()) return;
    _capacity = capacity;
}

Waypoint* SlotWaypoint::GetSlot(int index) const {
    if (index < 0 || index >= SlotCount()) return nullptr;
    return _slots[static_cast<std::size_t>(index)].Get();
}

Waypoint* SlotWaypoint::GetFirstVacant() const {
    const int searched = std::min(_capacity, SlotCount());
    for (int i = 0; i < searched; ++i)
        if (Waypoint* slot = GetSlot(i); slot && !slot->Occupied()) return slot;
    // Falls back to slot 0 even when it is taken, so a full group still has a place to report.
    // Occupying a taken plain slot answers null.
    return GetSlot(0);
}

Waypoint* SlotWaypoint::GetFirstOccupied() const {
    const int searched = std::min(_capacity, SlotCount());
    for (int i = 0; i < searched; ++i)
        if (Waypoint* slot = GetSlot(i); slot && slot->Occupied()) return slot;
    return GetSlot(0);
}

bool SlotWaypoint::Occupied() const {
    // A missing slot can never be handed out, so it counts as taken; an empty group is always full.
    return std::all_of(_slots.begin(), _slots.end(),
                       [](const engine::Ref<Waypoint>& slot) { return !slot || slot->Occupied(); });
}

glm::vec3 SlotWaypoint::Position() const {
    const Waypoint* slot = GetFirstVacant();
    return slot ? slot->Position() : Waypoint::Position();
}

glm::vec3 SlotWaypoint::EulerAngles() const {
    const Waypoint* slot = GetFirstVacant();
    return slot ? slot->EulerAngles() : Waypoint::EulerAngles();
}

glm::quat SlotWaypoint::Rotation() const {
    const Waypoint* slot = GetFirstVacant();
    return slot ? slot->Rotation() : Waypoint::Rotation();
}

Waypoint* SlotWaypoint::Occupy() {
    Waypoint* slot = GetFirstVacant();
    return slot ? slot->Occupy() : nullptr;
}

Waypoint* SlotWaypoint::Free() {
    // Gives up the first occupied slot, whoever holds it. An agent frees its own slot directly,
    // because Occupy answered that slot.
    Waypoint* slot = GetFirstOccupied();
    return slot ? slot->Free() : nullptr;
}

} // namespace Vantrel::Quarrow
