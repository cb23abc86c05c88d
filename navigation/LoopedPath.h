#pragma once

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Reflection.h"

#include <vector>

namespace Vantrel::Quarrow {

class Agent;
class Waypoint;

// Sends its agents round a closed path for good, as a demo level or a tool needs (facilities route their
// own workers). Each agent first queues the waypoint nearest to it and, on each arrival, only the next
// one: agents that queued whole laps at once would wait on each other's later places.
class LoopedPath : public engine::Component {
public:
    void Start() override;
    void OnDestroy() override;

    static void Reflect(engine::TypeBuilder<LoopedPath>& t) {
        t.Field("_waypoints", &LoopedPath::_waypoints).Field("_agents", &LoopedPath::_agents);
    }

private:
    void OnWaypointReached(Waypoint* waypoint, Agent* agent);

    std::vector<engine::Ref<Waypoint>> _waypoints;
    std::vector<engine::Ref<Agent>> _agents;
};

} // namespace Vantrel::Quarrow
