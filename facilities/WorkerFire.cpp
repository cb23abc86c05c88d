/*
 * Moves workers from the player into a list of its own and destroys them once they have walked
 * out. OnTriggerStay takes a worker and gives it the waypoints; the static WaypointReached event
 * later reports its exit, which drops it from _workers and has its object destroyed after
 * RemoveDelay.
 */
#include "facilities/WorkerFire.h"

#include "core/GameManager.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/components/Collider.h"
#include "navigation/Agent.h"
#include "player/PlayerBehaviour.h"

#include <algorithm>

namespace Vantrel::Quarrow {

void WorkerFire::Start() {
    Agent::WaypointReached.Add(this, &WorkerFire::OnWaypointReached);
}

void WorkerFire::OnDestroy() {
    Agent::WaypointReached.Remove(this, &WorkerFire::OnWaypointReached);
}

void WorkerFire::Update() {
    if (_collectTimer > 0.0f) _collectTimer -= engine::Time::DeltaTime();
}

void WorkerFire::OnTriggerStay(engine::Collider& other) {
    if (!other.Object().CompareTag("Player")) return;
    if (_collectTimer > 0.0f) return;
    PlayerBehaviour* player = other.Object().GetComponent<PlayerBehaviour>();
    if (!player) return;
    Worker* worker = nullptr;
    // The timer is set only after a successful handover, so a failed one is tried again on the
    // next call.
    if (!player->TryRemoveWorker(worker) || !worker) return;
    const Kestrum::GameManager* game = Kestrum::GameManager::Instance();
    _collectTimer = game ? game->Config().PlayerWorkerDepositInterval : 0.0f;
    _workers.emplace_back(worker);
    worker->AddWaypoint(_waypoints);
}

void WorkerFire::OnWaypointReached(Waypoint* waypoint, Agent* agent) {
    if (!waypoint || waypoint->Type() != WaypointType::Exit) return;
    const auto it = std::find_if(_workers.begin(), _workers.end(),
                                 [agent](const engine::Ref<Worker>& w) { return w && w.Get() == agent; });
    // The event is shared by all agents; those not taken here are ignored.
    if (it == _workers.end()) return;
    Worker* worker = it->Get();
    _workers.erase(it);
    if (engine::Scene* scene = worker->Object().OwnerScene()) scene->Destroy(&worker->Object(), RemoveDelay);
}

} // namespace Vantrel::Quarrow
