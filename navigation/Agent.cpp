/*
 * Moves an agent from waypoint to waypoint by a handshake over events. AddWaypoint queues a place
 * and announces it; once the agent holds no waypoint, or has arrived and waited, Update asks for
 * the head of the queue every frame, and SetWaypoint, called as the answer, occupies it and takes
 * it off the queue. Until then the agent keeps its old place occupied.
 */
#include "navigation/Agent.h"

#include "engine/GameObject.h"
#include "engine/Portable.h"
#include "engine/Time.h"
#include "engine/math/Math.h"

#include <glm/geometric.hpp>

namespace Vantrel::Quarrow {

namespace {

// Beyond this the agent turns on the spot instead of walking.
constexpr float kWalkAngleDegrees = 2.0f;
// Keeps the look direction defined when the target lies straight above or below.
constexpr float kLookNudge = 0.001f;

} // namespace

void Agent::AddWaypoint(Waypoint* waypoint) {
    if (!waypoint) return;
    // Queued before the event is raised, so that a listener that grants the waypoint at once finds
    // it in the queue.
    _waypointQueue.emplace_back(waypoint);
    WaypointAdd.Raise(waypoint, this);
}

void Agent::AddWaypoint(const std::vector<engine::Ref<Waypoint>>& waypoints) {
    for (const auto& waypoint : waypoints)
        AddWaypoint(waypoint.Get());
}

void Agent::AddWaypointQueue(const std::vector<engine::Ref<Waypoint>>& line) {
    if (line.empty()) return;
    // Queues each place whose neighbour in front is taken. In a line of four with 0 and 1 held
    // this adds 2, then 1; place 0 follows below whether it is free or not.
    for (std::size_t i = line.size() - 1; i >= 1; --i)
        if (line[i - 1] && line[i - 1]->Occupied()) AddWaypoint(line[i].Get());
    AddWaypoint(line[0].Get());
}

void Agent::AddWaypointImmediate(Waypoint* waypoint) {
    if (!waypoint) return;
    _waypointQueue.emplace_back(waypoint);
    // Takes effect only at the head of the queue and on a free place; otherwise the waypoint stays
    // queued and Update asks for it in its turn.
    SetWaypoint(waypoint);
}

void Agent::SetWaypoint(Waypoint* waypoint) {
    if (!waypoint || _waypointQueue.empty() || _waypointQueue.front().Get() != waypoint) return;
    if (waypoint->Occupied()) return;
    // The old place is given up only after the new one is known to be free, so a refused grant
    // leaves the agent holding what it had.
    if (Waypoint* held = CurrentWaypoint.Get()) held->Free();
    CurrentWaypoint.Reset(waypoint->Occupy());
    WaitTimer = CurrentWaypoint ? CurrentWaypoint->WaitDuration() : 0.0f;
    _waypointQueue.pop_front();
    _waypointReached = false;
}

void Agent::ClearWaypoints() {
    _waypointQueue.clear();
    if (Waypoint* held = CurrentWaypoint.Get()) held->Free();
    CurrentWaypoint.Reset();
    WaypointClear.Raise(this);
}

void Agent::MoveImmediate(Waypoint* waypoint) {
    if (!waypoint) return;
    Object().SetPosition(waypoint->Position());
    Object().SetRotation(waypoint->Rotation());
}

float Agent::UpdateTimer() {
    if (WaitTimer > 0.0f) WaitTimer -= engine::Time::DeltaTime();
    return WaitTimer;
}

void Agent::OnWaypointReached() {
    // Update calls this every frame at the waypoint; the flag lets the timer be loaded and the
    // event raised once per grant. Loading it each frame would keep a wait from running down.
    if (_waypointReached) return;
    _waypointReached = true;
    Waypoint* reached = CurrentWaypoint.Get();
    WaitTimer = reached ? reached->WaitDuration() : 0.0f;
    WaypointReached.Raise(reached, this);
}

bool Agent::Rest::Holds(std::uint64_t nowStamp, glm::vec3 nowTarget, float turn, float move,
                        float nowDt) const {
    // The facing is not compared here; Update does that itself. A different frame time ends the
    // rest too, since the turn and the step scale with it.
    return valid && stamp == nowStamp && engine::SameBits(target, nowTarget) &&
           engine::SameBits(turnSpeed, turn) && engine::SameBits(moveSpeed, move) &&
           engine::SameBits(dt, nowDt);
}

void Agent::Update() {
    const float dt = engine::Time::DeltaTime();
    engine::GameObject& self = Object();
    if (Waypoint* current = CurrentWaypoint.Get()) {
        const glm::vec3 target = current->Position();
        // At rest: the last frame stored the local pose it found, and nothing that the steps below read has
        // changed since, so they would store the same values again.
        const bool resting = _rest.Holds(self.PoseStamp(), target, TurnSpeed, MoveSpeed, dt);
        // Read once: turning the agent does not move it, and the world position walks up the hierarchy.
        const glm::vec3 here = resting ? _rest.here : self.Position();
        // Rest is recorded only within the arrival distance, so a resting agent needs no distance
        // test.
        if (!resting) {
            const glm::vec3 d = target - here;
            const float dist = glm::length(d);
            if (dist > _treshold) {
                _rest.valid = false;
                const glm::quat look =
                    engine::LookRotation({d.x + kLookNudge, d.y, d.z + kLookNudge}, {0.0f, 1.0f, 0.0f});
                const glm::quat turned = engine::NlerpClamped(self.Rotation(), look, TurnSpeed * dt);
                self.SetRotation(turned);
                if (engine::Angle(look, turned) > kWalkAngleDegrees) {
                    SetRunning(false);
                    return;
                }
                SetRunning(true);
                const glm::vec3 direction = dist > 0.00001f ? d / dist : glm::vec3(0.0f);
                self.SetPosition(here + direction * MoveSpeed * dt);
                return;
            }
        }
        SetRunning(false);
        const glm::quat facing = current->Rotation();
        if (resting && _rest.stamp == self.PoseStamp() && engine::SameBits(facing, _rest.facing)) {
            // The writes below, of the values the transform holds.
            self.RewriteLocalPose();
        } else {
            const glm::quat rotationBefore = self.LocalRotation();
            const glm::vec3 positionBefore = self.LocalPosition();
            self.SetRotation(engine::NlerpClamped(self.Rotation(), facing, TurnSpeed * dt));
            // Closes a share of the remaining gap: speed 3 at dt 0.02 covers 6 percent, so 0.2
            // becomes 0.188. The clamp keeps a long frame from overshooting.
            self.SetPosition(here + (target - here) * engine::Clamp01(MoveSpeed * dt));
            _rest.valid = engine::SameBits(self.LocalRotation(), rotationBefore) &&
                          engine::SameBits(self.LocalPosition(), positionBefore);
            _rest.here = here;
            _rest.target = target;
            _rest.facing = facing;
            _rest.turnSpeed = TurnSpeed;
            _rest.moveSpeed = MoveSpeed;
            _rest.dt = dt;
        }
        _rest.stamp = self.PoseStamp();
        // A listener of the arrival may destroy this agent on the spot.
        const engine::Ref<Agent> alive(this);
        OnWaypointReached();
        if (!alive) return;
        // The arrival frame counts as well: with a wait of 0.05 and dt 0.02 the timer goes 0.03,
        // 0.01, -0.01, and the request goes out on the third frame.
        if (UpdateTimer() > 0.0f) return;
    }
    if (!_waypointQueue.empty())
        if (Waypoint* next = _waypointQueue.front().Get()) WaypointRequest.Raise(next, this);
}

void Agent::OnDestroy() {
    // Frees the held place, which would otherwise stay occupied by an agent that is gone.
    ClearWaypoints();
}

} // namespace Vantrel::Quarrow
