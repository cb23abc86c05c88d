/*
 * Keeps the workers, ore and gems the character carries and turns its carry and speed levels into
 * capacity, speed and load. Each of the three lists is paired with a string of one character per
 * item in the same order; adding or removing an item in play changes both, then hands the string
 * to the game manager to be saved. RestoreState runs the other way, building the items from such
 * strings through the Silent methods, which neither save nor play a sound. The ore count against
 * the capacity sets the throttle, which Update applies again when the count has changed.
 */
#include "player/PlayerBehaviour.h"

#include "core/GameManager.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/audio/Audio.h"
#include "engine/math/Math.h"
#include "facilities/TaskUpgradeUI.h"
#include "player/CrowdBehaviour.h"
#include "player/PlayerController.h"

#include <algorithm>
#include <limits>

namespace Vantrel::Quarrow {

namespace {
// Each caller below tests the result for null and does without the manager when there is none.
Kestrum::GameManager* Game() {
    return Kestrum::GameManager::Instance();
}

// A character of a saved string as a log line can show it: bytes outside printable ASCII as their code.
std::string Shown(char c) {
    // Where char is signed, bytes from 0x80 up are negative and would index kHex out of range; as
    // unsigned, 0xe9 splits into the digits 'e' and '9'.
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7f) return std::string("'") + c + "'";
    static constexpr char kHex[] = "0123456789abcdef";
    return std::string("byte 0x") + kHex[byte >> 4] + kHex[byte & 0xf];
}

char WorkerCharacter(WorkerState state) {
    // Rookie gives 'W', StoneMiner 'X', IronMiner 'Y' and GoldMiner 'Z'. RestoreState subtracts
    // the same 'W', so the numbers of the grades are part of the save format.
    return static_cast<char>('W' + static_cast<int>(state));
}

// The price of the next upgrade from a level: the last price once at the top; 0 for an empty list.
int PriceAfter(const std::vector<int>& costs, int level) {
    // This test must come first: with an empty list the clamp below would get an upper bound of
    // -1, under its lower one.
    if (costs.empty()) return 0;
    // With three prices, levels 1 to 3 give indices 0 to 2, and level 4, the top, gives 2 again.
    const auto index = static_cast<std::size_t>(std::clamp(level - 1, 0, static_cast<int>(costs.size()) - 1));
    return costs[index];
}
} // namespace

void PlayerBehaviour::Reflect(engine::TypeBuilder<PlayerBehaviour>& t) {
    t.Field("_oreStackTransform", &PlayerBehaviour::_oreStackTransform)
        .Field("_diamondStackTransform", &PlayerBehaviour::_diamondStackTransform)
        .Field("_sweatParticles", &PlayerBehaviour::_sweatParticles)
        .Field("_upgradeArea", &PlayerBehaviour::_upgradeArea)
        .Field("_carryUpgradeCosts", &PlayerBehaviour::_carryUpgradeCosts)
        .Field("_speedUpgradeCosts", &PlayerBehaviour::_speedUpgradeCosts)
        .Field("_diamondCapacity", &PlayerBehaviour::_diamondCapacity);
}

void PlayerBehaviour::Awake() {
    // The code below tests both for null before calling them, so a character without one of them
    // still carries and saves.
    _controller.Reset(GetComponent<PlayerController>());
    _crowd.Reset(GetComponent<CrowdBehaviour>());
}

void PlayerBehaviour::OnEnable() {
    // Must stay paired with OnDisable, so that the panel does not call a disabled component.
    // Without a panel nothing is bound and no upgrade can be bought.
    if (TaskUpgradeUI* panel = _upgradeArea.Get()) {
        panel->UpgradeLevel.Add(this, &PlayerBehaviour::OnUpgradeLevel);
        panel->UpgradeSpeed.Add(this, &PlayerBehaviour::OnUpgradeSpeed);
    }
}

