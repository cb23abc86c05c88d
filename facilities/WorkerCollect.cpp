/*
 * Holds workers on the slots of a waiting area and hands them one at a time to a player standing
 * in it. AddWorker sends a worker walking to the slots, the shared arrival event marks it as
 * pickable, and OnTriggerStay passes it on, paced by a timer. The Working flag separates those
 * still on their way from those ready to be taken.
 */
#include "facilities/WorkerCollect.h"

#include "core/GameManager.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/components/Collider.h"
#include "navigation/Agent.h"
#include "player/PlayerBehaviour.h"

#include <algorithm>

namespace Vantrel::Quarrow {

void WorkerCollect::Awake() {
    _slotWaypoint.Reset(GetComponent<SlotWaypoint>());
}

void WorkerCollect::Start() {
    Agent::WaypointReached.Add(this, &WorkerCollect::OnWaypointReached);
}

void WorkerCollect::OnDestroy() {
    // The event is shared by all agents, so the subscription has to end with this component.
    Agent::WaypointReached.Remove(this, &WorkerCollect::OnWaypointReached);
}

int WorkerCollect::PickableCount() const {
    return static_cast<int>(std::count_if(_workers.begin(), _workers.end(), [](const engine::Ref<Worker>& w) {
        const Worker* worker = w.Get();
        return worker && !worker->Working;
    }));
}

int WorkerCollect::SlotCount() const {
    const SlotWaypoint* slots = _slotWaypoint.Get();
    return slots ? slots->SlotCount() : 0;
}

void WorkerCollect::AddWorker(Worker* worker) {
    if (!worker) return;
    // Set until the worker arrives, which keeps PickableCount and TryGetWorker from treating it as
    // ready.
    worker->Working = true;
    _workers.emplace_back(worker);
    worker->AddWaypoint(_slotWaypoint.Get());
}

void WorkerCollect::PlaceWorker(Worker* worker) {
    if (!worker || Full()) return;
    // Count() is read before the worker joins the list, so it serves as the index of the next
    // slot.
    Waypoint* slot = _slotWaypoint->GetSlot(Count());
    worker->MoveImmediate(slot);
    worker->AddWaypointImmediate(slot);
    _workers.emplace_back(worker);
}

void WorkerCollect::Update() {
    if (_collectTimer > 0.0f) _collectTimer -= engine::Time::DeltaTime();
}

void WorkerCollect::OnTriggerStay(engine::Collider& other) {
    if (!other.Object().CompareTag("Player")) return;
    if (_collectTimer > 0.0f) return;
    PlayerBehaviour* player = other.Object().GetComponent<PlayerBehaviour>();
    // Checked before TryGetWorker, which already removes the worker from the area; a full player
    // would leave that worker belonging to nobody.
    if (!player || player->WorkerFull()) return;
    Worker* worker = TryGetWorker();
    if (!worker) return;
    const Kestrum::GameManager* game = Kestrum::GameManager::Instance();
    _collectTimer = game ? game->Config().PlayerWorkerCollectInterval : 0.0f;
    player->AddWorker(worker);
}

Worker* WorkerCollect::TryGetWorker() {
    const auto it = std::find_if(_workers.begin(), _workers.end(), [](const engine::Ref<Worker>& w) {
        const Worker* worker = w.Get();
        return worker && !worker->Working;
    });
    if (it == _workers.end()) return nullptr;
    Worker* worker = it->Get();
    // Drops the route to the slot before the worker changes hands. The first ready worker in list
    // order is taken, and _taken counts the removal.
    worker->ClearWaypoints();
    _workers.erase(it);
    ++_taken;
    return worker;
}

void WorkerCollect::OnWaypointReached(Waypoint* waypoint, Agent* agent) {
    // Only the arrival on one of this area's slots counts: the facility that hands a worker over hears the
    // same arrival that ends its trip there, and the order of the two listeners must not matter.
    if (!IsOwnSlot(waypoint)) return;
    for (const auto& w : _workers)
        if (Worker* worker = w.Get(); worker && worker == agent) {
            worker->Working = false;
            return;
        }
}

bool WorkerCollect::IsOwnSlot(const Waypoint* waypoint) const {
    const SlotWaypoint* slots = _slotWaypoint.Get();
    if (!slots || !waypoint) return false;
    // AddWorker sends workers to the slot group itself, so arriving there counts as well as
    // arriving on a single slot.
    if (waypoint == slots) return true;
    for (int i = 0; i < slots->SlotCount(); ++i)
        if (slots->GetSlot(i) == waypoint) return true;
    return false;
}

} // namespace Vantrel::Quarrow
