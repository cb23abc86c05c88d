/*
 * Runs the common life of a facility: purchase, levels, taking workers from the player and
 * reporting changes in their counts. Start applies the bought or unbought state and subscribes to
 * the pads and to the shared waypoint event; OnDestroy undoes the subscriptions. Worker counts are
 * not announced where they change: Update polls the virtual count methods and compares them with
 * the previous values. Subclasses plug in by overriding those methods, SetLevel and the waypoint
 * hook.
 */
#include "facilities/TaskBehaviour.h"

#include "core/GameManager.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/TweenSystem.h"
#include "engine/components/Collider.h"
#include "navigation/Agent.h"
#include "player/PlayerBehaviour.h"

#include <algorithm>
#include <string>
#include <utility>

namespace Vantrel::Quarrow {

namespace {

void Show(const engine::Ref<engine::GameObject>& object, bool shown) {
    if (engine::GameObject* o = object.Get()) o->SetActive(shown);
}

} // namespace

void TaskBehaviour::Reflect(engine::TypeBuilder<TaskBehaviour>& t) {
    t.Field("Active", &TaskBehaviour::Active)
        .Field("Tier", &TaskBehaviour::Tier)
        .Field("WorkerType", &TaskBehaviour::WorkerType)
        .Field("Capacity", &TaskBehaviour::Capacity)
        .Field("ActivateCost", &TaskBehaviour::ActivateCost)
        .Field("UpgradeCosts", &TaskBehaviour::UpgradeCosts)
        .Field("PurchaseArea", &TaskBehaviour::PurchaseArea)
        .Field("ActivateArea", &TaskBehaviour::ActivateArea)
        .Field("UpgradeArea", &TaskBehaviour::UpgradeArea)
        .Field("MoneyText", &TaskBehaviour::MoneyText)
        .Field("CounterText", &TaskBehaviour::CounterText)
        .Field("UpgradeText", &TaskBehaviour::UpgradeText)
        .Field("Structure", &TaskBehaviour::Structure)
        .Field("EntitiesParent", &TaskBehaviour::EntitiesParent)
        .Field("_entranceQueue", &TaskBehaviour::_entranceQueue)
        .Field("_waypoints", &TaskBehaviour::_waypoints)
        .Field("Level", &TaskBehaviour::Level);
}

int TaskBehaviour::WorkerCount() const {
    return static_cast<int>(_workers.size());
}

// Here everyone inside counts as waiting, so any worker leaving the list looks like a pick-up to
// Update. Subclasses with a separate pick-up area override this.
int TaskBehaviour::WaitingCount() const {
    return static_cast<int>(_workers.size());
}

int TaskBehaviour::PickupCount() const {
    return 0;
}

// Each cost buys one step up from level 1, so two costs allow three levels.
int TaskBehaviour::MaxLevel() const {
    return static_cast<int>(UpgradeCosts.size()) + 1;
}

void TaskBehaviour::Start() {
    if (Active)
        ActivateImmediate();
    else
        DeactivateTask();
    // A restore that ran before Start has already stored the saved counts; replacing them would
    // hide the difference that the first active Update has to report.
    if (!_countsRestored) {
        _previousWaitingCount = WaitingCount();
        _previousWorkerCount = WorkerCount();
    }
    _previousPickupCount = PickupCount();
    if (engine::TextLabel* money = MoneyText.Get()) money->SetText(std::to_string(ActivateCost));
    // The level is unchanged, so no LevelUpdate is raised, but the call still sets the pad's price
    // and whatever a subclass derives from the level, such as its capacity.
    SetLevel(Level);
    Agent::WaypointReached.Add(this, &TaskBehaviour::OnWaypointReached);
    if (TaskUpgrade* upgrade = UpgradeArea.Get())
        upgrade->UpgradeLevel.Add(this, &TaskBehaviour::UpgradeTaskLevel);
    if (TaskActivate* activate = ActivateArea.Get()) {
        activate->Activate.Add(this, &TaskBehaviour::ActivateTask);
        activate->SetCost(ActivateCost);
    }
}

// The waypoint event is shared and outlives this facility, so a handler left in it would be called
// on a destroyed object.
void TaskBehaviour::OnDestroy() {
    Agent::WaypointReached.Remove(this, &TaskBehaviour::OnWaypointReached);
    if (TaskUpgrade* upgrade = UpgradeArea.Get())
        upgrade->UpgradeLevel.Remove(this, &TaskBehaviour::UpgradeTaskLevel);
    if (TaskActivate* activate = ActivateArea.Get())
        activate->Activate.Remove(this, &TaskBehaviour::ActivateTask);
}

// Update calls this every frame before its Active test, so the pad reacts to the tier and the
// diamond without an event for either.
void TaskBehaviour::RefreshUpgradeAreaVisibility() const {
    TaskUpgrade* upgrade = UpgradeArea.Get();
    if (!upgrade) return;
    const Kestrum::GameManager* game = Kestrum::GameManager::Instance();
    // Only a bought facility has levels to sell: wherever the level data puts the pad, it stays hidden
    // until the purchase.
    const bool shown = Active && game && game->PlayerTier() >= 2 && game->DiamondFound();
    upgrade->Object().SetActive(shown);
}

void TaskBehaviour::Update() {
    RefreshUpgradeAreaVisibility();
    // Leaving here also keeps the restore flag set, so the correction waits until the facility is
    // active.
    if (!Active) return;

    // Counts that differ from a restore's saved ones are corrected in the store, but the difference is
    // what did not come back: nobody took anything away or handed anything over.
    const bool correction = std::exchange(_countsRestored, false);
    const int waiting = WaitingCount();
    const int pickups = PickupCount();
    // The pick-up counter catches what the waiting count cannot: if one worker is taken and
    // another arrives between two updates, waiting stays at 2 while the counter goes from 4 to 5.
    // After a restore of 3 out of 5 saved workers, the drop alone does not count as a pick-up, yet
    // WaitingCountUpdate still reports 3.
    const bool taken = (waiting < _previousWaitingCount && !correction) || pickups != _previousPickupCount;
    _previousPickupCount = pickups;
    if (taken && WorkerPickup.HasListeners()) WorkerPickup.Raise(this);
    if (waiting != _previousWaitingCount) {
        _previousWaitingCount = waiting;
        if (WaitingCountUpdate.HasListeners()) WaitingCountUpdate.Raise(this, waiting);
    }

    const int workers = WorkerCount();
    if (workers != _previousWorkerCount) {
        // WorkerAdd comes before WorkerCountUpdate and is raised once per net rise, however many
        // workers joined since the last update.
        if (workers > _previousWorkerCount && !correction && WorkerAdd.HasListeners()) WorkerAdd.Raise(this);
        _previousWorkerCount = workers;
        if (WorkerCountUpdate.HasListeners()) WorkerCountUpdate.Raise(this, workers);
        UpdateText();
    }

    if (_collectTimer > 0.0f) _collectTimer -= engine::Time::DeltaTime();
}

// The purchase path, run when the activation pad fires. The early return and the removed handler
// keep a facility from being bought twice. TaskActivated is raised while the structure is still
// growing, so listeners must not expect the entities to be visible yet.
void TaskBehaviour::ActivateTask() {
    if (Active) return;
    Active = true;
    if (TaskActivate* activate = ActivateArea.Get())
        activate->Activate.Remove(this, &TaskBehaviour::ActivateTask);
    Show(PurchaseArea, false);
    Show(Structure, true);
    engine::GameObject* structure = Structure.Get();
    engine::Scene* scene = Object().OwnerScene();
    if (structure && scene) {
        // The callback captures this Ref rather than the facility, so it does not depend on the
        // facility still existing when the growth ends.
        const engine::Ref<engine::GameObject> entities = EntitiesParent;
        scene->Tweens()
            .Scale(*structure, glm::vec3(1.0f), ActivateDuration)
            .SetEase(engine::Ease::OutBounce)
            .OnComplete([entities] { Show(entities, true); });
    } else {
        Show(EntitiesParent, true);
    }
    UpdateText();
    if (TaskActivated.HasListeners()) TaskActivated.Raise(this);
}

void TaskBehaviour::DeactivateTask() {
    Show(Structure, false);
    Show(EntitiesParent, false);
    Show(PurchaseArea, true);
    // Zero height is where the growth tween in ActivateTask starts; width and depth already have
    // their final size.
    if (engine::GameObject* structure = Structure.Get()) structure->SetLocalScale({1.0f, 0.0f, 1.0f});
    RefreshUpgradeAreaVisibility();
}

// Reaches the end state of ActivateTask in one step, without the tween and without raising
// TaskActivated.
void TaskBehaviour::ActivateImmediate() {
    Active = true;
    Show(Structure, true);
    Show(EntitiesParent, true);
    Show(PurchaseArea, false);
    if (engine::GameObject* structure = Structure.Get()) structure->SetLocalScale(glm::vec3(1.0f));
    UpdateText();
}

void TaskBehaviour::OnTriggerStay(engine::Collider& other) {
    if (!Active) return;
    if (!other.Object().CompareTag("Player")) return;
    if (_collectTimer > 0.0f) return;
    // Tested before a worker is taken from the player: AddWorker silently refuses when the
    // facility is full, and the worker would then belong to neither side.
    if (WorkerCount() >= Capacity) return;
    PlayerBehaviour* player = other.Object().GetComponent<PlayerBehaviour>();
    if (!player) return;
    Worker* worker = nullptr;
    if (!player->TryRemoveWorker(WorkerType, worker) || !worker) return;
    const Kestrum::GameManager* game = Kestrum::GameManager::Instance();
    // Set only after a successful hand-over, so failed attempts cost the player no waiting time.
    _collectTimer = game ? game->Config().PlayerWorkerDepositInterval : 0.0f;
    AddWorker(worker);
}

void TaskBehaviour::AddWorker(Worker* worker) {
    if (!worker || WorkerCount() >= Capacity) return;
    // The entrance queue goes onto the worker's route before the waypoints, so it lines up first
    // and walks through afterwards.
    worker->AddWaypointQueue(_entranceQueue);
    _workers.emplace_back(worker);
    worker->AddWaypoint(_waypoints);
    worker->Working = true;
}

// Drops only the list entry; the worker itself lives on and can be passed to another holder. A
// worker that is not listed is ignored.
void TaskBehaviour::RemoveWorker(Worker* worker) {
    const auto it = std::find_if(_workers.begin(), _workers.end(),
                                 [worker](const engine::Ref<Worker>& w) { return w.Get() == worker; });
    if (it != _workers.end()) _workers.erase(it);
}

void TaskBehaviour::UpgradeTaskLevel() {
    if (Active && Level < MaxLevel()) SetLevel(Level + 1);
}

void TaskBehaviour::SetLevel(int level) {
    // Raised before the field changes, so listeners must use the argument and not Level. Setting
    // the same level again raises nothing but still refreshes the pad and the label.
    if (level != Level && LevelUpdate.HasListeners()) LevelUpdate.Raise(this, level);
    Level = level;
    if (TaskUpgrade* upgrade = UpgradeArea.Get()) {
        // SetMax clears the paid fraction when it puts the pad at max and refreshes the label.
        upgrade->SetMax(level >= MaxLevel());
        if (!upgrade->Max()) {
            // The price shown is for the next step: with costs of 100 and 250, level 2 reads index
            // 1 and asks 250, while level 3 is the maximum and sets no price. Levels below 1 read
            // index 0.
            const auto index = static_cast<std::size_t>(std::max(Level - 1, 0));
            if (index < UpgradeCosts.size()) upgrade->SetCost(UpgradeCosts[index]);
        }
    }
    UpdateText();
}

void TaskBehaviour::OnWorkerCountChanged(int /*count*/) {
    UpdateText();
}

// Start subscribes this hook for every facility, so a subclass only overrides it and must not
// register it again.
void TaskBehaviour::OnWaypointReached(Waypoint* /*waypoint*/, Agent* /*worker*/) {}

void TaskBehaviour::RestoreToState(int /*upgradeLevel*/, int /*workerCount*/, int /*waitingCount*/) {}

// Stores the saved counts as the previous ones, so the next active Update reports where the real
// counts differ. The flag makes it treat that difference as a correction and not as workers added
// or taken.
void TaskBehaviour::KeepRestoredCounts(int workerCount, int waitingCount) {
    _previousWorkerCount = workerCount;
    _previousWaitingCount = waitingCount;
    _countsRestored = true;
}

// Shows for example 2/3. Capacity is read here, so a subclass that changes it must do so before
// calling the base SetLevel.
void TaskBehaviour::UpdateText() {
    if (engine::TextLabel* counter = CounterText.Get())
        counter->SetText(std::to_string(WorkerCount()) + "/" + std::to_string(Capacity));
}

} // namespace Vantrel::Quarrow
