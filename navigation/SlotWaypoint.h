#pragma once

#include "engine/Object.h"
#include "navigation/Waypoint.h"

#include <vector>

namespace Vantrel::Quarrow {

// Several waypoints (its slots) behind one entry: whoever is granted the group holds its first free slot,
// and walks to, waits at and frees that slot rather than the group.
class SlotWaypoint : public Waypoint {
public:
    int SlotCount() const { return static_cast<int>(_slots.size()); }
    int Capacity() const { return _capacity; }
    // Values outside 0..SlotCount are ignored.
    void SetCapacity(int capacity);
    // Any index of the list, whatever the capacity; null outside it.
    Waypoint* GetSlot(int index) const;

    bool Occupied() const override;
    glm::vec3 Position() const override;
    glm::vec3 EulerAngles() const override;
    glm::quat Rotation() const override;
    Waypoint* Occupy() override;
    Waypoint* Free() override;

    void Awake() override;

    static void Reflect(engine::TypeBuilder<SlotWaypoint>& t) { t.Field("_slots", &SlotWaypoint::_slots); }

protected:
    Waypoint* GetFirstOccupied() const;

private:
    Waypoint* GetFirstVacant() const;

    std::vector<engine::Ref<Waypoint>> _slots;
    int _capacity = 0;
};

} // namespace Vantrel::Quarrow
