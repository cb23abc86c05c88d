/*
 * Runs a mine that turns its crew's work into ore and gems in an output area. Update adds progress
 * by the number of miners and, once it passes _unloadAmount, calls Unload, which sends out a
 * listed miner, a new worker or a wagon depending on Level. The carrier follows its waypoints, and
 * OnWaypointReached puts down its piece and then sends it back or removes it. The crew is held in
 * two parts that must stay in step: objects in _workers, and _minerCount for those inside who have
 * no object. The restore methods rebuild this state from saved numbers.
 */
#include "facilities/MineBehaviour.h"

#include "core/GameManager.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "navigation/SlotWaypoint.h"
#include "navigation/TuningRecord.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

using Vantrel::Quarrow::Agent;
using Vantrel::Quarrow::GameConfig;
using Vantrel::Quarrow::Ore;
using Vantrel::Quarrow::OreCollect;
using Vantrel::Quarrow::OreType;
using Vantrel::Quarrow::SlotWaypoint;
using Vantrel::Quarrow::TaskBehaviour;
using Vantrel::Quarrow::Wagon;
using Vantrel::Quarrow::Waypoint;
using Vantrel::Quarrow::WaypointType;
using Vantrel::Quarrow::Worker;

namespace {

// The gem kinds must be consecutive in OreType: RandomGem casts a number from this range back to
// the type, and UnloadByWagon uses the distance from kFirstGem as an index.
constexpr int kFirstGem = static_cast<int>(OreType::Diamond);
constexpr int kLastGem = static_cast<int>(OreType::Aquamarine);

void Show(const engine::Ref<engine::GameObject>& object, bool shown) {
    if (engine::GameObject* o = object.Get()) o->SetActive(shown);
}

template <class T> void EraseRef(std::vector<engine::Ref<T>>& list, const T* item) {
    const auto it = std::find(list.begin(), list.end(), item);
    if (it != list.end()) list.erase(it);
}

template <class T> bool Contains(const std::vector<engine::Ref<T>>& list, const T* item) {
    return item && std::find(list.begin(), list.end(), item) != list.end();
}

OreType RandomGem() {
    return static_cast<OreType>(engine::Random::Range(kFirstGem, kLastGem));
}

} // namespace

void MineBehaviour::Reflect(engine::TypeBuilder<MineBehaviour>& t) {
    t.Field("_innerWaypoints", &MineBehaviour::_innerWaypoints)
        .Field("_wagonQueue", &MineBehaviour::_wagonQueue)
        .Field("_depositQueue", &MineBehaviour::_depositQueue)
        .Field("_wagonDeposit", &MineBehaviour::_wagonDeposit)
        .Field("_innerMine", &MineBehaviour::_innerMine)
        .Field("_exitWaypoint", &MineBehaviour::_exitWaypoint)
        .Field("_wagonPrefab", &MineBehaviour::_wagonPrefab)
        .Field("_wagonPrefabsDiamond", &MineBehaviour::_wagonPrefabsDiamond)
        .Field("_wagonsParent", &MineBehaviour::_wagonsParent)
        .Field("_rocksParent", &MineBehaviour::_rocksParent)
        .Field("_doorTransform", &MineBehaviour::_doorTransform)
        .Field("_railsTransform", &MineBehaviour::_railsTransform)
        .Field("_unloadAmount", &MineBehaviour::_unloadAmount)
        .Field("_oreCollect", &MineBehaviour::_oreCollect)
        .Field("_boulder", &MineBehaviour::_boulder)
        .Field("_stones", &MineBehaviour::_stones);
}

// Workers with an object plus those inside who are only a number: 2 listed and 5 inside make 7.
int MineBehaviour::WorkerCount() const {
    return static_cast<int>(_workers.size()) + _minerCount;
}

int MineBehaviour::WaitingCount() const {
    const OreCollect* area = _oreCollect.Get();
    return area ? area->Count() : 0;
}

int MineBehaviour::PickupCount() const {
    const OreCollect* area = _oreCollect.Get();
    return area ? area->OreTaken() : 0;
}