void PlayerBehaviour::OnDisable() {
    if (TaskUpgradeUI* panel = _upgradeArea.Get()) {
        panel->UpgradeLevel.Remove(this, &PlayerBehaviour::OnUpgradeLevel);
        panel->UpgradeSpeed.Remove(this, &PlayerBehaviour::OnUpgradeSpeed);
    }
}

void PlayerBehaviour::Update() {
    if (TaskUpgradeUI* panel = _upgradeArea.Get()) {
        const Kestrum::GameManager* game = Game();
        // The panel appears from player tier 2 on and stays hidden while there is no game manager.
        panel->Object().SetActive(game && game->PlayerTier() > 1);
    }
    const int count = static_cast<int>(_ores.size());
    // The methods that add or remove ore leave the load alone; it is brought up to date here. One
    // piece gone and another come between two updates leaves the count, and so the load, as it
    // was. A changed capacity is not seen here, which is why SetCarryLevel calls ApplyLoad itself.
    if (count != _previousCount) {
        _previousCount = count;
        ApplyLoad();
    }
}

bool PlayerBehaviour::WorkerFull() const {
    const Kestrum::GameManager* game = Game();
    // With no game manager the capacity is 0, so the crowd counts as full and AddWorker takes
    // nobody.
    const int capacity = game ? game->Config().PlayerWorkerCapacity : 0;
    return static_cast<int>(_workers.size()) >= capacity;
}

bool PlayerBehaviour::OreAtLimit() const {
    // This bound is apart from _oreCapacity, which the stack may exceed at the cost of speed.
    // AddOre does not test it, so that is left to the caller.
    return static_cast<int>(_ores.size()) >= MaxCarriedOres;
}

float PlayerBehaviour::OrePercentage() const {
    // An empty stack is empty whatever the capacity, so a capacity of 0 gives no 0 / 0.
    if (_ores.empty()) return 0.0f;
    // May exceed 1: 30 pieces at a capacity of 20 give 1.5. Pieces at a capacity of 0 give
    // infinity, which ApplyLoad clamps to a full load.
    return static_cast<float>(_ores.size()) / static_cast<float>(_oreCapacity);
}

bool PlayerBehaviour::DiamondFull() const {
    return static_cast<int>(_diamonds.size()) >= _diamondCapacity;
}

int PlayerBehaviour::MaxCarryLevel() const {
    // Level 1 costs nothing, and each price buys one level more: three prices make level 4 the
    // top.
    return static_cast<int>(_carryUpgradeCosts.size()) + 1;
}

int PlayerBehaviour::MaxSpeedLevel() const {
    return static_cast<int>(_speedUpgradeCosts.size()) + 1;
}

PlayerController* PlayerBehaviour::Controller() const {
    return _controller.Get();
}

TaskUpgradeUI* PlayerBehaviour::UpgradeArea() const {
    return _upgradeArea.Get();
}

void PlayerBehaviour::SaveWorkers() const {
    if (Kestrum::GameManager* game = Game()) game->SavePlayerCrowdData(_workersString);
}

void PlayerBehaviour::SaveOres() const {
    if (Kestrum::GameManager* game = Game()) game->SavePlayerOreData(_oresString);
}

void PlayerBehaviour::SaveDiamonds() const {
    if (Kestrum::GameManager* game = Game()) game->SavePlayerDiamondData(_diamondsString);
}

// Workers.

void PlayerBehaviour::AddWorker(Worker* worker) {
    // A refusal is silent, so a caller that must know asks WorkerFull first.
    if (!worker || WorkerFull()) return;
    worker->Working = false;
    if (CrowdBehaviour* crowd = _crowd.Get()) crowd->AddActor(worker);
    _workers.emplace_back(worker);
    // The crowd places the worker from now on, so the path it was following is dropped.
    worker->ClearWaypoints();
    _workersString.push_back(WorkerCharacter(worker->State()));
    SaveWorkers();
    engine::Audio::Play(engine::Sound::Pickup);
}

