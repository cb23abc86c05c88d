#include "navigation/WaypointManager.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "navigation/Agent.h"
#include "navigation/OverlapWaypoint.h"
#include "navigation/Waypoint.h"

#include <algorithm>

namespace Vantrel::Quarrow {

WaypointManager::Key WaypointManager::KeyOf(const engine::Object& object) {
    // Slot and generation together name one object for good, even after its slot is reused.
    return (static_cast<Key>(object.Slot()) << 32) | object.Generation();
}

void WaypointManager::Collect(const engine::GameObject& object) {
    // Judged by the objects' own flags: while a copied tree wakes up, its children are not yet marked
    // active in the scene when this object's components wake.
    if (!object.ActiveSelf()) return;
    for (Waypoint* waypoint : object.GetComponents<Waypoint>()) {
        _waypoints.emplace_back(waypoint);
        _waypointQueues.try_emplace(KeyOf(*waypoint));
    }
    for (const auto& child : object.Children())
        Collect(*child);
}

void WaypointManager::Awake() {
    Collect(Object());
    Agent::WaypointAdd.Add(this, &WaypointManager::OnWaypointAdd);
    Agent::WaypointRequest.Add(this, &WaypointManager::OnWaypointRequest);
    Agent::WaypointClear.Add(this, &WaypointManager::OnWaypointClear);
}

void WaypointManager::OnDestroy() {
    Agent::WaypointAdd.Remove(this, &WaypointManager::OnWaypointAdd);
    Agent::WaypointRequest.Remove(this, &WaypointManager::OnWaypointRequest);
    Agent::WaypointClear.Remove(this, &WaypointManager::OnWaypointClear);
}

const std::vector<engine::Ref<Agent>>* WaypointManager::WaitingList(const Waypoint& waypoint) const {
    auto it = _waypointQueues.find(KeyOf(waypoint));
    return it == _waypointQueues.end() ? nullptr : &it->second;
}

void WaypointManager::OnWaypointAdd(Waypoint* waypoint, Agent* agent) {
    auto it = _waypointQueues.find(KeyOf(*waypoint));
    if (it == _waypointQueues.end()) {
        engine::Log::Error(waypoint->Object().Name() + " waypoint not found");
        return;
    }
    it->second.emplace_back(agent);
}

void WaypointManager::OnWaypointRequest(Waypoint* waypoint, Agent* agent) {
    if (waypoint->Occupied()) return;
    auto it = _waypointQueues.find(KeyOf(*waypoint));
    if (it == _waypointQueues.end()) return;
    auto& list = it->second;
    // An agent that vanished without clearing its path must not block the waypoint for good.
    while (!list.empty() && !list.front())
        list.erase(list.begin());
    if (list.empty()) return;
    const engine::Ref<Agent> asking(agent);
    if (list.front() == asking) {
        agent->SetWaypoint(waypoint);
        list.erase(list.begin());
        return;
    }
    if (dynamic_cast<OverlapWaypoint*>(waypoint)) {
        agent->SetWaypoint(waypoint);
        auto mine = std::find(list.begin(), list.end(), asking);
        if (mine != list.end()) list.erase(mine);
    }
}

void WaypointManager::OnWaypointClear(Agent* agent) {
    const engine::Ref<Agent> leaving(agent);
    for (auto& [key, list] : _waypointQueues)
        std::erase(list, leaving);
}

} // namespace Vantrel::Quarrow
