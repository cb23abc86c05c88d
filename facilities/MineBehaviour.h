#pragma once

#include "engine/Event.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Reflection.h"
#include "facilities/OreCollect.h"
#include "facilities/TaskBehaviour.h"
#include "navigation/Wagon.h"
#include "navigation/Waypoint.h"
#include "navigation/Worker.h"

#include <vector>

// A facility that turns miners into ore. Progress grows with the crew (miners past 24 add less and less,
// and the top level mines half as fast again); each time it passes the unload amount one load leaves for
// the output area, carried by a miner at level 1, by a worker coming out of the mine at level 2 and by a
// wagon at level 3. A load may be a gem; at level 1 every load is a diamond until the first diamond has
// been found. Level 1 also wears the stone down, shown as rocks.
class MineBehaviour : public Vantrel::Quarrow::TaskBehaviour {
public:
    // Shared by all mines; the pointers are valid only during the call.
    static inline engine::Event<MineBehaviour*, int> StoneCountUpdate;
    static inline engine::Event<MineBehaviour*, int> DiamondCountUpdate;
    // A gem was taken from the output area; raised before DiamondCountUpdate.
    static inline engine::Event<MineBehaviour*> DiamondPickup;

    // Up to this many miners each add their full speed.
    static constexpr int FullSpeedMiners = 24;
    static constexpr float MinerFalloff = 0.6f;
    static constexpr float MaxLevelFactor = 1.5f;
    static constexpr int RockFaceCapacity = 5;
    static constexpr int OpenCapacity = 9999;

    int WorkerCount() const override;
    // Ore pieces waiting in the output area; gems do not count.
    int WaitingCount() const override;
    // Ore pieces taken from the output area; gems have their own watch.
    int PickupCount() const override;
    int MiningCount() const;
    int StoneCount() const { return _stoneCount; }
    bool WagonsFull() const;
    // Miners that the mining progress counts, after the falloff past FullSpeedMiners.
    static float EffectiveMiners(int miners);

    void PlaceWorker(Vantrel::Quarrow::Waypoint* mineWaypoint, Vantrel::Quarrow::Worker* worker);
    void RestoreStoneCount(int stoneCount);
    void RestoreDiamondCount(int taskDiamondCount);

    void AddWorker(Vantrel::Quarrow::Worker* worker) override;
    void OnWaypointReached(Vantrel::Quarrow::Waypoint* waypoint, Vantrel::Quarrow::Agent* agent) override;
    void SetLevel(int level) override;
    void UpgradeTaskLevel() override;
    void RestoreToState(int upgradeLevel, int workerCount, int waitingCount) override;
    void UpdateText() override;

    // Read-only views for the level object and tests.
    Vantrel::Quarrow::OreCollect* OreCollectArea() const { return _oreCollect.Get(); }
    const std::vector<engine::Ref<Vantrel::Quarrow::Worker>>& Miners() const { return _miners; }
    const std::vector<engine::Ref<Vantrel::Quarrow::Wagon>>& Wagons() const { return _wagons; }
    int MinerCount() const { return _minerCount; }
    float MineAmount() const { return _mineAmount; }
    float UnloadAmount() const { return _unloadAmount; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    static void Reflect(engine::TypeBuilder<MineBehaviour>& t);

private:
    void RefreshWaypoints(Vantrel::Quarrow::Worker& worker);
    void Unload();
    void UnloadByWagon(bool gem);
    void UnloadByWorker(bool gem);
    void UnloadByMiner(bool gem);
    void SetStoneCount(int stoneCount);
    void UpdateStones();
    bool Listed(const Vantrel::Quarrow::Worker* worker) const;

    std::vector<engine::Ref<Vantrel::Quarrow::Waypoint>> _innerWaypoints;
    std::vector<engine::Ref<Vantrel::Quarrow::Waypoint>> _wagonQueue;
    std::vector<engine::Ref<Vantrel::Quarrow::Waypoint>> _depositQueue;
    engine::Ref<Vantrel::Quarrow::Waypoint> _wagonDeposit;
    engine::Ref<Vantrel::Quarrow::Waypoint> _innerMine;
    engine::Ref<Vantrel::Quarrow::Waypoint> _exitWaypoint;
    engine::Ref<Vantrel::Quarrow::Wagon> _wagonPrefab;
    std::vector<engine::Ref<Vantrel::Quarrow::Wagon>> _wagonPrefabsDiamond;
    engine::Ref<engine::GameObject> _wagonsParent;
    engine::Ref<engine::GameObject> _rocksParent;
    engine::Ref<engine::GameObject> _doorTransform;
    engine::Ref<engine::GameObject> _railsTransform;
    float _unloadAmount = 50.0f;
    engine::Ref<Vantrel::Quarrow::OreCollect> _oreCollect;
    engine::Ref<engine::GameObject> _boulder;
    std::vector<engine::Ref<engine::GameObject>> _stones;
    std::vector<engine::Ref<Vantrel::Quarrow::Worker>> _miners;
    std::vector<engine::Ref<Vantrel::Quarrow::Wagon>> _wagons;
    float _mineAmount = 0.0f;
    int _minerCount = 0;
    std::vector<engine::Ref<Vantrel::Quarrow::Waypoint>> _currentWaypoints;
    int _previousDiamondCount = 0;
    int _previousDiamondsTaken = 0;
    // Set by the restore of the gems: _previousDiamondCount holds the saved number until the next step.
    bool _diamondsRestored = false;
    float _stonePerRock = 0.0f;
    int _stoneCount = 0;
};
