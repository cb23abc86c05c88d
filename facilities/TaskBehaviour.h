#pragma once

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Reflection.h"
#include "engine/components/Rendering.h"
#include "facilities/TaskActivate.h"
#include "facilities/TaskUpgrade.h"
#include "navigation/Waypoint.h"
#include "navigation/Worker.h"
#include "navigation/WorkerState.h"

#include <vector>

namespace engine {
class Collider;
}

namespace Vantrel::Quarrow {

class Agent;

// A building the player brings workers to. Hidden below its tier, then for sale on its activation pad; once
// bought it grows in and takes workers of one grade from the player standing in its volume, lines them up
// at its entrance and sends them along its path. Levels are bought on its upgrade pad. Every change to be
// saved is announced through the class-level events below, detected once per frame.
class TaskBehaviour : public engine::Component {
public:
    // Time over which the building grows in when bought.
    static constexpr float ActivateDuration = 0.5f;

    // Shared by all facilities; the pointers are valid only during the call.
    static inline engine::Event<TaskBehaviour*> TaskActivated;
    static inline engine::Event<TaskBehaviour*, int> WorkerCountUpdate;
    static inline engine::Event<TaskBehaviour*, int> WaitingCountUpdate;
    // Raised before the level changes.
    static inline engine::Event<TaskBehaviour*, int> LevelUpdate;
    // Something waiting was taken away; raised before WaitingCountUpdate.
    static inline engine::Event<TaskBehaviour*> WorkerPickup;
    // The worker count rose; raised before WorkerCountUpdate.
    static inline engine::Event<TaskBehaviour*> WorkerAdd;

    bool Active = false;
    int Tier = 1;

    virtual int WorkerCount() const;
    virtual int WaitingCount() const;
    virtual int MaxLevel() const;
    // How many waiting things have been taken away so far: a pick-up counts even when something else
    // arrived in the same frame and the waiting count reads as before. Nothing is ever taken in the base.
    virtual int PickupCount() const;

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    virtual void ActivateTask();
    virtual void DeactivateTask();
    virtual void ActivateImmediate();

    void OnTriggerStay(engine::Collider& other) override;

    virtual void AddWorker(Worker* worker);
    virtual void RemoveWorker(Worker* worker);
    virtual void UpgradeTaskLevel();
    virtual void SetLevel(int level);
    virtual void OnWorkerCountChanged(int count);
    virtual void OnWaypointReached(Waypoint* waypoint, Agent* worker);
    virtual void RestoreToState(int upgradeLevel, int workerCount, int waitingCount);
    virtual void UpdateText();

    // Read-only views for the level object, the pads' owners and tests.
    int GetLevel() const { return Level; }
    int GetCapacity() const { return Capacity; }
    WorkerState GetWorkerType() const { return WorkerType; }
    int GetActivateCost() const { return ActivateCost; }
    const std::vector<int>& GetUpgradeCosts() const { return UpgradeCosts; }
    TaskActivate* GetActivateArea() const { return ActivateArea.Get(); }
    engine::GameObject* GetStructure() const { return Structure.Get(); }
    TaskUpgrade* GetUpgradeArea() const { return UpgradeArea.Get(); }
    const std::vector<engine::Ref<Worker>>& Workers() const { return _workers; }
    float CollectTimer() const { return _collectTimer; }

    static void Reflect(engine::TypeBuilder<TaskBehaviour>& t);

protected:
    WorkerState WorkerType = WorkerState::Rookie;
    int Capacity = 0;
    int ActivateCost = 0;
    std::vector<int> UpgradeCosts;
    engine::Ref<engine::GameObject> PurchaseArea;
    engine::Ref<TaskActivate> ActivateArea;
    engine::Ref<TaskUpgrade> UpgradeArea;
    engine::Ref<engine::TextLabel> MoneyText;
    engine::Ref<engine::TextLabel> CounterText;
    engine::Ref<engine::TextLabel> UpgradeText;
    engine::Ref<engine::GameObject> Structure;
    engine::Ref<engine::GameObject> EntitiesParent;
    std::vector<engine::Ref<Waypoint>> _entranceQueue;
    std::vector<engine::Ref<Waypoint>> _waypoints;
    int Level = 1;
    std::vector<engine::Ref<Worker>> _workers;
    float _collectTimer = 0.0f;
    int _previousWaitingCount = 0;
    int _previousWorkerCount = 0;
    int _previousPickupCount = 0;
    // Set by a restore, whose saved counts stand as the last announced ones: the first per-frame step then
    // announces what actually came back, so the store is corrected. A restore runs before or after the
    // first-frame step, which must not overwrite them.
    bool _countsRestored = false;

    // Shows the upgrade pad of a bought facility from tier 2 once a gem has been found, and hides it
    // otherwise.
    void RefreshUpgradeAreaVisibility() const;
    // The counts of a restore, which the first per-frame step compares with those that came back.
    void KeepRestoredCounts(int workerCount, int waitingCount);
};

} // namespace Vantrel::Quarrow