bool PlayerBehaviour::TryRemoveWorker(WorkerState workerType, Worker*& worker) {
    worker = nullptr;
    // Searched from the back, so the newest worker of the grade goes first; references that have
    // become null are passed over.
    for (auto it = _workers.rbegin(); it != _workers.rend(); ++it)
        if (Worker* w = it->Get(); w && w->State() == workerType) {
            worker = w;
            break;
        }
    if (!worker) return false;
    if (CrowdBehaviour* crowd = _crowd.Get()) crowd->RemoveActor(worker);
    {
        std::lock_guard<std::mutex> guard(_workersLock);
        const auto it = std::find(_workers.begin(), _workers.end(), engine::Ref<Worker>(worker));
        // The index is taken before the erase, which invalidates the iterator, and the same index
        // is then cut from the string. Taking the IronMiner out of "WYW" gives index 1 and leaves
        // "WW", still in step with the list.
        const auto index = static_cast<std::size_t>(it - _workers.begin());
        _workers.erase(it);
        if (index < _workersString.size()) _workersString.erase(index, 1);
    }
    SaveWorkers();
    engine::Audio::Play(engine::Sound::HandOver);
    return true;
}

bool PlayerBehaviour::TryRemoveWorker(Worker*& worker) {
    worker = nullptr;
    if (_workers.empty()) return false;
    // The newest worker goes whatever its grade, so list and string both just lose their last
    // entry.
    worker = _workers.back().Get();
    if (CrowdBehaviour* crowd = _crowd.Get()) crowd->RemoveActor(worker);
    _workers.pop_back();
    if (!_workersString.empty()) _workersString.pop_back();
    SaveWorkers();
    engine::Audio::Play(engine::Sound::HandOver);
    return true;
}

// Ore and gems.

void PlayerBehaviour::AddOre(Ore* ore) {
    if (!ore) return;
    _ores.emplace_back(ore);
    // RestoreState reads this character back as an offset from 'A' into the ore templates.
    _oresString.push_back(OreCharacter(ore->Type));
    SaveOres();
    engine::GameObject& piece = ore->Object();
    piece.SetParent(_oreStackTransform.Get(), true);
    if (engine::Scene* scene = piece.OwnerScene()) {
        // The piece is already in the list, so the first lies one offset above the stack's origin
        // and the third three offsets. AddOreSilent uses the same formula, so a restored stack
        // looks like one gathered in play.
        const glm::vec3 place{0.0f, OreOffset * static_cast<float>(_ores.size()), 0.0f};
        scene->Tweens().Jump(piece, place, 1.2f, 1, 0.5f, true);
        scene->Tweens().Rotate(piece, engine::kIdentityRotation, 0.5f, true);
    }
    engine::Audio::Play(engine::Sound::Pickup);
    // Raised last, when the list and the saved string already hold the piece. AddDiamond raises
    // the same event.
    OreCollected.Raise();
}

void PlayerBehaviour::AddDiamond(Ore* diamond) {
    if (!diamond) return;
    _diamonds.emplace_back(diamond);
    _diamondsString.push_back(OreCharacter(diamond->Type));
    SaveDiamonds();
    engine::GameObject& piece = diamond->Object();
    piece.SetParent(_diamondStackTransform.Get(), true);
    if (engine::Scene* scene = piece.OwnerScene()) {
        const glm::vec3 place{0.0f, DiamondOffset * static_cast<float>(_diamonds.size()), 0.0f};
        scene->Tweens().Jump(piece, place, 1.2f, 1, 0.5f, true);
        scene->Tweens().Rotate(piece, engine::kIdentityRotation, 0.5f, true);
    }
    engine::Audio::Play(engine::Sound::Pickup);
    OreCollected.Raise();
}