// A level 1 miner stays in _miners while delivering, so carrying a load does not slow the mine
// down.
int MineBehaviour::MiningCount() const {
    return static_cast<int>(_miners.size()) + _minerCount;
}

// An unset waypoint counts as free, and an empty queue counts as full.
bool MineBehaviour::WagonsFull() const {
    return std::all_of(_wagonQueue.begin(), _wagonQueue.end(),
                       [](const engine::Ref<Waypoint>& w) { return w && w->Occupied(); });
}

// Up to FullSpeedMiners each miner counts as one; those beyond count together as their number
// raised to MinerFalloff. If the limit were 10 and the exponent 0.5, 14 miners would count as 10 +
// 2 = 12. A negative number, which _minerCount can cause for a moment, gives 0.
float MineBehaviour::EffectiveMiners(int miners) {
    if (miners <= FullSpeedMiners) return static_cast<float>(std::max(miners, 0));
    return static_cast<float>(FullSpeedMiners) +
           std::pow(static_cast<float>(miners - FullSpeedMiners), MinerFalloff);
}

bool MineBehaviour::Listed(const Worker* worker) const {
    return Contains(_workers, worker);
}

void MineBehaviour::Awake() {
    const GameConfig* config = Vantrel::Quarrow::TuningRecord();
    const int stone = config ? config->MineStoneCount : 0;
    _stoneCount = stone;
    // The number of stones each rock object stands for, fixed by the configured total. A restored
    // stone count later changes _stoneCount but not this ratio.
    _stonePerRock = static_cast<float>(stone) / static_cast<float>(_stones.size());
}

void MineBehaviour::OnEnable() {
    Show(_boulder, false);
}

void MineBehaviour::OnDisable() {
    Show(_boulder, true);
}

void MineBehaviour::Start() {
    TaskBehaviour::Start();
    _currentWaypoints = _waypoints;
    const OreCollect* area = _oreCollect.Get();
    // A count set by RestoreDiamondCount before Start must survive, or the first Update would not
    // see that it differs from what the area holds.
    if (!_diamondsRestored) _previousDiamondCount = area ? area->DiamondCount() : 0;
    _previousDiamondsTaken = area ? area->DiamondsTaken() : 0;
}

void MineBehaviour::OnDestroy() {
    TaskBehaviour::OnDestroy();
    StopAllRoutines();
}

void MineBehaviour::Update() {
    // A mine for sale does nothing else, but its pad must still be hidden.
    if (!Active) {
        RefreshUpgradeAreaVisibility();
        return;
    }
    TaskBehaviour::Update();

    OreCollect* area = _oreCollect.Get();
    if (!area) return;
    const int gems = area->DiamondCount();
    const int gemsTaken = area->DiamondsTaken();
    // Gems a restore could not put back were never there to take.
    const bool correction = std::exchange(_diamondsRestored, false);
    // The count alone would miss a gem taken in the same frame as another arrives: it stays at 3,
    // say, while the taken counter goes from 4 to 5.
    const bool gemTaken =
        (gems < _previousDiamondCount && !correction) || gemsTaken != _previousDiamondsTaken;
    _previousDiamondsTaken = gemsTaken;
    if (gemTaken && DiamondPickup.HasListeners()) DiamondPickup.Raise(this);
    if (gems != _previousDiamondCount) {
        _previousDiamondCount = gems;
        if (DiamondCountUpdate.HasListeners()) DiamondCountUpdate.Raise(this, gems);
    }

    // A full ore pile holds the progress where it is; a full gem pile does not. Wagons under way count as
    // lying there already: they unload one at a time, so a crew that mines faster than that would send
    // out wagons without end.
    if (area->Count() + static_cast<int>(_wagons.size()) >= area->OreCapacity()) return;

    const GameConfig* config = Vantrel::Quarrow::TuningRecord();
    // Without a config the speed is 0, so progress stands still.
    const float speed = config ? config->WorkerMiningSpeed : 0.0f;
    const float factor = Level == MaxLevel() ? MaxLevelFactor : 1.0f;
    _mineAmount += engine::Time::DeltaTime() * factor * EffectiveMiners(MiningCount()) * speed;
    // At most one load leaves per frame, and progress beyond the threshold is dropped: with an
    // _unloadAmount of 10, reaching 10.3 starts again from 0, not from 0.3.
    if (_mineAmount > _unloadAmount) {
        _mineAmount = 0.0f;
        Unload();
    }
}

