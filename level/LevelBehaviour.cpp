/*
 * Ties one level's facilities, spawners, refineries, sell areas and player to the saved game and
 * to the tutorial. On start it reads the store into each part, shows what the player's tier
 * unlocks, and then announces that the level is loaded. From then on, events from the parts arrive
 * at small handlers that write the new value back, open the next tier after a purchase, or move
 * the tutorial on. A part is identified in the store by its position in its list, so loading and
 * saving must use the same order. While the restore runs, a flag stops tutorial moves and a set of
 * keys stops lowered levels from being written over the saved ones.
 */
#include "level/LevelBehaviour.h"

#include "core/GameManager.h"
#include "core/OreType.h"
#include "facilities/MineBehaviour.h"
#include "facilities/RefineryBehaviour.h"
#include "facilities/SchoolBehaviour.h"
#include "facilities/SellBehaviour.h"
#include "facilities/SpawnBehaviour.h"
#include "facilities/TaskBehaviour.h"
#include "player/PlayerBehaviour.h"
#include "player/PlayerController.h"
#include "presentation/TutorialController.h"
#include "presentation/TutorialStage.h"

#include "engine/Log.h"

#include <algorithm>
#include <string>

namespace Kestrum {

using Vantrel::Quarrow::PlayerBehaviour;
using Vantrel::Quarrow::PlayerController;
using Vantrel::Quarrow::RefineryBehaviour;
using Vantrel::Quarrow::SchoolBehaviour;
using Vantrel::Quarrow::SellBehaviour;
using Vantrel::Quarrow::SpawnBehaviour;
using Vantrel::Quarrow::TaskBehaviour;
using Vantrel::Quarrow::TutorialController;
using Vantrel::Quarrow::Worker;
using Stage = Vantrel::Quarrow::TutorialStage;

namespace {

// Can be null, so callers test the result before they load or save; without a manager the level
// still runs but keeps nothing.
GameManager* Game() {
    return GameManager::Instance();
}

// A saved value beyond what this level's parts can have (a damaged or foreign store) is brought into range
// and named in the log.
int InRange(const std::string& what, int value, int lo, int hi) {
    // The upper bound is raised to at least lo because std::clamp is undefined when hi is below
    // lo. With lo 1 and hi 5 a saved 9 reads as 5; with lo 1 and hi 0 the result is 1.
    const int bounded = std::clamp(value, lo, std::max(lo, hi));
    if (bounded != value)
        engine::Log::Info("saved " + what + " " + std::to_string(value) + " is out of range; reading " +
                          std::to_string(bounded));
    return bounded;
}

// Finds an item by address and gives its index, or -1. The test on item keeps a null argument from
// matching an empty entry in the list.
template <class T> int PositionOf(const std::vector<engine::Ref<T>>& list, const T* item) {
    for (std::size_t i = 0; i < list.size(); ++i)
        if (item && list[i].Get() == item) return static_cast<int>(i);
    return -1;
}

void Show(engine::Component& component, bool shown) {
    component.Object().SetActive(shown);
}

// A null task gives false, since dynamic_cast of a null pointer is null; the handlers can
// therefore ask before checking the pointer.
bool IsSchool(const TaskBehaviour* task) {
    return dynamic_cast<const SchoolBehaviour*>(task) != nullptr;
}

bool IsMine(const TaskBehaviour* task) {
    return dynamic_cast<const MineBehaviour*>(task) != nullptr;
}

} // namespace

// The order of entries in these lists is part of the save format: entry 2 of _tasks loads and
// saves under id 2. Inserting or reordering entries makes existing saves apply to other parts. The
// player and tutorial are not fields here because Awake looks them up.
void LevelBehaviour::Reflect(engine::TypeBuilder<LevelBehaviour>& t) {
    t.Field("Skybox", &LevelBehaviour::Skybox)
        .Field("_startPoint", &LevelBehaviour::_startPoint)
        .Field("_tasks", &LevelBehaviour::_tasks)
        .Field("_refineries", &LevelBehaviour::_refineries)
        .Field("_sellAreas", &LevelBehaviour::_sellAreas)
        .Field("_spawnAreas", &LevelBehaviour::_spawnAreas);
}

PlayerBehaviour* LevelBehaviour::Player() const {
    return _player.Get();
}

TutorialController* LevelBehaviour::Tutorial() const {
    return _tutorial.Get();
}

// Must run before Subscribe, which hooks the player's events only if _player is already filled.
void LevelBehaviour::Awake() {
    _tutorial.Reset(GetComponent<TutorialController>());
    _player.Reset(Object().GetComponentInChildren<PlayerBehaviour>(true));
}

void LevelBehaviour::OnEnable() {
    Subscribe(true);
}

void LevelBehaviour::OnDisable() {
    Subscribe(false);
}

// Adding and removing go through the same list, so a new event entered here is also released on
// disable. The lambda is generic because the events and handlers differ in type. Events named
// through a class are shared by all its instances, which is why most handlers receive the sender
// and look up its index.
void LevelBehaviour::Subscribe(bool subscribe) {
    auto listen = [this, subscribe](auto& event, auto handler) {
        if (subscribe)
            event.Add(this, handler);
        else
            event.Remove(this, handler);
    };
    if (PlayerBehaviour* player = _player.Get()) {
        listen(player->CarryLevelUpdate, &LevelBehaviour::OnPlayerCarryLevelUpdate);
        listen(player->SpeedLevelUpdate, &LevelBehaviour::OnPlayerSpeedLevelUpdate);
        listen(player->OreCollected, &LevelBehaviour::OnPlayerOreCollected);
    }
    listen(TaskBehaviour::TaskActivated, &LevelBehaviour::OnTaskActivated);
    listen(TaskBehaviour::WaitingCountUpdate, &LevelBehaviour::OnWaitingCountUpdate);
    listen(TaskBehaviour::WorkerCountUpdate, &LevelBehaviour::OnWorkerCountUpdate);
    listen(TaskBehaviour::LevelUpdate, &LevelBehaviour::OnTaskLevelUpdate);
    listen(TaskBehaviour::WorkerAdd, &LevelBehaviour::OnTaskWorkerAdd);
    listen(TaskBehaviour::WorkerPickup, &LevelBehaviour::OnTaskWorkerPickup);
    listen(MineBehaviour::StoneCountUpdate, &LevelBehaviour::OnStoneCountUpdate);
    listen(MineBehaviour::DiamondCountUpdate, &LevelBehaviour::OnDiamondCountUpdate);
    listen(MineBehaviour::DiamondPickup, &LevelBehaviour::OnDiamondPickup);
    listen(SpawnBehaviour::WorkerCountUpdate, &LevelBehaviour::OnSpawnCountUpdate);
    listen(SpawnBehaviour::LevelUpdate, &LevelBehaviour::OnSpawnLevelUpdate);
    listen(SpawnBehaviour::SpeedUpdate, &LevelBehaviour::OnSpawnSpeedUpdate);
    listen(SpawnBehaviour::WorkerPickup, &LevelBehaviour::OnSpawnWorkerPickup);
    listen(RefineryBehaviour::Activated, &LevelBehaviour::OnRefineryActivated);
    listen(RefineryBehaviour::OreAdded, &LevelBehaviour::OnRefineryOreAdded);
    listen(RefineryBehaviour::OreRemoved, &LevelBehaviour::OnRefineryOreRemoved);
    listen(SellBehaviour::Sell, &LevelBehaviour::OnSell);
}

// Restoring comes first so that listeners to Loaded find the level in its saved state. Loaded is
// raised even when there is no game manager and nothing was restored.
void LevelBehaviour::Start() {
    RestoreLevel();
    if (Loaded.HasListeners()) Loaded.Raise();
}

void LevelBehaviour::LateUpdate() {
    // Checked each frame as well as after events, since some goals, such as a closed diamond
    // screen, are met without a handler here being called. It comes before the camera test so that
    // the controller follows the stage as it stands after any move this frame.
    PassReachedGoals();
    PlayerBehaviour* player = _player.Get();
    PlayerController* controller = player ? player->Controller() : nullptr;
    if (!controller) return;
    const TutorialController* tutorial = _tutorial.Get();
    // The player can't be steered while the tutorial holds the camera; with no tutorial the
    // controller stays active.
    controller->SetActive(!(tutorial && tutorial->CameraActive()));
}

// Restore.

int LevelBehaviour::Fit(const std::string& what, int value, int lo, int hi, Held key, int index) {
    // Only a lowered value is marked. A saved 9 with a maximum of 5 is restored as 5 and its key
    // is held, so the handler does not replace the 9 in the store. A saved 0 raised to 1 is not
    // marked and may be written back.
    const int fitted = InRange(what, value, lo, hi);
    if (fitted < value) _heldBack.insert({key, index});
    return fitted;
}

bool LevelBehaviour::HeldBack(Held key, int index) const {
    return _heldBack.count({key, index}) > 0;
}

void LevelBehaviour::RestoreLevel() {
    GameManager* game = Game();
    if (!game) return;
    // Only the restore's own write-backs are held back; play from here on writes as usual.
    struct Release {
        // A reference to the member set, cleared by the destructor on leaving RestoreLevel. The
        // keys thus outlast every restoring step below, including the last tutorial check.
        std::set<std::pair<Held, int>>& held;
        ~Release() { held.clear(); }
    } release{_heldBack};
    // Blocks NextTutorialStage and PassReachedGoals, so that events raised by rebuilding the level
    // do not count as the player's progress and half-restored parts are not judged.
    _restoring = true;

    // Both Fit calls are arguments, so their keys are in the set before RestoreState runs and can
    // raise a level update.
    if (PlayerBehaviour* player = _player.Get())
        player->RestoreState(
            game->LoadPlayerPosition(), game->LoadPlayerRotation(), game->LoadPlayerCrowdData(),
            game->LoadPlayerOreData(),
            Fit("carry level", game->LoadPlayerCarryLevel(), 1, player->MaxCarryLevel(), Held::CarryLevel, 0),
            Fit("speed level", game->LoadPlayerSpeedLevel(), 1, player->MaxSpeedLevel(), Held::SpeedLevel, 0),
            game->LoadPlayerDiamondData());

    if (TutorialController* tutorial = _tutorial.Get()) {
        tutorial->SetStage(
            InRange("tutorial stage", game->LoadTutorialStage(), 0, static_cast<int>(Stage::Complete)), true);
        // The find was saved the moment it happened and a restore finds nothing again, so the screen that
        // ends this stage has to come back by itself.
        if (tutorial->Stage() == Stage::MineDropComplete &&
            game->GetDiamondFound(Vantrel::Quarrow::OreType::Diamond))
            tutorial->EnableDiamondFound(Vantrel::Quarrow::OreType::Diamond);
    }

    // Read once, so every part below is compared with the same tier. At tier 2, facilities of tier
    // 0 and 1 are restored as bought, those of tier 2 are shown for purchase, and those of tier 3
    // stay hidden.
    const int tier = game->PlayerTier();
    for (std::size_t i = 0; i < _tasks.size(); ++i) {
        TaskBehaviour* task = _tasks[i].Get();
        // An empty entry is skipped but still uses up its index, so the ids of later facilities do
        // not shift.
        if (!task) continue;
        const int id = static_cast<int>(i);
        Show(*task, task->Tier <= tier);
        // Nothing records a purchase: a facility below the tier must have been bought.
        if (task->Tier < tier) {
            // Only the level passes through Fit; the worker counts are handed over as loaded.
            task->RestoreToState(Fit("level of facility " + std::to_string(id), game->LoadTaskLevel(id), 1,
                                     task->MaxLevel(), Held::TaskLevel, id),
                                 game->LoadTaskCount(id), game->LoadTaskWaitingCount(id));
            // A mine also has stone and diamonds of its own, put back before it is activated.
            if (auto* mine = dynamic_cast<MineBehaviour*>(task)) {
                mine->RestoreStoneCount(game->LoadStoneCount(id));
                mine->RestoreDiamondCount(game->LoadTaskDiamondCount(id));
            }
            task->ActivateImmediate();
        }
    }

    for (std::size_t i = 0; i < _spawnAreas.size(); ++i) {
        SpawnBehaviour* spawner = _spawnAreas[i].Get();
        if (!spawner) continue;
        const int index = static_cast<int>(i);
        Show(*spawner, spawner->UnlockTier() <= tier);
        const std::string name = "spawner " + std::to_string(index);
        // Hidden spawners are restored too, so one that a later purchase shows already has its
        // saved levels and count.
        spawner->RestoreState(Fit("level of " + name, game->LoadSpawnLevel(index), 1, spawner->MaxLevel(),
                                  Held::SpawnLevel, index),
                              Fit("speed level of " + name, game->LoadSpawnSpeed(index), 1,
                                  spawner->MaxSpeedLevel(), Held::SpawnSpeed, index),
                              game->LoadSpawnWorkerCount(index));
    }

    for (std::size_t i = 0; i < _refineries.size(); ++i) {
        RefineryBehaviour* refinery = _refineries[i].Get();
        if (!refinery) continue;
        Show(*refinery, refinery->UnlockTier() <= tier);
        // Unlike facilities, a refinery's purchase is recorded in the store and not derived from
        // the tier. Its ores are read only if it was bought, and after it is activated.
        if (game->LoadRefineryActive(static_cast<int>(i))) {
            refinery->ActivateImmediate();
            refinery->RestoreOres(game->LoadRefineryOreData(static_cast<int>(i)));
        }
    }

    for (const auto& entry : _sellAreas)
        if (SellBehaviour* sell = entry.Get()) Show(*sell, sell->UnlockTier() <= tier);

    // The flag must be cleared before the call below, which does nothing while it is set. That
    // call moves the tutorial past goals the restored level already meets.
    _restoring = false;
    PassReachedGoals();
}

// Tutorial steps.

bool LevelBehaviour::TutorialAt(int stage) const {
    // False when the level has no tutorial, so handlers can test a stage without checking for one.
    const TutorialController* tutorial = _tutorial.Get();
    return tutorial && static_cast<int>(tutorial->Stage()) == stage;
}

void LevelBehaviour::NextTutorialStage() {
    // The event that led here was caused by the restore, and the saved stage already accounts for
    // it.
    if (_restoring) return;
    if (TutorialController* tutorial = _tutorial.Get()) tutorial->NextStage();
    // The new stage may wait for something the player has already done, so it is checked at once
    // and not only at the next event.
    PassReachedGoals();
}

void LevelBehaviour::PassReachedGoals() {
    TutorialController* tutorial = _tutorial.Get();
    if (!tutorial || _restoring) return;
    // A purchase made ahead of the markers, a worker handed on early, a find made before its stage, or a
    // restart after any of them may already have reached the goal a stage waits for; that event will not
    // come again. Each pass moves one stage, so a run of met goals passes in order.
    while (tutorial->Stage() != Stage::Complete && GoalReached(static_cast<int>(tutorial->Stage())))
        tutorial->NextStage();
}

// Judges a stage from the present state of the level, not from events, so it gives the same answer
// after a restart. Stages without a case, such as MineCollect or Sell, return false: they leave no
// lasting state tested here, and the loop in PassReachedGoals stops at them.
bool LevelBehaviour::GoalReached(int stage) const {
    const auto anyTask = [this](auto&& test) {
        return std::any_of(_tasks.begin(), _tasks.end(), [&](const engine::Ref<TaskBehaviour>& t) {
            const TaskBehaviour* task = t.Get();
            return task && test(*task);
        });
    };
    const auto countRefineries = [this](auto&& test) {
        return static_cast<int>(std::count_if(_refineries.begin(), _refineries.end(),
                                              [&](const engine::Ref<RefineryBehaviour>& r) {
                                                  const RefineryBehaviour* refinery = r.Get();
                                                  return refinery && test(*refinery);
                                              }));
    };
    // Shown and bought are separate counts: a refinery is shown when its tier is reached and
    // becomes Active only when bought. The refinery stages below wait for one and then the other.
    const auto refineriesShown = [&] {
        return countRefineries([](const RefineryBehaviour& r) { return r.Object().ActiveSelf(); });
    };
    const auto refineriesBought = [&] {
        return countRefineries([](const RefineryBehaviour& r) { return r.Active; });
    };
    // True asks for an active mine, false for an active school; a facility that is neither counts
    // for neither.
    const auto bought = [&](bool mine) {
        return anyTask(
            [mine](const TaskBehaviour& t) { return t.Active && (mine ? IsMine(&t) : IsSchool(&t)); });
    };
    // Workers that have been inside a school, or beyond it, were picked up from a spawner and dropped there.
    const auto mineCrewed = [&] {
        return anyTask([](const TaskBehaviour& t) { return t.Active && IsMine(&t) && t.WorkerCount() > 0; });
    };
    const auto schoolUsed = [&] {
        return anyTask([](const TaskBehaviour& t) {
            return t.Active && IsSchool(&t) && t.WorkerCount() + t.WaitingCount() > 0;
        });
    };
    const PlayerBehaviour* player = _player.Get();
    // With trainedOnly set, a worker counts if its state is anything but Rookie; otherwise any
    // worker held will do. Empty references are passed over.
    const auto carries = [player](bool trainedOnly) {
        if (!player) return false;
        const auto& workers = player->Workers();
        return std::any_of(workers.begin(), workers.end(), [trainedOnly](const engine::Ref<Worker>& w) {
            return w && (!trainedOnly || w->State() != Vantrel::Quarrow::WorkerState::Rookie);
        });
    };
    const GameManager* game = Game();
    const TutorialController* tutorial = _tutorial.Get();

    switch (static_cast<Stage>(stage)) {
    case Stage::AcademyActivate:
        return bought(false);
    case Stage::WorkerPickup:
        return carries(false) || schoolUsed() || mineCrewed();
    case Stage::AcademyDrop:
        // Later places count as well as the school itself. If the only worker has gone through the
        // school and on into a mine, both the school and the player's hands are empty, and only
        // mineCrewed still shows that the drop took place.
        return schoolUsed() || carries(true) || mineCrewed();
    case Stage::MineActivate:
        return bought(true);
    case Stage::AcademyPickup:
        return carries(true) || mineCrewed();
    case Stage::MineDrop:
        return mineCrewed();
    case Stage::MineDropComplete:
        // Found while an earlier stage was up and already acknowledged; an open screen still waits for its
        // click, which ends the stage itself.
        return game && game->GetDiamondFound(Vantrel::Quarrow::OreType::Diamond) && tutorial &&
               !tutorial->DiamondFoundShown();
    case Stage::UpgradeMine:
        // Levels start at 1, so anything above 1 means at least one upgrade.
        return anyTask([](const TaskBehaviour& t) { return t.Active && IsMine(&t) && t.GetLevel() > 1; });
    case Stage::UpgradeFinished:
        return refineriesShown() >= 1;
    case Stage::RefineryActivate1:
        return refineriesBought() >= 1;
    case Stage::RefineryComplete1:
        return refineriesShown() >= 2;
    case Stage::RefineryActivate2:
        return refineriesBought() >= 2;
    default:
        return false;
    }
}

// Handlers, in the order they are subscribed.

void LevelBehaviour::OnPlayerCarryLevelUpdate(int level) {
    // True only during a restore that lowered this level. The index is 0 because there is one
    // player; facilities and spawners use their list position.
    if (HeldBack(Held::CarryLevel, 0)) return;
    if (GameManager* game = Game()) game->SavePlayerCarryLevel(level);
}

void LevelBehaviour::OnPlayerSpeedLevelUpdate(int level) {
    if (HeldBack(Held::SpeedLevel, 0)) return;
    if (GameManager* game = Game()) game->SavePlayerSpeedLevel(level);
}

void LevelBehaviour::OnPlayerOreCollected() {
    if (TutorialAt(static_cast<int>(Stage::RefineryOreCollect))) NextTutorialStage();
}

void LevelBehaviour::OnTaskActivated(TaskBehaviour* task) {
    GameManager* game = Game();
    if (!task || !game) return;
    // Buying a facility of tier n opens tier n + 1: the purchase at tier 0 leads to 1.
    // RestoreLevel relies on this when it takes everything below the tier as bought.
    const int tier = task->Tier + 1;
    game->UpdateTier(tier);

    // The first purchase of the game fills the first spawner, so that there are workers to fetch.
    if (task->Tier == 0 && !_spawnAreas.empty())
        if (SpawnBehaviour* first = _spawnAreas.front().Get()) first->SpawnAll();

    // Spawners and refineries are switched on only at the exact tier that unlocks them; earlier
    // ones are on already. Sell areas below are set by comparison instead, which also hides those
    // above the tier.
    for (const auto& entry : _spawnAreas)
        if (SpawnBehaviour* spawner = entry.Get(); spawner && spawner->UnlockTier() == tier)
            Show(*spawner, true);

    for (const auto& entry : _refineries) {
        RefineryBehaviour* refinery = entry.Get();
        if (!refinery || refinery->UnlockTier() != tier) continue;
        Show(*refinery, true);
        // Read afresh after each: the first move leaves the tutorial at 11 or 17, so one purchase moves it
        // one stage however many refineries it shows.
        if (TutorialAt(static_cast<int>(Stage::UpgradeFinished)) ||
            TutorialAt(static_cast<int>(Stage::RefineryComplete1)))
            NextTutorialStage();
    }

    for (const auto& entry : _sellAreas)
        if (SellBehaviour* sell = entry.Get()) Show(*sell, sell->UnlockTier() <= tier);

    // Asked again after UpdateTier, so the facilities offered next follow the tier the game
    // manager holds, not the one worked out above.
    const int playerTier = game->PlayerTier();
    for (const auto& entry : _tasks)
        if (TaskBehaviour* other = entry.Get(); other && other->Tier == playerTier) Show(*other, true);

    // Comes after the new parts are shown, because moving the stage also runs GoalReached, which
    // counts the refineries shown.
    if (IsSchool(task) && TutorialAt(static_cast<int>(Stage::AcademyActivate)))
        NextTutorialStage();
    else if (IsMine(task) && TutorialAt(static_cast<int>(Stage::MineActivate)))
        NextTutorialStage();
}

void LevelBehaviour::OnWaitingCountUpdate(TaskBehaviour* task, int count) {
    if (GameManager* game = Game()) game->SaveTaskWaitingCount(TaskId(task), count);
}

void LevelBehaviour::OnWorkerCountUpdate(TaskBehaviour* task, int count) {
    if (GameManager* game = Game()) game->SaveTaskCount(TaskId(task), count);
}

void LevelBehaviour::OnTaskLevelUpdate(TaskBehaviour* task, int level) {
    // A held key skips only the save. The tutorial step below needs no such test, as
    // NextTutorialStage ignores calls during the restore.
    if (GameManager* game = Game(); game && !HeldBack(Held::TaskLevel, TaskId(task)))
        game->SaveTaskLevel(TaskId(task), level);
    if (IsMine(task) && TutorialAt(static_cast<int>(Stage::UpgradeMine))) NextTutorialStage();
}

void LevelBehaviour::OnTaskWorkerAdd(TaskBehaviour* task) {
    if (IsSchool(task) && TutorialAt(static_cast<int>(Stage::AcademyDrop)))
        NextTutorialStage();
    else if (IsMine(task) && TutorialAt(static_cast<int>(Stage::MineDrop)))
        NextTutorialStage();
}

// Taking workers from a school and from a mine ends different stages. MineCollect can also be
// ended by picking up a diamond, in OnDiamondPickup, whichever comes first.
void LevelBehaviour::OnTaskWorkerPickup(TaskBehaviour* task) {
    if (IsSchool(task) && TutorialAt(static_cast<int>(Stage::AcademyPickup)))
        NextTutorialStage();
    else if (IsMine(task) && TutorialAt(static_cast<int>(Stage::MineCollect)))
        NextTutorialStage();
}

void LevelBehaviour::OnStoneCountUpdate(MineBehaviour* mine, int count) {
    if (GameManager* game = Game()) game->SaveStoneCount(TaskId(mine), count);
}

void LevelBehaviour::OnDiamondCountUpdate(MineBehaviour* mine, int count) {
    if (GameManager* game = Game()) game->SaveTaskDiamondCount(TaskId(mine), count);
}

void LevelBehaviour::OnDiamondPickup(MineBehaviour* /*mine*/) {
    if (TutorialAt(static_cast<int>(Stage::MineCollect))) NextTutorialStage();
}

void LevelBehaviour::OnSpawnCountUpdate(SpawnBehaviour* spawner, int count) {
    // The count goes first and the index second, the reverse of SaveTaskCount. Both are ints, so a
    // swap would be easy to miss.
    if (GameManager* game = Game()) game->SaveSpawnWorkerCount(count, SpawnIndex(spawner));
}

void LevelBehaviour::OnSpawnLevelUpdate(SpawnBehaviour* spawner, int level) {
    if (HeldBack(Held::SpawnLevel, SpawnIndex(spawner))) return;
    if (GameManager* game = Game()) game->SaveSpawnLevel(level, SpawnIndex(spawner));
}

void LevelBehaviour::OnSpawnSpeedUpdate(SpawnBehaviour* spawner, int speedLevel) {
    if (HeldBack(Held::SpawnSpeed, SpawnIndex(spawner))) return;
    if (GameManager* game = Game()) game->SaveSpawnSpeed(speedLevel, SpawnIndex(spawner));
}

void LevelBehaviour::OnSpawnWorkerPickup() {
    // One condition for both stages, so a pickup asks for one move. WorkerPickup2 has no case in
    // GoalReached and depends on this event.
    if (TutorialAt(static_cast<int>(Stage::WorkerPickup2)) ||
        TutorialAt(static_cast<int>(Stage::WorkerPickup)))
        NextTutorialStage();
}

void LevelBehaviour::OnRefineryActivated(RefineryBehaviour* refinery) {
    if (TutorialAt(static_cast<int>(Stage::RefineryActivate2)) ||
        TutorialAt(static_cast<int>(Stage::RefineryActivate1)))
        NextTutorialStage();
    // Stores only that this refinery was bought; LoadRefineryActive reads it back under the same
    // index.
    if (GameManager* game = Game()) game->SaveRefineryActive(RefineryIndex(refinery));
}

void LevelBehaviour::SaveRefineryOres(const RefineryBehaviour* refinery) {
    // The whole ore string is written after each change, so the count passed to the two handlers
    // below is not needed. RestoreLevel gives the string back to RestoreOres.
    if (GameManager* game = Game(); game && refinery)
        game->SaveRefineryOreData(refinery->OreString(), RefineryIndex(refinery));
}

void LevelBehaviour::OnRefineryOreAdded(RefineryBehaviour* refinery, int /*count*/) {
    if (TutorialAt(static_cast<int>(Stage::RefineryOreDeposit))) NextTutorialStage();
    SaveRefineryOres(refinery);
}

void LevelBehaviour::OnRefineryOreRemoved(RefineryBehaviour* refinery, int /*count*/) {
    if (TutorialAt(static_cast<int>(Stage::RefineryOrePickup))) NextTutorialStage();
    SaveRefineryOres(refinery);
}

void LevelBehaviour::OnSell() {
    // The event names no seller, so a sale at any sell area ends either stage.
    if (TutorialAt(static_cast<int>(Stage::RefineryOreSell)) || TutorialAt(static_cast<int>(Stage::Sell)))
        NextTutorialStage();
}

// Positions in the lists; -1 for a component that is not listed, whose values are saved under that id.

int LevelBehaviour::TaskId(const TaskBehaviour* task) const {
    return PositionOf(_tasks, task);
}

int LevelBehaviour::SpawnIndex(const SpawnBehaviour* spawner) const {
    return PositionOf(_spawnAreas, spawner);
}

int LevelBehaviour::RefineryIndex(const RefineryBehaviour* refinery) const {
    return PositionOf(_refineries, refinery);
}

} // namespace Kestrum