bool PlayerBehaviour::TryRemoveOre(Ore*& ore, bool getDiamonds) {
    ore = nullptr;
    // Gems go before ore when they are asked for, and ore follows once no gem is left; without
    // getDiamonds the gems are never touched. The newest piece is taken, which is the top of its
    // stack. It keeps the stack as its parent, so the caller has to move it.
    if (getDiamonds && !_diamonds.empty()) {
        ore = _diamonds.back().Get();
        _diamonds.pop_back();
        if (!_diamondsString.empty()) _diamondsString.pop_back();
        SaveDiamonds();
        engine::Audio::Play(engine::Sound::HandOver);
        return true;
    }
    if (_ores.empty()) return false;
    ore = _ores.back().Get();
    _ores.pop_back();
    if (!_oresString.empty()) _oresString.pop_back();
    SaveOres();
    engine::Audio::Play(engine::Sound::HandOver);
    return true;
}

// Upgrades.

void PlayerBehaviour::ApplyLoad() {
    const float p = OrePercentage();
    // The first half of the capacity is free. At 50% q is 0 and the throttle 1; at 75% q is 0.5
    // and the throttle 0.75; from 100% on q is 1 and the throttle stays at 0.5. The sweat shows
    // above 90%, where q passes 0.8.
    const float q = std::clamp(2.0f * p - 1.0f, 0.0f, 1.0f);
    const float throttle = std::clamp((1.0f - q) * 0.5f + 0.5f, 0.5f, 1.0f);
    if (PlayerController* controller = _controller.Get()) controller->SetThrottle(throttle);
    if (engine::ParticleSystem* sweat = _sweatParticles.Get()) sweat->Object().SetActive(q > 0.8f);
}

void PlayerBehaviour::SetCarryLevel(int carryLevel) {
    // A level of 0 or below is ignored and the present one stays.
    if (carryLevel <= 0) return;
    // Listeners get the new level as the argument, while _carryLevel still holds the old one.
    // Setting the same level again raises nothing but still refreshes the capacity, the panel and
    // the load.
    if (carryLevel != _carryLevel) CarryLevelUpdate.Raise(carryLevel);
    _carryLevel = carryLevel;
    // Level 1 gives the base alone: a base of 10 with 5 per upgrade makes 20 at level 3. Without a
    // game manager the former capacity stays.
    if (const Kestrum::GameManager* game = Game()) {
        const GameConfig& config = game->Config();
        // A damaged save can hold any level: the capacity saturates instead of overflowing.
        const long long capacity =
            config.PlayerOreCapacityBase +
            static_cast<long long>(config.PlayerOreCapacityPerUpgrade) * (carryLevel - 1);
        _oreCapacity = static_cast<int>(std::clamp<long long>(capacity, std::numeric_limits<int>::min(),
                                                              std::numeric_limits<int>::max()));
    }
    if (TaskUpgradeUI* panel = _upgradeArea.Get()) {
        panel->SetLevelMax(carryLevel >= MaxCarryLevel());
        // Sent at the top level too, then with the last price again. OnUpgradeLevel charges the
        // cost the panel holds, not one worked out anew.
        panel->SetLevel(carryLevel, PriceAfter(_carryUpgradeCosts, carryLevel));
    }
    ApplyLoad();
}

void PlayerBehaviour::SetSpeedLevel(int speedLevel) {
    if (speedLevel <= 0) return;
    if (speedLevel != _speedLevel) SpeedLevelUpdate.Raise(speedLevel);
    _speedLevel = speedLevel;
    if (PlayerController* controller = _controller.Get()) controller->SetSpeed(speedLevel);
    if (TaskUpgradeUI* panel = _upgradeArea.Get()) {
        const bool top = speedLevel >= MaxSpeedLevel();
        panel->SetSpeedMax(top);
        // Unlike the carry level, the panel's speed level and price are left as they were once the
        // top is reached.
        if (!top) panel->SetSpeedLevel(speedLevel, PriceAfter(_speedUpgradeCosts, speedLevel));
    }
    ApplyLoad();
}

