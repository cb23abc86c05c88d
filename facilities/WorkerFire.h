#pragma once

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Reflection.h"
#include "navigation/Waypoint.h"
#include "navigation/Worker.h"

#include <vector>

namespace engine {
class Collider;
}

namespace Vantrel::Quarrow {

class Agent;

// The dismiss area: takes one worker of any grade per interval from the player in its volume, walks it
// along its path and removes it from the game at the path's exit.
class WorkerFire : public engine::Component {
public:
    // Seconds between reaching the exit and going.
    static constexpr float RemoveDelay = 0.05f;

    const std::vector<engine::Ref<Worker>>& Workers() const { return _workers; }

    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void OnTriggerStay(engine::Collider& other) override;

    static void Reflect(engine::TypeBuilder<WorkerFire>& t) {
        t.Field("_waypoints", &WorkerFire::_waypoints);
    }

private:
    void OnWaypointReached(Waypoint* waypoint, Agent* agent);

    std::vector<engine::Ref<Waypoint>> _waypoints;
    float _collectTimer = 0.0f;
    std::vector<engine::Ref<Worker>> _workers;
};

} // namespace Vantrel::Quarrow
