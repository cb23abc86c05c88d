#pragma once

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Object.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace Vantrel::Quarrow {

class Agent;
class Waypoint;

// Keeps the turn order at the waypoints under its object: for each, the agents that queued it, oldest
// first. A plain waypoint goes only to the head of its list; an overlap waypoint to anyone listed.
class WaypointManager : public engine::Component {
public:
    void Awake() override;
    void OnDestroy() override;

    // The waiting list of a waypoint it covers; null for one it does not know.
    const std::vector<engine::Ref<Agent>>* WaitingList(const Waypoint& waypoint) const;

private:
    using Key = std::uint64_t;
    static Key KeyOf(const engine::Object& object);
    // Every waypoint on the object and its active descendants.
    void Collect(const engine::GameObject& object);

    void OnWaypointAdd(Waypoint* waypoint, Agent* agent);
    void OnWaypointRequest(Waypoint* waypoint, Agent* agent);
    void OnWaypointClear(Agent* agent);

    std::vector<engine::Ref<Waypoint>> _waypoints;
    std::unordered_map<Key, std::vector<engine::Ref<Agent>>> _waypointQueues;
};

} // namespace Vantrel::Quarrow