void PlayerBehaviour::OnUpgradeLevel() {
    if (_carryLevel >= MaxCarryLevel()) return;
    const TaskUpgradeUI* panel = _upgradeArea.Get();
    Kestrum::GameManager* game = Game();
    if (!panel || !game || game->MoneyAmount() < panel->LevelCost()) return;
    // The level rises only once the money has really been taken; the test above just spares a
    // hopeless attempt.
    if (game->TrySpendMoney(panel->LevelCost())) {
        SetCarryLevel(_carryLevel + 1);
        engine::Audio::Play(engine::Sound::Buy);
    }
}

void PlayerBehaviour::OnUpgradeSpeed() {
    if (_speedLevel >= MaxSpeedLevel()) return;
    const TaskUpgradeUI* panel = _upgradeArea.Get();
    Kestrum::GameManager* game = Game();
    if (!panel || !game || game->MoneyAmount() < panel->SpeedCost()) return;
    // Same order as for the carry level: payment first, then the new level, which also puts the
    // next price on the panel.
    if (game->TrySpendMoney(panel->SpeedCost())) {
        SetSpeedLevel(_speedLevel + 1);
        engine::Audio::Play(engine::Sound::Buy);
    }
}

// Restore.

void PlayerBehaviour::AddWorkerSilent(Worker* worker) {
    // No test for null or for room here: RestoreState has made both before the call and adds the
    // character to the string itself.
    worker->Working = false;
    if (CrowdBehaviour* crowd = _crowd.Get()) crowd->AddActorImmediate(worker);
    _workers.emplace_back(worker);
}

void PlayerBehaviour::AddOreSilent(Ore* ore) {
    _ores.emplace_back(ore);
    engine::GameObject& piece = ore->Object();
    piece.SetParent(_oreStackTransform.Get(), true);
    // Set directly instead of by a tween, so the stack stands complete at once.
    piece.SetLocalPosition({0.0f, OreOffset * static_cast<float>(_ores.size()), 0.0f});
    piece.SetLocalRotation(engine::kIdentityRotation);
}

void PlayerBehaviour::AddDiamondSilent(Ore* diamond) {
    _diamonds.emplace_back(diamond);
    engine::GameObject& piece = diamond->Object();
    // RestoreState creates gems under the ore stack; this moves them to their own.
    piece.SetParent(_diamondStackTransform.Get(), true);
    piece.SetLocalPosition({0.0f, DiamondOffset * static_cast<float>(_diamonds.size()), 0.0f});
    piece.SetLocalRotation(engine::kIdentityRotation);
}

