#pragma once

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Reflection.h"
#include "navigation/SlotWaypoint.h"
#include "navigation/Worker.h"

#include <vector>

namespace engine {
class Collider;
}

namespace Vantrel::Quarrow {

class Agent;

// A pick-up area: a row of standing places where workers wait; it hands one standing worker per interval
// to the player in its volume, in the order they were sent to it.
class WorkerCollect : public engine::Component {
public:
    // Workers walking to a slot or standing on one.
    int Count() const { return static_cast<int>(_workers.size()); }
    // Workers standing on their slot.
    int PickableCount() const;
    int SlotCount() const;
    bool Full() const { return Count() >= SlotCount(); }
    // Workers handed to the player so far; one sent here and taken within a frame leaves Count as it was.
    int Taken() const { return _taken; }

    // Sends the worker to the next free slot; it becomes pickable when it stands there. A full area does not
    // refuse it: the worker waits before the slots.
    void AddWorker(Worker* worker);
    // Puts the worker on the next slot at once, pickable at once; nothing when full.
    void PlaceWorker(Worker* worker);

    const std::vector<engine::Ref<Worker>>& Workers() const { return _workers; }
    SlotWaypoint* Slots() const { return _slotWaypoint.Get(); }

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void OnTriggerStay(engine::Collider& other) override;

private:
    void OnWaypointReached(Waypoint* waypoint, Agent* agent);
    Worker* TryGetWorker();
    bool IsOwnSlot(const Waypoint* waypoint) const;

    engine::Ref<SlotWaypoint> _slotWaypoint;
    std::vector<engine::Ref<Worker>> _workers;
    float _collectTimer = 0.0f;
    int _taken = 0;
};

} // namespace Vantrel::Quarrow
