#pragma once

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Reflection.h"
#include "engine/components/Rendering.h"
#include "facilities/TaskUpgradeUI.h"
#include "facilities/WorkerCollect.h"

#include <vector>

namespace Vantrel::Quarrow {

// The source of new workers: on its interval it creates a rookie at its spawn point and sends it to its
// pick-up area. Its level raises how many may wait there, its speed level shortens the interval; both are
// bought on its upgrade panel.
class SpawnBehaviour : public engine::Component {
public:
    // Shared by all spawners; the pointers are valid only during the call.
    static inline engine::Event<SpawnBehaviour*, int> WorkerCountUpdate;
    static inline engine::Event<SpawnBehaviour*, int> LevelUpdate;
    static inline engine::Event<SpawnBehaviour*, int> SpeedUpdate;
    // A waiting worker was taken; raised before WorkerCountUpdate.
    static inline engine::Event<> WorkerPickup;

    // Spawning runs only once the spawner has been restored.
    bool Spawning = false;

    int Level() const { return _level; }
    int SpeedLevel() const { return _speedLevel; }
    int UnlockTier() const { return _unlockTier; }
    int MaxLevel() const { return static_cast<int>(_levelUpgradeCosts.size()) + 1; }
    int MaxSpeedLevel() const { return static_cast<int>(_speedUpgradeCosts.size()) + 1; }
    int Capacity() const { return _capacity; }
    float SpawnDuration() const { return _spawnDuration; }
    float SpawnTimer() const { return _spawnTimer; }
    WorkerCollect* CollectArea() const { return _collectArea.Get(); }
    TaskUpgradeUI* UpgradeArea() const { return _upgradeArea.Get(); }

    // One attempt: a worker walks to the next slot, unless the area already holds the capacity or is full.
    void Spawn();
    // Fills the area up to the capacity at once, with walking workers.
    void SpawnAll();
    // One attempt whose worker stands on its slot at once.
    void SpawnImmediate();

    void SetLevel(int level);
    void SetSpeedLevel(int speedLevel);
    void UpgradeSpawnLevel();
    void UpgradeSpawnSpeed();
    void RestoreState(int level, int speedLevel, int workerCount);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    static void Reflect(engine::TypeBuilder<SpawnBehaviour>& t);

private:
    Worker* CreateWorker();
    void UpdateCounterText();

    engine::Ref<engine::GameObject> _spawnPoint;
    engine::Ref<WorkerCollect> _collectArea;
    engine::Ref<TaskUpgradeUI> _upgradeArea;
    engine::Ref<engine::TextLabel> _counterText;
    std::vector<int> _levelUpgradeCosts;
    std::vector<int> _speedUpgradeCosts;
    std::vector<float> _speedUpgradeDurations;
    int _unlockTier = 0;
    float _spawnTimer = 0.0f;
    float _spawnDuration = 4.0f;
    int _capacity = 3;
    int _previousCount = 0;
    int _level = 1;
    int _speedLevel = 1;
};

} // namespace Vantrel::Quarrow
