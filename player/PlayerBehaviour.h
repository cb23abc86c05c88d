#pragma once

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Reflection.h"
#include "engine/components/Rendering.h"
#include "core/Ore.h"
#include "navigation/Worker.h"
#include "navigation/WorkerState.h"

#include <mutex>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace Vantrel::Quarrow {

class CrowdBehaviour;
class PlayerController;
class TaskUpgradeUI;

// What the player's character carries: a crowd of workers, ore on its back and a small stack of gems,
// each mirrored by a saved string of one character per item; and the carry and speed upgrades sold on its
// upgrade panel.
class PlayerBehaviour : public engine::Component {
public:
    static constexpr float OreOffset = 0.07f;
    static constexpr float DiamondOffset = 0.15f;
    // The most ore pieces the character carries. The ore capacity only slows it down, and output areas hand
    // out pieces past it; this bound keeps the stack and its saved string finite, so that a saved string
    // longer than it can only come from a damaged store.
    static constexpr int MaxCarriedOres = 500;

    engine::Event<int> CarryLevelUpdate;
    engine::Event<int> SpeedLevelUpdate;
    // An ore piece or a gem was added in play (not on restore).
    engine::Event<> OreCollected;

    // Workers. Pick-up areas check WorkerFull first; a full player ignores the worker.
    void AddWorker(Worker* worker);
    // The most recently picked-up worker of the grade; false (out null) when none is carried.
    bool TryRemoveWorker(WorkerState workerType, Worker*& worker);
    // The most recently picked-up worker of any grade.
    bool TryRemoveWorker(Worker*& worker);

    // Ore and gems, handed over in play.
    void AddOre(Ore* ore);
    void AddDiamond(Ore* diamond);
    // Gems first when getDiamonds is set, else (or when none) the top ore piece.
    bool TryRemoveOre(Ore*& ore, bool getDiamonds);

    bool WorkerFull() const;
    // At MaxCarriedOres: output areas hand out no more ore.
    bool OreAtLimit() const;
    float OrePercentage() const;
    bool DiamondFull() const;
    int MaxCarryLevel() const;
    int MaxSpeedLevel() const;
    PlayerController* Controller() const;

    int CarryLevel() const { return _carryLevel; }
    void SetCarryLevel(int carryLevel);
    int SpeedLevel() const { return _speedLevel; }
    void SetSpeedLevel(int speedLevel);

    // Rebuilds the place and the load from the saved state; called once at the level's start.
    void RestoreState(glm::vec3 position, glm::vec3 rotation, const std::string& workerString,
                      const std::string& oreString, int carryLevel, int speedLevel,
                      const std::string& diamondString);

    // Read-only views for holders and tests.
    const std::vector<engine::Ref<Worker>>& Workers() const { return _workers; }
    const std::vector<engine::Ref<Ore>>& Ores() const { return _ores; }
    const std::vector<engine::Ref<Ore>>& Diamonds() const { return _diamonds; }
    const std::string& WorkersString() const { return _workersString; }
    const std::string& OresString() const { return _oresString; }
    const std::string& DiamondsString() const { return _diamondsString; }
    int OreCapacity() const { return _oreCapacity; }
    int DiamondCapacity() const { return _diamondCapacity; }
    TaskUpgradeUI* UpgradeArea() const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    static void Reflect(engine::TypeBuilder<PlayerBehaviour>& t);

private:
    void OnUpgradeLevel();
    void OnUpgradeSpeed();
    void ApplyLoad();
    void AddWorkerSilent(Worker* worker);
    void AddOreSilent(Ore* ore);
    void AddDiamondSilent(Ore* diamond);
    void SaveWorkers() const;
    void SaveOres() const;
    void SaveDiamonds() const;

    engine::Ref<engine::GameObject> _oreStackTransform;
    engine::Ref<engine::GameObject> _diamondStackTransform;
    engine::Ref<engine::ParticleSystem> _sweatParticles;
    engine::Ref<TaskUpgradeUI> _upgradeArea;
    std::vector<int> _carryUpgradeCosts;
    std::vector<int> _speedUpgradeCosts;
    engine::Ref<CrowdBehaviour> _crowd;
    engine::Ref<PlayerController> _controller;
    std::vector<engine::Ref<Worker>> _workers;
    std::vector<engine::Ref<Ore>> _ores;
    std::vector<engine::Ref<Ore>> _diamonds;
    std::string _workersString;
    std::string _oresString;
    std::string _diamondsString;
    int _oreCapacity = 5;
    int _diamondCapacity = 1;
    int _previousCount = 0;
    int _speedLevel = 0;
    int _carryLevel = 0;
    std::mutex _workersLock;
};

} // namespace Vantrel::Quarrow
