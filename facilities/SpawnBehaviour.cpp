/*
 * Creates workers on a timer and hands them to the pick-up area, within a capacity that follows
 * the spawner's level. Update compares the area's pickable count with the last one seen and turns
 * the difference into events, so the area itself need not report to the spawner. Upgrades arrive
 * from the panel's events or by method name through reflection, and pass through SetLevel and
 * SetSpeedLevel, as a restore does. Timed spawning waits until RestoreState has run or Spawning is
 * set from outside.
 */
#include "facilities/SpawnBehaviour.h"

#include "core/GameManager.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/audio/Audio.h"

#include <algorithm>
#include <string>

namespace Vantrel::Quarrow {

namespace {

// The entry for a level counted from 1; levels past the list take its last entry, so a damaged save never
// reads beyond it.
template <class T> T EntryFor(const std::vector<T>& list, int level, T fallback) {
    if (list.empty()) return fallback;
    // With three entries, level 1 reads index 0, level 3 reads index 2, and level 5 is clamped to
    // index 2 as well.
    const int index = std::clamp(level - 1, 0, static_cast<int>(list.size()) - 1);
    return list[static_cast<std::size_t>(index)];
}

int PlayerTier() {
    const Kestrum::GameManager* game = Kestrum::GameManager::Instance();
    return game ? game->PlayerTier() : 0;
}

} // namespace

// SpawnUpgrade looks up UpgradeSpawnLevel by the string registered here, so the two names must
// stay identical.
void SpawnBehaviour::Reflect(engine::TypeBuilder<SpawnBehaviour>& t) {
    t.Field("Spawning", &SpawnBehaviour::Spawning)
        .Field("_unlockTier", &SpawnBehaviour::_unlockTier)
        .Field("_spawnPoint", &SpawnBehaviour::_spawnPoint)
        .Field("_collectArea", &SpawnBehaviour::_collectArea)
        .Field("_upgradeArea", &SpawnBehaviour::_upgradeArea)
        .Field("_counterText", &SpawnBehaviour::_counterText)
        .Field("_levelUpgradeCosts", &SpawnBehaviour::_levelUpgradeCosts)
        .Field("_speedUpgradeCosts", &SpawnBehaviour::_speedUpgradeCosts)
        .Field("_speedUpgradeDurations", &SpawnBehaviour::_speedUpgradeDurations)
        .Method("UpgradeSpawnLevel", &SpawnBehaviour::UpgradeSpawnLevel)
        .Method("UpgradeSpawnSpeed", &SpawnBehaviour::UpgradeSpawnSpeed);
}

void SpawnBehaviour::Awake() {
    // The capacity of level 1 by the rule in SetLevel, 1 + 2; it holds until a level is applied.
    _capacity = 3;
    _spawnDuration = 4.0f;
    const WorkerCollect* area = _collectArea.Get();
    _previousCount = area ? area->PickableCount() : 0;
    Spawning = false;
}

void SpawnBehaviour::OnEnable() {
    if (TaskUpgradeUI* panel = _upgradeArea.Get()) {
        panel->UpgradeLevel.Add(this, &SpawnBehaviour::UpgradeSpawnLevel);
        panel->UpgradeSpeed.Add(this, &SpawnBehaviour::UpgradeSpawnSpeed);
    }
}

void SpawnBehaviour::OnDisable() {
    if (TaskUpgradeUI* panel = _upgradeArea.Get()) {
        panel->UpgradeLevel.Remove(this, &SpawnBehaviour::UpgradeSpawnLevel);
        panel->UpgradeSpeed.Remove(this, &SpawnBehaviour::UpgradeSpawnSpeed);
    }
}

void SpawnBehaviour::Update() {
    const int tier = PlayerTier();
    // Done before the Spawning test, so the panel follows the player's tier even while the spawner
    // is idle.
    if (TaskUpgradeUI* panel = _upgradeArea.Get()) panel->Object().SetActive(tier > 1);
    if (!Spawning || tier < 1) return;

    const WorkerCollect* area = _collectArea.Get();
    const int pickable = area ? area->PickableCount() : 0;
    if (pickable != _previousCount) {
        // Only the net change since the last check is seen: a fall from 3 to 1 raises WorkerPickup
        // once, not twice.
        if (pickable < _previousCount && WorkerPickup.HasListeners()) WorkerPickup.Raise();
        _previousCount = pickable;
        if (WorkerCountUpdate.HasListeners()) WorkerCountUpdate.Raise(this, pickable);
        UpdateCounterText();
    }

    // The timer starts at zero, so the first active frame spawns at once. It is reset even when
    // the attempt finds no room, so a place freed later waits for the rest of the running
    // interval.
    if (_spawnTimer <= 0.0f) {
        _spawnTimer = _spawnDuration;
        Spawn();
    } else {
        _spawnTimer -= engine::Time::DeltaTime();
    }
}

// Checks the limits before instantiating, so no worker is created without a place to go. Returns
// null if there is no room, area, template or scene. The caller must still hand the new worker to
// the area, which is what separates Spawn from SpawnImmediate.
Worker* SpawnBehaviour::CreateWorker() {
    WorkerCollect* area = _collectArea.Get();
    if (!area || area->Count() >= _capacity || area->Full()) return nullptr;
    const Kestrum::GameManager* game = Kestrum::GameManager::Instance();
    const Worker* prefab = game ? game->Config().WorkerPrefab.Get() : nullptr;
    engine::Scene* scene = Object().OwnerScene();
    if (!prefab || !scene) return nullptr;
    const engine::GameObject* point = _spawnPoint.Get();
    const engine::GameObject& at = point ? *point : Object();
    engine::GameObject* copy = scene->Instantiate(prefab->Object(), &Object(), at.Position(), at.Rotation());
    return copy ? copy->GetComponent<Worker>() : nullptr;
}

void SpawnBehaviour::Spawn() {
    // The area needs no check of its own here, because CreateWorker returns a worker only when the
    // area exists.
    if (Worker* worker = CreateWorker()) _collectArea->AddWorker(worker);
}

void SpawnBehaviour::SpawnImmediate() {
    if (Worker* worker = CreateWorker()) _collectArea->PlaceWorker(worker);
}

void SpawnBehaviour::SpawnAll() {
    WorkerCollect* area = _collectArea.Get();
    if (!area) return;
    while (area->Count() < _capacity && !area->Full()) {
        const int before = area->Count();
        Spawn();
        // No worker template: nothing can be created.
        if (area->Count() == before) break;
    }
}

void SpawnBehaviour::SetLevel(int level) {
    if (level <= 0) return;
    // Raised before the field changes: listeners get the new level as the argument, while Level()
    // still returns the old one.
    if (level != _level && LevelUpdate.HasListeners()) LevelUpdate.Raise(this, level);
    _level = level;
    _capacity = level + 2;
    if (TaskUpgradeUI* panel = _upgradeArea.Get()) {
        panel->SetLevelMax(level >= MaxLevel());
        panel->SetLevel(_level, EntryFor(_levelUpgradeCosts, _level, 0));
    }
    UpdateCounterText();
}

void SpawnBehaviour::SetSpeedLevel(int speedLevel) {
    if (speedLevel <= 0) return;
    if (speedLevel != _speedLevel && SpeedUpdate.HasListeners()) SpeedUpdate.Raise(this, speedLevel);
    _speedLevel = speedLevel;
    // An empty list keeps the current duration. The countdown in progress is not touched, so a new
    // duration first applies when the timer is next reset.
    _spawnDuration = EntryFor(_speedUpgradeDurations, speedLevel, _spawnDuration);
    if (TaskUpgradeUI* panel = _upgradeArea.Get()) {
        panel->SetSpeedMax(speedLevel >= MaxSpeedLevel());
        panel->SetSpeedLevel(_speedLevel, EntryFor(_speedUpgradeCosts, _speedLevel, 0));
    }
    UpdateCounterText();
}

void SpawnBehaviour::UpgradeSpawnLevel() {
    if (_level >= MaxLevel()) return;
    const TaskUpgradeUI* panel = _upgradeArea.Get();
    // The panel's price takes precedence over the list, so the player is charged what the panel
    // holds.
    const int price = panel ? panel->LevelCost() : EntryFor(_levelUpgradeCosts, _level, 0);
    Kestrum::GameManager* game = Kestrum::GameManager::Instance();
    // The level rises only if the money was actually spent; a refused payment changes nothing and
    // plays no sound.
    if (game && game->TrySpendMoney(price)) {
        SetLevel(_level + 1);
        engine::Audio::Play(engine::Sound::Buy);
    }
}

void SpawnBehaviour::UpgradeSpawnSpeed() {
    if (_speedLevel >= MaxSpeedLevel()) return;
    const TaskUpgradeUI* panel = _upgradeArea.Get();
    const int price = panel ? panel->SpeedCost() : EntryFor(_speedUpgradeCosts, _speedLevel, 0);
    Kestrum::GameManager* game = Kestrum::GameManager::Instance();
    if (game && game->TrySpendMoney(price)) {
        SetSpeedLevel(_speedLevel + 1);
        engine::Audio::Play(engine::Sound::Buy);
    }
}

// The levels go first because SetLevel fixes the capacity that limits the workers placed below. A
// level of zero or less is ignored by the setters, which leaves the current values in force.
void SpawnBehaviour::RestoreState(int level, int speedLevel, int workerCount) {
    SetLevel(level);
    SetSpeedLevel(speedLevel);
    if (workerCount > _capacity)
        engine::Log::Info(Object().Name() + ": saved " + std::to_string(workerCount) +
                          " waiting workers, more than the capacity; restoring " + std::to_string(_capacity));
    WorkerCollect* area = _collectArea.Get();
    for (int i = 0; area && i < workerCount; ++i) {
        if (area->Count() >= _capacity || area->Full()) break;
        const int before = area->Count();
        SpawnImmediate();
        // An attempt that adds nobody ends the loop, since repeating it under the same conditions
        // would not help.
        if (area->Count() == before) break;
    }
    Spawning = true;
}

void SpawnBehaviour::UpdateCounterText() {
    engine::TextLabel* counter = _counterText.Get();
    if (!counter) return;
    const WorkerCollect* area = _collectArea.Get();
    counter->SetText(std::to_string(area ? area->PickableCount() : 0) + "/" + std::to_string(_capacity));
}

} // namespace Vantrel::Quarrow