void PlayerBehaviour::RestoreState(glm::vec3 position, glm::vec3 rotation, const std::string& workerString,
                                   const std::string& oreString, int carryLevel, int speedLevel,
                                   const std::string& diamondString) {
    // Expects a character that carries nothing yet: the strings are cleared below, but the items
    // are appended to the lists. The levels come first and apply the load of the stacks as they
    // are then; the next Update sees the new ore count and applies the right one.
    if (PlayerController* controller = _controller.Get()) controller->MoveTo(position, rotation);
    SetCarryLevel(carryLevel);
    SetSpeedLevel(speedLevel);

    Kestrum::GameManager* game = Game();
    engine::Scene* scene = Object().OwnerScene();
    const GameConfig* config = game ? &game->Config() : nullptr;
    // Without a scene or a game manager only the pose and the levels are restored, and the strings
    // stay untouched.
    if (!scene || !config) return;

    // Each string keeps only the items that were rebuilt, so it stays one character per item.
    _workersString.clear();
    engine::GameObject* level = game->LevelTransform();
    if (!level) level = Object().Parent();
    for (const char c : workerString) {
        // 'Y' gives 2, an IronMiner; 'V' gives -1 and is skipped.
        const int grade = c - 'W';
        if (grade < static_cast<int>(WorkerState::Rookie) ||
            grade > static_cast<int>(WorkerState::GoldMiner)) {
            engine::Log::Error(Object().Name() + ": the saved crowd string names no worker grade " +
                               Shown(c) + "; skipped");
            continue;
        }
        // A crowd saved longer than the capacity would leave workers that join nothing.
        if (WorkerFull()) {
            engine::Log::Info(Object().Name() + ": the saved crowd string holds more workers than the " +
                              "capacity; restoring " + std::to_string(_workersString.size()));
            break;
        }
        const Worker* prefab = config->WorkerPrefab.Get();
        if (!prefab) {
            engine::Log::Error(Object().Name() + ": no worker template to restore the crowd from");
            // Ends the loop, as every later character would need the same template; an unknown
            // grade costs only its own worker.
            break;
        }
        Worker* worker = scene->Instantiate(*prefab, level);
        if (!worker) break;
        worker->Upgrade(static_cast<WorkerState>(grade));
        AddWorkerSilent(worker);
        // Written from the worker's actual grade, not copied from the saved character, so the
        // string tells what was really built.
        _workersString.push_back(WorkerCharacter(worker->State()));
    }

    // Ore and gems go to stacks of their own: a gem in the ore string, or ore among the gems, is no state
    // the game writes.
    auto prefabOf = [&](char c, const char* what, bool gems) -> const Ore* {
        const int kind = c - 'A';
        // Kinds up to GoldRef are ore and those above are gems; comparing that result with `gems`
        // lets one test serve both strings. The range test stands before the lookup, so no
        // character can index outside the list. An empty template slot gives null as well and is
        // logged the same way.
        const Ore* prefab = kind >= 0 && kind < static_cast<int>(config->OrePrefabs.size()) &&
                                    (kind > static_cast<int>(OreType::GoldRef)) == gems
                                ? config->OrePrefabs[static_cast<std::size_t>(kind)].Get()
                                : nullptr;
        if (!prefab)
            engine::Log::Error(Object().Name() + ": the saved " + what + " names no " +
                               (gems ? "gem" : "ore") + " kind " + Shown(c) + "; skipped");
        return prefab;
    };
    engine::GameObject* oreStack = _oreStackTransform.Get();

    // Ore is carried past the capacity, so the string comes back whole, up to the bound that play never
    // passes. Gems are never handed out past theirs: a longer gem string is damage.
    _oresString.clear();
    for (const char c : oreString) {
        const Ore* prefab = prefabOf(c, "ore string", false);
        if (!prefab) continue;
        // Tested after the template, so a skipped character takes up no place and sets off no
        // message about the limit.
        if (OreAtLimit()) {
            engine::Log::Info(Object().Name() + ": the saved ore string holds more pieces than a character " +
                              "carries (" + std::to_string(MaxCarriedOres) + "); restoring " +
                              std::to_string(_oresString.size()));
            break;
        }
        Ore* ore = scene->Instantiate(*prefab, oreStack);
        AddOreSilent(ore);
        _oresString.push_back(OreCharacter(ore->Type));
    }

    _diamondsString.clear();
    for (const char c : diamondString) {
        const Ore* prefab = prefabOf(c, "gem string", true);
        if (!prefab) continue;
        // The gem capacity is a field of its own that no level changes, so it does not matter here
        // which carry level was restored.
        if (DiamondFull()) {
            engine::Log::Info(Object().Name() +
                              ": the saved gem string holds more pieces than the capacity; " + "restoring " +
                              std::to_string(_diamondsString.size()));
            break;
        }
        Ore* diamond = scene->Instantiate(*prefab, oreStack);
        AddDiamondSilent(diamond);
        _diamondsString.push_back(OreCharacter(diamond->Type));
    }
}

} // namespace Vantrel::Quarrow
