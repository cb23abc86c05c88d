/*
 * Trains workers and hands them on to a pick-up area. A worker listed in _workers follows its
 * waypoints; reaching the Upgrade point changes its type, and reaching the Exit point moves it
 * from the list to the collect area. The level sets the capacity, the chairs shown and the sign.
 * Restoring rebuilds the waiting workers directly in the area and sends the trainees through the
 * line and the course again.
 */
#include "facilities/SchoolBehaviour.h"

#include "core/GameManager.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "navigation/Agent.h"
#include "navigation/WaypointType.h"

#include <algorithm>

namespace Vantrel::Quarrow {

int SchoolBehaviour::WorkerCount() const {
    return static_cast<int>(_workers.size());
}

int SchoolBehaviour::WaitingCount() const {
    const WorkerCollect* area = _collectArea.Get();
    return area ? area->Count() : 0;
}

int SchoolBehaviour::PickupCount() const {
    const WorkerCollect* area = _collectArea.Get();
    return area ? area->Taken() : 0;
}

void SchoolBehaviour::SetLevel(int level) {
    if (level < 1) return;
    // Level 3 gives a capacity of 5, five chairs and two lit marks. A level below 1 changes
    // nothing.
    Capacity = level + 2;
    if (CapacitySign* sign = _capacitySign.Get()) sign->SetAmount(level - 1);
    ToggleChairs(Capacity);
    TaskBehaviour::SetLevel(level);
}

void SchoolBehaviour::ToggleChairs(int count) {
    for (std::size_t i = 0; i < _chairs.size(); ++i)
        if (engine::GameObject* chair = _chairs[i].Get()) chair->SetActive(static_cast<int>(i) < count);
}

void SchoolBehaviour::OnWaypointReached(Waypoint* waypoint, Agent* agent) {
    if (!waypoint) return;
    const auto it = std::find_if(_workers.begin(), _workers.end(),
                                 [agent](const engine::Ref<Worker>& w) { return w && w.Get() == agent; });
    if (it == _workers.end()) return;
    // The pointer is taken out of the list entry first, as the Exit case still needs the worker
    // after RemoveWorker.
    Worker* worker = it->Get();
    switch (waypoint->Type()) {
    case WaypointType::Upgrade:
        worker->Upgrade(_upgradeTo);
        break;
    case WaypointType::Exit:
        RemoveWorker(worker);
        if (WorkerCollect* area = _collectArea.Get()) area->AddWorker(worker);
        break;
    default:
        break;
    }
}

void SchoolBehaviour::RestoreToState(int upgradeLevel, int workerCount, int waitingCount) {
    // The level comes first because it sets the capacity that limits the trainees below: level 2
    // seats four, so six saved trainees become four.
    SetLevel(upgradeLevel);
    WorkerCollect* area = _collectArea.Get();
    Kestrum::GameManager* game = Kestrum::GameManager::Instance();
    const Worker* prefab = game ? game->Config().WorkerPrefab.Get() : nullptr;
    engine::Scene* scene = Object().OwnerScene();
    if (area && prefab && scene) {
        engine::GameObject* parent = game->LevelTransform();
        int i = 0;
        for (; i < waitingCount && !area->Full(); ++i) {
            Worker* worker = scene->Instantiate(*prefab, parent);
            worker->Upgrade(_upgradeTo);
            area->PlaceWorker(worker);
        }
        if (i < waitingCount)
            engine::Log::Info(Object().Name() + ": saved " + std::to_string(waitingCount) +
                              " waiting workers, more than the pick-up area holds; restoring " +
                              std::to_string(i));
    }
    // The player handed these over and must not lose them: they start their training again from the line,
    // as many as the seats take.
    if (prefab && scene) {
        const int trainees = std::clamp(workerCount, 0, Capacity);
        for (int k = 0; k < trainees; ++k) {
            Worker* worker = scene->Instantiate(*prefab, game->LevelTransform());
            worker->Upgrade(WorkerType);
            RestoreInLine(worker, k);
        }
        if (trainees < workerCount)
            engine::Log::Info(Object().Name() + ": saved " + std::to_string(workerCount) +
                              " workers in training, more than the capacity; restoring " +
                              std::to_string(trainees));
    }
    // Whatever did not fit is corrected in the store by the next per-frame step.
    KeepRestoredCounts(workerCount, waitingCount);
}

// Place 2 starts at the third queue point, then visits points 1 and 0 before the course in
// _waypoints. A place past the end shares the last point, and a worker whose point is occupied has
// to wait for it like any other.
void SchoolBehaviour::RestoreInLine(Worker* worker, int place) {
    if (!_entranceQueue.empty()) {
        // Standing on its own place already, it waits its turn for each place ahead of it.
        const std::size_t at = std::min(static_cast<std::size_t>(place), _entranceQueue.size() - 1);
        Waypoint* spot = _entranceQueue[at].Get();
        if (spot) {
            worker->MoveImmediate(spot);
            if (spot->Occupied())
                worker->AddWaypoint(spot);
            else
                worker->AddWaypointImmediate(spot);
        }
        // Testing before the decrement keeps the unsigned index from wrapping: at 0 the loop does
        // not run.
        for (std::size_t ahead = at; ahead-- > 0;)
            worker->AddWaypoint(_entranceQueue[ahead].Get());
    } else {
        worker->Object().SetPosition(Object().Position());
    }
    // OnWaypointReached ignores agents missing from this list, so without the entry the worker
    // would be neither upgraded nor handed over.
    _workers.emplace_back(worker);
    worker->AddWaypoint(_waypoints);
    worker->Working = true;
}

} // namespace Vantrel::Quarrow
