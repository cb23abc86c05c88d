/*
 * Keeps the player's progress and takes a level from black screen to end panel. Start reads the
 * level number and runs LoadRoutine, which after a wait calls LoadLevel; that reads money, tier
 * and gem flags, copies the level template and listens for the copy's Loaded event, on which
 * OnLevelLoaded lifts the black screen and raises LevelLoaded. FinishGame advances the level
 * number and leads to the end panel, but loads no level itself. The Load methods read through the
 * helpers at the top, which replace unusable values; SetMoneyAmount and SetPlayerTier also save
 * what they set, unless _disableSave is set.
 */
#include "core/GameManager.h"

#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Settings.h"
#include "engine/services/Analytics.h"
#include "facilities/TaskBehaviour.h"
#include "presentation/CameraController.h"
#include "presentation/UIController.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace Kestrum {
namespace {
using Vantrel::Quarrow::GameConfig;
using Vantrel::Quarrow::OreType;

// The kinds whose found flags LoadLevel reads back; a kind missing here would not be restored from
// the store.
constexpr OreType kGemKinds[] = {OreType::Diamond, OreType::Sapphire, OreType::Ruby, OreType::Emerald,
                                 OreType::Aquamarine};

// Asked for afresh at each use, so a store put in place later is picked up.
engine::SettingsStore& Store() {
    return engine::Settings::Store();
}

// Saved values the game cannot use (a damaged or foreign store) are read as the nearest usable value, and
// each is named in the log, so that the player's loss can be traced.
void Ignored(const std::string& key, const std::string& why, const std::string& reading) {
    engine::Log::Info("saved '" + key + "' " + why + "; reading " + reading);
}

// A value of another kind reads as the default; the store gives no other sign of it.
bool HoldsOtherThanInt(const std::string& key) {
    // Two reads with different defaults tell a held integer from a mismatch: a held 5 comes back
    // as 5 both times, whereas a value of another kind gives back both defaults. Even a held
    // smallest int passes as an integer, because the second read then differs from the largest
    // int.
    return Store().HasKey(key) &&
           Store().GetInt(key, std::numeric_limits<int>::min()) == std::numeric_limits<int>::min() &&
           Store().GetInt(key, std::numeric_limits<int>::max()) == std::numeric_limits<int>::max();
}

// Returns a value no lower than minimum: a saved -3 with minimum 0 is logged and read as 0. The
// default is held to the same floor, so a caller may pass one from the config unchecked.
int ReadInt(const std::string& key, int def, int minimum) {
    if (HoldsOtherThanInt(key)) Ignored(key, "is not an integer", std::to_string(std::max(def, minimum)));
    const int v = Store().GetInt(key, def);
    if (v >= minimum) return v;
    Ignored(key, "is " + std::to_string(v) + ", below " + std::to_string(minimum), std::to_string(minimum));
    return minimum;
}

// No level reaches this far; a place beyond it would leave the player where nothing can be reached.
constexpr float kFarthestPlace = 10000.0f;

// Unlike ReadInt, a value out of range falls back to the default, not to the nearest limit.
// Without a limit given, infinity is still refused, since it exceeds the largest float.
float ReadFloat(const std::string& key, float def, float limit = std::numeric_limits<float>::max()) {
    // NaN serves as the default because no usable value equals it; a NaN held in the store is
    // treated the same way and logged.
    const float v = Store().GetFloat(key, std::numeric_limits<float>::quiet_NaN());
    if (std::isnan(v)) {
        if (Store().HasKey(key)) Ignored(key, "is not a decimal number", std::to_string(def));
        return def;
    }
    if (std::fabs(v) <= limit) return v;
    Ignored(key, "is " + std::to_string(v) + ", beyond " + std::to_string(limit), std::to_string(def));
    return def;
}

std::string ReadString(const std::string& key) {
    // A text held reads the same whatever the default; an absent one, or one of another kind, follows it.
    const std::string a = Store().GetString(key, "a"), b = Store().GetString(key, "b");
    // Differing results mean that both defaults came through. Only a key that exists is logged,
    // since an absent one is normal for a new player.
    if (a != b) {
        if (Store().HasKey(key)) Ignored(key, "is not a text", "nothing");
        return {};
    }
    return a;
}

// Flags are 1 when set; any other number is as good as unset, but not what the game writes.
bool ReadFlag(const std::string& key) {
    // The lowest int as minimum switches off the floor in ReadInt, so that a negative number
    // reaches the check below and is logged as a bad flag.
    const int v = ReadInt(key, 0, std::numeric_limits<int>::min());
    if (v != 0 && v != 1) Ignored(key, "is " + std::to_string(v) + ", not 1", "unset");
    return v == 1;
}

// Callers add in 64 bits and narrow here: 2147483000 + 1000 gives 2147484000, which becomes
// 2147483647 instead of overflowing to a negative amount.
int Saturate(std::int64_t v) {
    return static_cast<int>(
        std::clamp<std::int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// The key contains the text from OreTypeName, so changing that text would cut players off from
// flags already saved.
std::string DiamondKey(OreType type) {
    return "DiamondFound" + std::string(Vantrel::Quarrow::OreTypeName(type));
}

// For example, "TaskLevel" and 3 give "TaskLevel3". The key carries no level number, so the same
// index in another level shares the saved value.
std::string Indexed(const char* prefix, int index) {
    return prefix + std::to_string(index);
}
} // namespace

// Starts the gems as not found; the saved flags arrive with LoadLevel.
GameManager::GameManager() {
    for (OreType gem : kGemKinds)
        _diamondFound[gem] = false;
}

void GameManager::Reflect(engine::TypeBuilder<GameManager>& t) {
    t.Field("_config", &GameManager::_config)
        .Field("_levels", &GameManager::_levels)
        .Field("_disableSave", &GameManager::_disableSave);
}

// Without a linked config the built-in defaults are used, so callers always get a valid reference.
// The static object outlives the call.
const GameConfig& GameManager::Config() const {
    if (const GameConfig* config = _config.Get()) return *config;
    static const GameConfig defaults;
    return defaults;
}

// Null while no level is loaded.
engine::GameObject* GameManager::LevelTransform() const {
    LevelBehaviour* level = _level.Get();
    return level ? &level->Object() : nullptr;
}

bool GameManager::DiamondFound() const {
    return std::any_of(_diamondFound.begin(), _diamondFound.end(), [](const auto& e) { return e.second; });
}

// Looks up with find, because operator[] would insert an entry and is not allowed in a const
// method.
bool GameManager::GetDiamondFound(OreType type) const {
    auto it = _diamondFound.find(type);
    return it != _diamondFound.end() && it->second;
}

void GameManager::SetDiamondFound(OreType type) {
    _diamondFound[type] = true;
    Store().SetInt(DiamondKey(type), 1);
}

// Game start.

void GameManager::Start() {
    if (_levels.empty()) {
        engine::Log::Error("No levels found");
        return;
    }
    // A damaged store must not index the level list with a negative remainder.
    CurrentLevel = ReadInt("PlayerLevel", 0, 0);
    // The screen stays black through the wait and the loading, until OnLevelLoaded lifts it.
    if (UIController* ui = UIController::Instance()) ui->ActivateBlackScreen();
    StartRoutine(LoadRoutine());
}

engine::Routine GameManager::LoadRoutine() {
    co_await engine::WaitForSeconds{1.0f};
    engine::Analytics::Progression(engine::ProgressionStatus::Start, std::to_string(CurrentLevel));
    LoadLevel();
}

void GameManager::LoadLevel() {
    engine::Scene* scene = engine::Scene::Active();
    // The old level is unsubscribed and destroyed before the new one is made, so the two never
    // stand in the scene together.
    if (LevelBehaviour* old = _level.Get()) {
        old->Loaded.Remove(this, &GameManager::OnLevelLoaded);
        if (engine::Scene* owner = old->Object().OwnerScene()) owner->DestroyImmediate(&old->Object());
    }
    _level.Reset();

    const int level = CurrentLevel;
    const int n = static_cast<int>(_levels.size());

    // Must be cleared before SetMoneyAmount, which saves the balance plus this sum. With 420 in
    // hand and 80 held the store has 500; reading that while 80 was still held would write back
    // 580.
    _moneyInPayments = 0;
    // Setting the value just read also shows it and writes it back, so starting money or a
    // corrected amount reaches the store.
    SetMoneyAmount(ReadInt("Money", Config().PlayerStartingMoney, 0));
    SetPlayerTier(ReadInt("Tier", 0, 0));
    for (OreType gem : kGemKinds)
        _diamondFound[gem] = ReadFlag(DiamondKey(gem));

    if (n == 0 || !scene) {
        engine::Log::Error("No levels found");
        return;
    }
    // The level number keeps growing and the list repeats: with 3 templates, level 7 uses index 1.
    // Adding n before the second remainder keeps the index in range for a negative number too: -1
    // gives 2.
    const LevelBehaviour* original = _levels[static_cast<std::size_t>((level % n + n) % n)].Get();
    if (!original) {
        engine::Log::Error("Level template " + std::to_string((level % n + n) % n) + " is missing");
        return;
    }
    // No purchase raises the tier past the level's last facility. The key carries no level number, so a
    // higher tier may be another level's real progress: it is read lowered but stays in the store.
    int topTier = -1;
    // A facility of tier 5 allows a player tier of 6. With no facilities topTier stays -1 and the
    // tier is left as read.
    for (const auto& task : original->Tasks())
        if (const Vantrel::Quarrow::TaskBehaviour* t = task.Get()) topTier = std::max(topTier, t->Tier + 1);
    if (topTier >= 0 && _playerTier > topTier) {
        Ignored("Tier", "is " + std::to_string(_playerTier) + ", past the level's last facility",
                std::to_string(topTier));
        // Assigned directly, because SetPlayerTier would save the lowered tier.
        _playerTier = topTier;
    }
    // Copied only after money, tier and flags are set, so parts of the level that ask for them
    // while being created get the loaded values.
    _level.Reset(scene->Instantiate(*original));
    LevelBehaviour* copy = _level.Get();
    if (!copy) return;
    // Added once the copy exists, so Loaded has to be raised after Instantiate returns for
    // OnLevelLoaded to hear it.
    copy->Loaded.Add(this, &GameManager::OnLevelLoaded);
    if (!copy->Skybox.Empty()) scene->SetSkybox(copy->Skybox);
    // Tier 0 means that no purchase has raised the tier yet.
    if (_playerTier == 0)
        if (UIController* ui = UIController::Instance()) ui->ToggleTutorialPanel(true);
}

void GameManager::OnLevelLoaded() {
    // Serves one load only; LoadLevel subscribes again for the next copy.
    if (LevelBehaviour* level = _level.Get()) level->Loaded.Remove(this, &GameManager::OnLevelLoaded);
    if (UIController* ui = UIController::Instance()) ui->ToggleBlackScreen(false, false);
    LevelLoaded.Raise();
}

void GameManager::OnDestroy() {
    // Keeps a level that outlives this manager from calling into a destroyed object.
    if (LevelBehaviour* level = _level.Get()) level->Loaded.Remove(this, &GameManager::OnLevelLoaded);
}

// Money and tier.

void GameManager::SetMoneyAmount(int amount) {
    _moneyAmount = amount;
    if (UIController* ui = UIController::Instance()) ui->SetMoneyText(amount);
    // Money held in payments is saved as still owned: 420 in hand and 80 held are stored as 500,
    // and the next load starts with 500 in hand.
    SaveInt("Money", Saturate(static_cast<std::int64_t>(amount) + _moneyInPayments));
}

// Changes the saved sum but not the balance or its display. After TrySpendMoney(80) has left 420,
// HoldInPayments(80) brings the saved figure back to 500, and HoldInPayments(-80) then lowers it
// to 420.
void GameManager::HoldInPayments(int delta) {
    _moneyInPayments += delta;
    SaveInt("Money", Saturate(static_cast<std::int64_t>(_moneyAmount) + _moneyInPayments));
}

void GameManager::SetPlayerTier(int tier) {
    _playerTier = tier;
    SaveInt("Tier", tier);
}

void GameManager::AddMoney(int amount) {
    SetMoneyAmount(Saturate(static_cast<std::int64_t>(_moneyAmount) + amount));
}

bool GameManager::TrySpendMoney(int amount) {
    // An amount equal to the balance is allowed and leaves 0; on refusal nothing changes.
    if (_moneyAmount < amount) return false;
    SetMoneyAmount(Saturate(static_cast<std::int64_t>(_moneyAmount) - amount));
    return true;
}

void GameManager::UpdateTier(int tier) {
    // Every purchase comes here: what it took, and a new tier, are the changes a player would miss most.
    Store().CopySoon();
    // The tier never goes down here, and buying something of a tier already reached sends no
    // event.
    if (_playerTier >= tier) return;
    SetPlayerTier(tier);
    // Odd tiers report an unlocked mine: 1 gives MineUnlocked1, 3 gives MineUnlocked2, 5 gives
    // MineUnlocked3. Even tiers report nothing.
    if (tier % 2 == 1)
        engine::Analytics::Progression(engine::ProgressionStatus::Undefined,
                                       "MineUnlocked" + std::to_string((tier + 1) / 2));
}

// End of a level.

void GameManager::FinishGame(bool success) {
    // Sent before the number moves on, so the event names the level just played.
    engine::Analytics::Progression(success ? engine::ProgressionStatus::Complete
                                           : engine::ProgressionStatus::Fail,
                                   std::to_string(CurrentLevel));
    // A failed level is kept for another try. At the largest int the number stays put, since
    // incrementing it would overflow.
    if (success && CurrentLevel < std::numeric_limits<int>::max()) ++CurrentLevel;
    Store().SetInt("PlayerLevel", CurrentLevel);
    StartRoutine(FinishRoutine(success));
}

engine::Routine GameManager::FinishRoutine(bool success) {
    // The camera changes first and the panel follows 1.5 seconds later.
    if (CameraController* rig = CameraController::Instance()) rig->ActivateEndgameCamera();
    co_await engine::WaitForSeconds{1.5f};
    EndGame(success);
    co_await engine::NextFrame{};
}

void GameManager::EndGame(bool success) {
    if (UIController* ui = UIController::Instance()) ui->ActivateEndgamePanel(success);
}

// The settings store. Writes of saved progress are skipped while _disableSave is set.

void GameManager::SaveInt(const std::string& key, int value) {
    // With saving disabled the values in memory still change, so play goes on while the stored
    // progress stays as it was.
    if (!_disableSave) Store().SetInt(key, value);
}

void GameManager::SaveFloat(const std::string& key, float value) {
    if (!_disableSave) Store().SetFloat(key, value);
}

void GameManager::SaveString(const std::string& key, const std::string& value) {
    if (!_disableSave) Store().SetString(key, value);
}

void GameManager::SaveTutorialStage(int stage) {
    SaveInt("Tutorial", stage);
}
int GameManager::LoadTutorialStage() const {
    return ReadInt("Tutorial", 0, 0);
}

void GameManager::SavePlayerCarryLevel(int level) {
    SaveInt("PlayerCarryLevel", level);
    Store().CopySoon(); // an upgrade bought
}
int GameManager::LoadPlayerCarryLevel() const {
    // Bought levels count from 1, so an absent key or a saved 0 reads as 1.
    return ReadInt("PlayerCarryLevel", 1, 1);
}

void GameManager::SavePlayerSpeedLevel(int level) {
    SaveInt("PlayerSpeedLevel", level);
    Store().CopySoon(); // an upgrade bought
}
int GameManager::LoadPlayerSpeedLevel() const {
    return ReadInt("PlayerSpeedLevel", 1, 1);
}

void GameManager::SaveSpawnLevel(int level, int index) {
    SaveInt(Indexed("SpawnLevel", index), level);
    Store().CopySoon(); // an upgrade bought
}
int GameManager::LoadSpawnLevel(int index) const {
    return ReadInt(Indexed("SpawnLevel", index), 1, 1);
}

void GameManager::SaveSpawnSpeed(int speedLevel, int index) {
    SaveInt(Indexed("SpawnSpeed", index), speedLevel);
    Store().CopySoon(); // an upgrade bought
}
int GameManager::LoadSpawnSpeed(int index) const {
    return ReadInt(Indexed("SpawnSpeed", index), 1, 1);
}

void GameManager::SaveSpawnWorkerCount(int workerCount, int index) {
    // Running counts like this one are saved without CopySoon, which the bought upgrades ask for.
    SaveInt(Indexed("SpawnCount", index), workerCount);
}
int GameManager::LoadSpawnWorkerCount(int index) const {
    return ReadInt(Indexed("SpawnCount", index), 0, 0);
}

void GameManager::SaveTaskLevel(int taskID, int level) {
    SaveInt(Indexed("TaskLevel", taskID), level);
    Store().CopySoon(); // an upgrade bought
}
int GameManager::LoadTaskLevel(int taskID) const {
    return ReadInt(Indexed("TaskLevel", taskID), 1, 1);
}

void GameManager::SaveTaskCount(int taskID, int workerCount) {
    SaveInt(Indexed("TaskCount", taskID), workerCount);
}
int GameManager::LoadTaskCount(int taskID) const {
    return ReadInt(Indexed("TaskCount", taskID), 0, 0);
}

void GameManager::SaveTaskWaitingCount(int taskID, int workerCount) {
    // Kept under its own key, apart from the count in SaveTaskCount.
    SaveInt(Indexed("TaskWaitingCount", taskID), workerCount);
}
int GameManager::LoadTaskWaitingCount(int taskID) const {
    return ReadInt(Indexed("TaskWaitingCount", taskID), 0, 0);
}

void GameManager::SaveTaskDiamondCount(int taskID, int count) {
    SaveInt(Indexed("TaskDiamondCount", taskID), count);
}
int GameManager::LoadTaskDiamondCount(int taskID) const {
    return ReadInt(Indexed("TaskDiamondCount", taskID), 0, 0);
}

void GameManager::SaveStoneCount(int taskID, int stoneCount) {
    SaveInt(Indexed("StoneCount", taskID), stoneCount);
}
int GameManager::LoadStoneCount(int taskID) const {
    // A task with no saved count starts with the configured number of stones, while a saved 0
    // stays 0, so used-up stones do not come back.
    return ReadInt(Indexed("StoneCount", taskID), Config().MineStoneCount, 0);
}

void GameManager::SavePlayerPosition(glm::vec3 position) {
    SaveFloat("PlayerPosX", position.x);
    SaveFloat("PlayerPosZ", position.z);
}
glm::vec3 GameManager::LoadPlayerPosition() const {
    // Height is not saved and comes back as 0. The two coordinates are checked separately: an
    // unusable x becomes 0 while a good z is kept.
    return {ReadFloat("PlayerPosX", 0.0f, kFarthestPlace), 0.0f,
            ReadFloat("PlayerPosZ", 0.0f, kFarthestPlace)};
}

void GameManager::SavePlayerRotation(glm::vec3 rotation) {
    SaveFloat("PlayerRotY", rotation.y);
}
glm::vec3 GameManager::LoadPlayerRotation() const {
    // Brings any finite angle into 0 up to but not including 360: 725 becomes 5, and -90 becomes
    // 270.
    float y = std::fmod(ReadFloat("PlayerRotY", 0.0f), 360.0f);
    if (y < 0.0f) y += 360.0f;
    // A tiny negative angle such as -0.000001 rounds to exactly 360 when 360 is added, so it is
    // turned into 0.
    if (y >= 360.0f) y = 0.0f;
    return {0.0f, y, 0.0f};
}

void GameManager::SavePlayerCrowdData(const std::string& workerString) {
    SaveString("PlayerCrowd", workerString);
}
std::string GameManager::LoadPlayerCrowdData() const {
    // Gives an empty text when nothing usable is saved, so the code that parses it must accept
    // one.
    return ReadString("PlayerCrowd");
}

void GameManager::SavePlayerOreData(const std::string& oreString) {
    SaveString("PlayerOres", oreString);
}
std::string GameManager::LoadPlayerOreData() const {
    return ReadString("PlayerOres");
}

void GameManager::SavePlayerDiamondData(const std::string& diamondString) {
    SaveString("PlayerDiamonds", diamondString);
}
std::string GameManager::LoadPlayerDiamondData() const {
    return ReadString("PlayerDiamonds");
}

void GameManager::SaveRefineryActive(int index) {
    // Only ever written as 1; no method here marks a refinery inactive again.
    SaveInt(Indexed("RefineryActive", index), 1);
}
bool GameManager::LoadRefineryActive(int index) const {
    return ReadFlag(Indexed("RefineryActive", index));
}

void GameManager::SaveRefineryOreData(const std::string& oreString, int index) {
    SaveString(Indexed("RefineryOres", index), oreString);
}
std::string GameManager::LoadRefineryOreData(int index) const {
    return ReadString(Indexed("RefineryOres", index));
}

} // namespace Kestrum