void MineBehaviour::Unload() {
    const float roll = engine::Random::Value();
    const OreCollect* area = _oreCollect.Get();
    const GameConfig* config = Vantrel::Quarrow::TuningRecord();
    // A full gem pile turns a lucky roll into an ordinary load, because it does not stop the
    // mining as a full ore pile does.
    const bool gem = area && config && !area->DiamondFull() && roll < config->WorkerDiamondChance;
    // At a level without a case nothing is sent, though Update has already set the progress back
    // to 0.
    switch (Level) {
    case 3:
        UnloadByWagon(gem);
        break;
    case 2:
        UnloadByWorker(gem);
        break;
    case 1:
        UnloadByMiner(gem);
        break;
    default:
        break;
    }
}

void MineBehaviour::UnloadByWagon(bool gem) {
    const Wagon* wagon = _wagonPrefab.Get();
    if (gem) {
        // The gem's distance from kFirstGem selects the wagon. If that entry is missing or unset,
        // the plain wagon goes out instead and the gem is dropped.
        const auto index = static_cast<std::size_t>(static_cast<int>(RandomGem()) - kFirstGem);
        if (index < _wagonPrefabsDiamond.size() && _wagonPrefabsDiamond[index])
            wagon = _wagonPrefabsDiamond[index].Get();
    }
    if (!wagon) return;
    engine::GameObject* copy = Object().OwnerScene()->Instantiate(wagon->Object(), _wagonsParent.Get());
    Wagon* made = copy->GetComponent<Wagon>();
    if (!made) return;
    // The wagon must be listed: OnWaypointReached ignores unlisted ones, and Update counts this
    // list against the pile's capacity.
    _wagons.emplace_back(made);
    made->AddWaypoint(_wagonDeposit.Get());
}

void MineBehaviour::UnloadByWorker(bool gem) {
    const GameConfig* config = Vantrel::Quarrow::TuningRecord();
    if (!config || !config->WorkerPrefab) return;
    engine::GameObject* copy =
        Object().OwnerScene()->Instantiate(config->WorkerPrefab->Object(), _wagonsParent.Get());
    Worker* worker = copy->GetComponent<Worker>();
    if (!worker) return;
    worker->Upgrade(WorkerType);
    if (gem) {
        worker->DiamondType = RandomGem();
        worker->SetDiamond(true);
    }
    // The one who comes out is one of those inside; the count may dip below 0 for a moment right after an
    // upgrade, until the re-routed miners have gone in.
    --_minerCount;
    // Together with the decrement above this keeps WorkerCount unchanged: 6 inside and 0 listed
    // become 5 and 1. The worker's return through the InnerMine waypoint reverses it.
    _workers.emplace_back(worker);
    worker->Emptied = true;
    worker->SetMining(false);
    // The old route is cleared first, so that the deposit queue is the only errand left.
    worker->ClearWaypoints();
    worker->AddWaypointQueue(_depositQueue);
}

