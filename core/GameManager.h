#pragma once

#include "core/GameConfig.h"
#include "core/OreType.h"
#include "core/SingletonBehaviour.h"
#include "engine/Event.h"
#include "engine/Reflection.h"
#include "engine/Routine.h"
#include "level/LevelBehaviour.h"

#include <glm/glm.hpp>

#include <map>
#include <string>
#include <vector>

namespace Kestrum {

// Owns the run: which level is played, the live level object, money, tier and the gems found, and all
// access to the settings store. Every saved value goes through the Save/Load pairs below; reads bring
// damaged values back into range (levels at least 1, counts, money and tier at least 0, finite floats).
class GameManager : public SingletonBehaviour<GameManager> {
public:
    // Raised once per loaded level, after the level has restored itself.
    static inline engine::Event<> LevelLoaded;

    // Number of the level to play, from 0; mapped onto the level list by remainder.
    int CurrentLevel = 0;

    GameManager();

    // The tuning record; a record with the defaults of a new asset while none is assigned.
    const Vantrel::Quarrow::GameConfig& Config() const;
    // The live level's object, or null before the first load.
    engine::GameObject* LevelTransform() const;
    int MoneyAmount() const { return _moneyAmount; }
    int PlayerTier() const { return _playerTier; }
    bool DiamondFound() const;

    bool GetDiamondFound(Vantrel::Quarrow::OreType type) const;
    // Written whatever _disableSave says: a find is never lost.
    void SetDiamondFound(Vantrel::Quarrow::OreType type);

    void LoadLevel();
    // Saturates at the limits of a 32-bit balance.
    void AddMoney(int amount);
    bool TrySpendMoney(int amount);
    // Money a pad has taken towards a purchase it has not completed. It is saved as part of "Money": a
    // restart brings every pad back unpaid, so the money comes back with it instead of being lost.
    int MoneyInPayments() const { return _moneyInPayments; }
    // Pads of a level that goes away keep theirs in the store until the next load gives it back.
    void HoldInPayments(int delta);
    void UpdateTier(int tier);
    void FinishGame(bool success);

    void SaveTutorialStage(int stage);
    int LoadTutorialStage() const;
    void SavePlayerCarryLevel(int level);
    int LoadPlayerCarryLevel() const;
    void SavePlayerSpeedLevel(int level);
    int LoadPlayerSpeedLevel() const;
    void SaveSpawnLevel(int level, int index);
    int LoadSpawnLevel(int index) const;
    void SaveSpawnSpeed(int speedLevel, int index);
    int LoadSpawnSpeed(int index) const;
    void SaveSpawnWorkerCount(int workerCount, int index);
    int LoadSpawnWorkerCount(int index) const;
    void SaveTaskLevel(int taskID, int level);
    int LoadTaskLevel(int taskID) const;
    void SaveTaskCount(int taskID, int workerCount);
    int LoadTaskCount(int taskID) const;
    void SaveTaskWaitingCount(int taskID, int workerCount);
    int LoadTaskWaitingCount(int taskID) const;
    void SaveTaskDiamondCount(int taskID, int count);
    int LoadTaskDiamondCount(int taskID) const;
    void SaveStoneCount(int taskID, int stoneCount);
    int LoadStoneCount(int taskID) const;
    // Only x and z are kept; the height reads as 0.
    void SavePlayerPosition(glm::vec3 position);
    glm::vec3 LoadPlayerPosition() const;
    // Euler angles in degrees; only the turn about the vertical axis is kept, read back in [0, 360).
    void SavePlayerRotation(glm::vec3 rotation);
    glm::vec3 LoadPlayerRotation() const;
    void SavePlayerCrowdData(const std::string& workerString);
    std::string LoadPlayerCrowdData() const;
    void SavePlayerOreData(const std::string& oreString);
    std::string LoadPlayerOreData() const;
    void SavePlayerDiamondData(const std::string& diamondString);
    std::string LoadPlayerDiamondData() const;
    void SaveRefineryActive(int index);
    bool LoadRefineryActive(int index) const;
    // The refined ore a refinery holds, one letter a piece as the player's ore is written.
    void SaveRefineryOreData(const std::string& oreString, int index);
    std::string LoadRefineryOreData(int index) const;

    // For scenes built in code (tests, tools); data files set these fields by name.
    void SetConfigForTests(engine::Ref<Vantrel::Quarrow::GameConfig> config) { _config = config; }
    void SetLevelsForTests(std::vector<engine::Ref<LevelBehaviour>> levels) { _levels = std::move(levels); }
    void SetDisableSaveForTests(bool disableSave) { _disableSave = disableSave; }

    void Start() override;
    void OnDestroy() override;

    static void Reflect(engine::TypeBuilder<GameManager>& t);

private:
    void SetMoneyAmount(int amount);
    void SetPlayerTier(int tier);
    void SaveInt(const std::string& key, int value);
    void SaveFloat(const std::string& key, float value);
    void SaveString(const std::string& key, const std::string& value);
    engine::Routine LoadRoutine();
    engine::Routine FinishRoutine(bool success);
    void EndGame(bool success);
    void OnLevelLoaded();

    engine::Ref<Vantrel::Quarrow::GameConfig> _config;
    std::vector<engine::Ref<LevelBehaviour>> _levels;
    bool _disableSave = false;
    engine::Ref<LevelBehaviour> _level;
    std::map<Vantrel::Quarrow::OreType, bool> _diamondFound;
    int _moneyAmount = 0;
    int _moneyInPayments = 0;
    int _playerTier = 0;
};

} // namespace Kestrum
