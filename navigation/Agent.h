#pragma once

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Object.h"
#include "navigation/Waypoint.h"

#include <deque>
#include <vector>

namespace Vantrel::Quarrow {

// A mover that walks a queue of waypoints. It takes its next waypoint only when a waypoint manager grants
// it; agents and managers never know each other and talk only through the four class-level events.
class Agent : public engine::Component {
public:
    // Within this distance of its current waypoint the agent counts as arrived.
    static constexpr float _treshold = 0.2f;

    // Raised with pointers that are valid only during the call.
    static inline engine::Event<Waypoint*, Agent*> WaypointAdd;
    static inline engine::Event<Waypoint*, Agent*> WaypointRequest;
    static inline engine::Event<Waypoint*, Agent*> WaypointReached;
    static inline engine::Event<Agent*> WaypointClear;

    float MoveSpeed = 0.0f;
    // Share of the remaining turn done per second.
    float TurnSpeed = 0.0f;
    // The waypoint held; for a slot group, the slot.
    engine::Ref<Waypoint> CurrentWaypoint;
    float WaitTimer = 0.0f;

    virtual bool Running() const { return _running; }
    virtual void SetRunning(bool running) { _running = running; }

    void AddWaypoint(Waypoint* waypoint);
    void AddWaypoint(const std::vector<engine::Ref<Waypoint>>& waypoints);
    // Joins a waiting line whose index 0 is the place of service: queues the free places behind the held
    // ones from the back forward, judged by occupancy at this moment.
    void AddWaypointQueue(const std::vector<engine::Ref<Waypoint>>& line);
    // Queues the waypoint without telling any manager and takes it at once (restoring a saved place).
    void AddWaypointImmediate(Waypoint* waypoint);

    // The grant: ignored unless the waypoint heads the queue and is free.
    virtual void SetWaypoint(Waypoint* waypoint);
    virtual void ClearWaypoints();
    // Puts the agent on the waypoint's place and facing; touches neither queue nor occupancy.
    virtual void MoveImmediate(Waypoint* waypoint);

    const std::deque<engine::Ref<Waypoint>>& WaypointQueue() const { return _waypointQueue; }

    void Update() override;
    void OnDestroy() override;

protected:
    virtual float UpdateTimer();
    virtual void OnWaypointReached();

    bool _waypointReached = false;
    bool _running = false;

private:
    // What the last frame at the waypoint read, when its writes stored the local pose they found.
    struct Rest {
        bool valid = false;
        std::uint64_t stamp = 0; // the agent's PoseStamp after those writes
        glm::vec3 here{0.0f};
        glm::vec3 target{0.0f};
        glm::quat facing{1.0f, 0.0f, 0.0f, 0.0f};
        float turnSpeed = 0.0f;
        float moveSpeed = 0.0f;
        float dt = 0.0f;
        bool Holds(std::uint64_t nowStamp, glm::vec3 nowTarget, float turn, float move, float nowDt) const;
    };

    std::deque<engine::Ref<Waypoint>> _waypointQueue;
    Rest _rest;
};

} // namespace Vantrel::Quarrow