void MineBehaviour::UnloadByMiner(bool gem) {
    // Emptied marks who has already carried a load in this round. With miners A, B and C at the
    // rock, each gets one load in list order; then the marks are cleared and a new round begins.
    // Unset references count as emptied, so that they cannot hold up the round.
    const bool allEmptied = std::all_of(_miners.begin(), _miners.end(),
                                        [](const engine::Ref<Worker>& w) { return !w || w->Emptied; });
    if (allEmptied)
        for (const auto& miner : _miners)
            if (Worker* w = miner.Get()) w->Emptied = false;

    Worker* loader = nullptr;
    for (const auto& miner : _miners)
        if (Worker* w = miner.Get(); w && w->Mining() && !w->Emptied) {
            loader = w;
            break;
        }
    // Everyone listed is away delivering: this load is lost.
    if (!loader) return;

    const Kestrum::GameManager* game = Kestrum::GameManager::Instance();
    // Until the game has recorded a found diamond, each load sent from here is a diamond, whatever
    // the roll in Unload said.
    if (game && !game->GetDiamondFound(OreType::Diamond)) {
        loader->DiamondType = OreType::Diamond;
        loader->SetDiamond(true);
    } else if (gem) {
        loader->DiamondType = RandomGem();
        loader->SetDiamond(true);
    }
    loader->Emptied = true;
    loader->SetMining(false);
    loader->ClearWaypoints();
    loader->AddWaypointQueue(_depositQueue);
    SetStoneCount(_stoneCount - 1);
}

void MineBehaviour::SetStoneCount(int stoneCount) {
    // A count below 1 is ignored, not raised to 1. When one stone is left, UnloadByMiner still
    // sends its load, but the count stays at 1 and listeners hear nothing.
    if (stoneCount < 1) return;
    _stoneCount = stoneCount;
    if (StoneCountUpdate.HasListeners()) StoneCountUpdate.Raise(this, stoneCount);
    UpdateStones();
}

void MineBehaviour::RestoreStoneCount(int stoneCount) {
    SetStoneCount(stoneCount);
}

void MineBehaviour::UpdateStones() {
    // Rounding up keeps a rock visible until its last stone is gone. With 30 stones on 10 rocks
    // each rock stands for 3: 28 stones still show 10 rocks, 27 show 9.
    const float shown = std::ceil(static_cast<float>(_stoneCount) / _stonePerRock);
    for (std::size_t i = 0; i < _stones.size(); ++i)
        Show(_stones[i], static_cast<float>(i) < shown);
}

// Replaces the worker's whole route with the way to its workplace at the current Level, so Level
// must be up to date before the call.
void MineBehaviour::RefreshWaypoints(Worker& worker) {
    worker.ClearWaypoints();
    switch (Level) {
    case 1:
        worker.AddWaypoint(_waypoints);
        break;
    case 2:
        worker.AddWaypoint(_innerWaypoints);
        break;
    case 3:
        worker.AddWaypoint(_innerMine.Get());
        break;
    default:
        break;
    }
}

void MineBehaviour::OnWaypointReached(Waypoint* waypoint, Agent* agent) {
    if (!Active || !waypoint || !agent) return;
    // Agents that are not on this mine's lists are ignored, even when they reach one of its
    // waypoints.
    if (auto* worker = dynamic_cast<Worker*>(agent); worker && Listed(worker)) {
        switch (waypoint->Type()) {
        case WaypointType::Exit:
            worker->SetMining(false);
            worker->AddWaypointQueue(_depositQueue);
            break;
        case WaypointType::Mine:
            worker->SetDiamond(false);
            worker->SetMining(true);
            // A level 1 worker comes back here after each delivery; a second entry would make
            // MiningCount count it twice.
            if (!Contains(_miners, static_cast<const Worker*>(worker))) _miners.emplace_back(worker);
            break;
        case WaypointType::Deposit:
            worker->SetMining(false);
            // A piece brought to a full pile is lost.
            if (OreCollect* area = _oreCollect.Get()) area->AddOre(worker->Ore());
            // The route is chosen by the Level of this moment, so a worker who left before an
            // upgrade returns by the new way.
            RefreshWaypoints(*worker);
            break;
        case WaypointType::InnerMine:
            // The worker becomes a mere number in _minerCount. It leaves both lists before its
            // object is destroyed; it may be in _miners from its time at the rock face, and
            // staying there would count it twice.
            EraseRef(_workers, static_cast<const Worker*>(worker));
            EraseRef(_miners, static_cast<const Worker*>(worker));
            Object().OwnerScene()->Destroy(&worker->Object());
            ++_minerCount;
            break;
        default:
            worker->SetMining(false);
            break;
        }
        return;
    }
    if (auto* wagon = dynamic_cast<Wagon*>(agent); wagon &&
                                                   Contains(_wagons, static_cast<const Wagon*>(wagon)) &&
                                                   waypoint->Type() == WaypointType::Deposit) {
        // The piece is handed over while the wagon still exists. Delisting the wagon then balances
        // the piece in Update's capacity check: 17 pieces and 3 wagons become 18 and 2.
        if (OreCollect* area = _oreCollect.Get()) area->AddOre(wagon->Ore());
        EraseRef(_wagons, static_cast<const Wagon*>(wagon));
        Object().OwnerScene()->Destroy(&wagon->Object());
    }
}

