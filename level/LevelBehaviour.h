#pragma once

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/GameObject.h"
#include "engine/Material.h"
#include "engine/Object.h"
#include "engine/Reflection.h"

#include <set>
#include <string>
#include <utility>
#include <vector>

namespace Vantrel::Quarrow {
class PlayerBehaviour;
class RefineryBehaviour;
class SellBehaviour;
class SpawnBehaviour;
class TaskBehaviour;
class TutorialController;
} // namespace Vantrel::Quarrow
class MineBehaviour;

namespace Kestrum {

// The root component of a level template. The game manager copies it into the scene and waits for
// Loaded, raised on the copy's first frame once the level has been rebuilt from the saved state.
//
// Its lists fix the ids under which progress is saved: a facility's, spawner's or refinery's position in
// its list. While enabled it turns every change the facilities and the player announce into a save, a
// tier rise that opens the next part of the site, or a tutorial step. A level that lacks a player, a
// tutorial or spawners (a runner track) simply skips what it does not have.
class LevelBehaviour : public engine::Component {
public:
    engine::Event<> Loaded;
    // The sky of this level; an empty material keeps the scene's sky.
    engine::Material Skybox;

    int TaskCount() const { return static_cast<int>(_tasks.size()); }

    // Brings the fresh copy into the saved state; run once, on the first frame.
    void RestoreLevel();

    // Read-only views for tools, state dumps and tests.
    const std::vector<engine::Ref<Vantrel::Quarrow::TaskBehaviour>>& Tasks() const { return _tasks; }
    const std::vector<engine::Ref<Vantrel::Quarrow::RefineryBehaviour>>& Refineries() const {
        return _refineries;
    }
    const std::vector<engine::Ref<Vantrel::Quarrow::SellBehaviour>>& SellAreas() const { return _sellAreas; }
    const std::vector<engine::Ref<Vantrel::Quarrow::SpawnBehaviour>>& SpawnAreas() const {
        return _spawnAreas;
    }
    Vantrel::Quarrow::PlayerBehaviour* Player() const;
    Vantrel::Quarrow::TutorialController* Tutorial() const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    // After the routines of the frame, so that a camera shot holds the player from the next physics step on.
    // Also passes tutorial stages whose goal was met in a way that raised none of the events they wait for.
    void LateUpdate() override;

    static void Reflect(engine::TypeBuilder<LevelBehaviour>& t);

private:
    void Subscribe(bool subscribe);

    void OnPlayerCarryLevelUpdate(int level);
    void OnPlayerSpeedLevelUpdate(int level);
    void OnPlayerOreCollected();
    void OnTaskActivated(Vantrel::Quarrow::TaskBehaviour* task);
    void OnWaitingCountUpdate(Vantrel::Quarrow::TaskBehaviour* task, int count);
    void OnWorkerCountUpdate(Vantrel::Quarrow::TaskBehaviour* task, int count);
    void OnTaskLevelUpdate(Vantrel::Quarrow::TaskBehaviour* task, int level);
    void OnTaskWorkerAdd(Vantrel::Quarrow::TaskBehaviour* task);
    void OnTaskWorkerPickup(Vantrel::Quarrow::TaskBehaviour* task);
    void OnStoneCountUpdate(MineBehaviour* mine, int count);
    void OnDiamondCountUpdate(MineBehaviour* mine, int count);
    void OnDiamondPickup(MineBehaviour* mine);
    void OnSpawnCountUpdate(Vantrel::Quarrow::SpawnBehaviour* spawner, int count);
    void OnSpawnLevelUpdate(Vantrel::Quarrow::SpawnBehaviour* spawner, int level);
    void OnSpawnSpeedUpdate(Vantrel::Quarrow::SpawnBehaviour* spawner, int speedLevel);
    void OnSpawnWorkerPickup();
    void OnRefineryActivated(Vantrel::Quarrow::RefineryBehaviour* refinery);
    void OnRefineryOreAdded(Vantrel::Quarrow::RefineryBehaviour* refinery, int count);
    void OnRefineryOreRemoved(Vantrel::Quarrow::RefineryBehaviour* refinery, int count);
    void SaveRefineryOres(const Vantrel::Quarrow::RefineryBehaviour* refinery);
    void OnSell();

    int TaskId(const Vantrel::Quarrow::TaskBehaviour* task) const;
    int SpawnIndex(const Vantrel::Quarrow::SpawnBehaviour* spawner) const;
    int RefineryIndex(const Vantrel::Quarrow::RefineryBehaviour* refinery) const;
    bool TutorialAt(int stage) const;
    void NextTutorialStage();
    // Moves the tutorial past every stage whose goal the site already meets.
    void PassReachedGoals();
    bool GoalReached(int stage) const;

    // Saved values that this level reads lowered to what its parts offer: the keys carry no level number, so
    // the value may be another level's (or a later data version's) real progress. The restore's own
    // write-back of the lowered value is held back; a change in play is written as usual.
    enum class Held { CarryLevel, SpeedLevel, TaskLevel, SpawnLevel, SpawnSpeed };
    int Fit(const std::string& what, int value, int lo, int hi, Held key, int index);
    bool HeldBack(Held key, int index) const;
    std::set<std::pair<Held, int>> _heldBack;

    engine::Ref<engine::GameObject> _startPoint;
    std::vector<engine::Ref<Vantrel::Quarrow::TaskBehaviour>> _tasks;
    std::vector<engine::Ref<Vantrel::Quarrow::RefineryBehaviour>> _refineries;
    std::vector<engine::Ref<Vantrel::Quarrow::SellBehaviour>> _sellAreas;
    std::vector<engine::Ref<Vantrel::Quarrow::SpawnBehaviour>> _spawnAreas;
    engine::Ref<Vantrel::Quarrow::PlayerBehaviour> _player;
    engine::Ref<Vantrel::Quarrow::TutorialController> _tutorial;
    // While the restore runs, the events it raises are not the player's doing and the site is half built:
    // the tutorial waits for it to finish.
    bool _restoring = false;
};

} // namespace Kestrum
