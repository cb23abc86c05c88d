/*
 * Keeps listed agents circling by queueing one waypoint at a time. Start gives each agent its
 * nearest waypoint; after that, every arrival event queues the one that follows in the list.
 */
#include "navigation/LoopedPath.h"

#include "engine/GameObject.h"
#include "navigation/Agent.h"
#include "navigation/Waypoint.h"

#include <algorithm>
#include <limits>

#include <glm/geometric.hpp>

namespace Vantrel::Quarrow {

void LoopedPath::Start() {
    Agent::WaypointReached.Add(this, &LoopedPath::OnWaypointReached);
    for (const auto& ref : _agents) {
        Agent* agent = ref.Get();
        if (!agent) continue;
        Waypoint* nearest = nullptr;
        float best = std::numeric_limits<float>::max();
        for (const auto& w : _waypoints)
            if (Waypoint* waypoint = w.Get()) {
                const float d = glm::distance(waypoint->Position(), agent->Object().Position());
                // The strict comparison keeps the earlier waypoint on equal distances. With no
                // waypoints, nearest stays null and AddWaypoint ignores it.
                if (d < best) {
                    best = d;
                    nearest = waypoint;
                }
            }
        agent->AddWaypoint(nearest);
    }
}

void LoopedPath::OnDestroy() {
    Agent::WaypointReached.Remove(this, &LoopedPath::OnWaypointReached);
}

void LoopedPath::OnWaypointReached(Waypoint* waypoint, Agent* agent) {
    // The event is shared by all agents, so arrivals of agents outside this path must be dropped.
    if (std::find(_agents.begin(), _agents.end(), engine::Ref<Agent>(agent)) == _agents.end()) return;
    auto at = std::find(_waypoints.begin(), _waypoints.end(), engine::Ref<Waypoint>(waypoint));
    if (at == _waypoints.end()) return;
    // Wraps at the end: with 4 waypoints, index 3 leads to (3 + 1) % 4 = 0.
    const std::size_t next = static_cast<std::size_t>(at - _waypoints.begin() + 1) % _waypoints.size();
    agent->AddWaypoint(_waypoints[next].Get());
}

} // namespace Vantrel::Quarrow