void MineBehaviour::AddWorker(Worker* worker) {
    // The limit includes those inside, not just the listed workers. A worker who does not fit is
    // left untouched, with its old route.
    if (!worker || WorkerCount() >= Capacity) return;
    worker->ClearWaypoints();
    // The worker joins _workers only; it starts to count as a miner when it reaches a Mine or
    // InnerMine waypoint.
    _workers.emplace_back(worker);
    if (Level == 1) {
        worker->AddWaypoint(_waypoints);
    } else {
        worker->AddWaypointQueue(_entranceQueue);
        worker->AddWaypoint(_innerWaypoints);
    }
    worker->Working = true;
}

void MineBehaviour::SetLevel(int level) {
    if (level < 1) return;
    // The capacity and scenery below are chosen by Level, not by the argument, so the base class
    // call comes first.
    TaskBehaviour::SetLevel(level);
    if (Level == 1) {
        Capacity = RockFaceCapacity;
        Show(_rocksParent, true);
        Show(_doorTransform, false);
        Show(_railsTransform, false);
    } else {
        Capacity = OpenCapacity;
        Show(_rocksParent, false);
        Show(_doorTransform, true);
        Show(_railsTransform, Level == MaxLevel());
    }
    UpdateText();
}

void MineBehaviour::UpgradeTaskLevel() {
    if (!Active || Level >= MaxLevel()) return;
    // This must precede the loop, where RefreshWaypoints picks the route by Level. _miners is left
    // as it is, so miners from the rock face still count while they walk in.
    TaskBehaviour::UpgradeTaskLevel();
    // Those carrying ore at this moment drop their errand and go straight in.
    for (const auto& listed : _workers)
        if (Worker* worker = listed.Get()) {
            RefreshWaypoints(*worker);
            worker->SetMining(false);
            worker->Working = true;
        }
}

void MineBehaviour::UpdateText() {
    engine::TextLabel* counter = CounterText.Get();
    if (!counter) return;
    // With 4 workers and a capacity of 6, level 1 shows "4/6"; higher levels show just "4".
    if (Level == 1)
        counter->SetText(std::to_string(WorkerCount()) + "/" + std::to_string(Capacity));
    else
        counter->SetText(std::to_string(WorkerCount()));
}

void MineBehaviour::PlaceWorker(Waypoint* mineWaypoint, Worker* worker) {
    if (!mineWaypoint || !worker) return;
    Waypoint* spot = mineWaypoint;
    // The slot number is the count of workers listed so far, so the first gets slot 0 and the next
    // slot 1. The worker must therefore be added only after this lookup.
    if (const auto* group = dynamic_cast<const SlotWaypoint*>(mineWaypoint))
        spot = group->GetSlot(static_cast<int>(_workers.size()));
    if (!spot) return;
    worker->MoveImmediate(spot);
    worker->AddWaypointImmediate(spot);
    _workers.emplace_back(worker);
    // A restored worker already stands at the rock, so it counts as a miner at once, without
    // waiting for a Mine waypoint.
    _miners.emplace_back(worker);
}

void MineBehaviour::RestoreToState(int upgradeLevel, int workerCount, int waitingCount) {
    // This comes first because it sets Capacity, which limits the workers below, and Level, which
    // decides how they are restored.
    SetLevel(upgradeLevel);
    // Kept before the number is cut down, because KeepRestoredCounts at the end needs the saved
    // value.
    const int savedWorkers = workerCount;
    // More miners than the mine holds would mine at a rate no play can reach.
    if (workerCount > Capacity) {
        engine::Log::Info(Object().Name() + ": saved " + std::to_string(workerCount) +
                          " workers, more than the capacity; restoring " + std::to_string(Capacity));
        workerCount = Capacity;
    }
    if (Level == 1) {
        const GameConfig* config = Vantrel::Quarrow::TuningRecord();
        const Kestrum::GameManager* game = Kestrum::GameManager::Instance();
        engine::GameObject* level = game ? game->LevelTransform() : nullptr;
        Waypoint* spot = _waypoints.empty() ? nullptr : _waypoints.front().Get();
        engine::Scene* scene = Object().OwnerScene();
        for (int i = 0; i < workerCount && i < Capacity && config && config->WorkerPrefab; ++i) {
            engine::GameObject* copy = scene->Instantiate(config->WorkerPrefab->Object(), level);
            Worker* worker = copy->GetComponent<Worker>();
            if (worker) worker->Upgrade(WorkerType);
            // PlaceWorker returns nothing, so an unchanged list size is the sign that it found no
            // spot or got no worker.
            const std::size_t before = _workers.size();
            PlaceWorker(spot, worker);
            // A worker without a spot would stand idle in the level for good.
            if (_workers.size() == before) scene->Destroy(copy);
        }
    } else {
        // Above level 1 the whole crew is restored as being inside, so no worker objects are made.
        _minerCount = workerCount;
    }

    if (OreCollect* area = _oreCollect.Get()) {
        const Wagon* wagon = _wagonPrefab.Get();
        // All waiting pieces come back as the ore of the plain wagon, at levels without wagons
        // too.
        const Ore* piece = wagon ? wagon->Ore() : nullptr;
        int i = 0;
        for (; i < waitingCount && piece && !area->Full(); ++i)
            area->AddOreImmediate(piece);
        // i is the number of pieces placed: 12 saved with room for 10 stops at 10. A missing
        // prefab also ends the loop early, but is not reported as a full area.
        if (i < waitingCount && area->Full())
            engine::Log::Info(Object().Name() + ": saved " + std::to_string(waitingCount) +
                              " waiting pieces, more than the output area holds; restoring " +
                              std::to_string(i));
    }
    // Miners beyond the spots and pieces beyond the places are left out: the next per-frame step corrects
    // both counts.
    KeepRestoredCounts(savedWorkers, waitingCount);
}

void MineBehaviour::RestoreDiamondCount(int taskDiamondCount) {
    OreCollect* area = _oreCollect.Get();
    const GameConfig* config = Vantrel::Quarrow::TuningRecord();
    const auto diamond = static_cast<std::size_t>(OreType::Diamond);
    // Leaving here keeps _diamondsRestored as it was, so if it is still false Start takes its
    // count from the area.
    if (!area || !config || diamond >= config->OrePrefabs.size()) return;
    // Only the number of waiting gems is saved, not their kinds: they come back as diamonds.
    const Ore* piece = config->OrePrefabs[diamond].Get();
    int i = 0;
    for (; i < taskDiamondCount && piece && !area->DiamondFull(); ++i)
        area->AddDiamondImmediate(piece);
    if (i < taskDiamondCount && area->DiamondFull())
        engine::Log::Info(Object().Name() + ": saved " + std::to_string(taskDiamondCount) +
                          " waiting gems, more than the output area holds; restoring " + std::to_string(i));
    // As with the other counts, the next per-frame step corrects the saved number.
    _previousDiamondCount = taskDiamondCount;
    // Tells Start to keep the saved number and Update not to take the difference for a pickup. If
    // 8 were saved and 5 fit, the first active Update raises DiamondCountUpdate with 5, but no
    // DiamondPickup for the missing 3.
    _diamondsRestored = true;
}
