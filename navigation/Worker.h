#pragma once

#include "core/OreType.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Reflection.h"
#include "engine/components/Rendering.h"
#include "core/Ore.h"
#include "navigation/Agent.h"
#include "navigation/WorkerState.h"

#include <string>
#include <vector>

namespace Vantrel::Quarrow {

// An agent with a grade, two body models, a pickaxe per miner grade and the pieces it can hold in its
// hands; its look and its animation parameters follow what it is doing.
class Worker : public Agent {
public:
    // Animation parameter names.
    static inline const std::string Running1 = "Running";
    static inline const std::string Sitting = "Sitting";
    static inline const std::string Mining1 = "Mining";
    static inline const std::string Carry1 = "Carrying";

    // True while a facility owns the worker.
    bool Working = false;
    // The mine's mark for a miner that has delivered in the current round.
    bool Emptied = false;
    // The gem brought out while Diamond is set.
    OreType DiamondType = OreType::Diamond;

    WorkerState State() const { return _state; }
    // The hand piece shown while carrying and delivered at a deposit point.
    Quarrow::Ore* Ore() const { return _handOre.Get(); }

    bool Mining() const { return _mining; }
    void SetMining(bool mining);
    bool Carrying() const { return _carrying; }
    void SetCarrying(bool carrying);
    bool Diamond() const { return _diamond; }
    // Chooses the hand piece (the gem, or the grade's ore); shows nothing until Carrying is written.
    void SetDiamond(bool diamond);

    bool Running() const override { return _running; }
    void SetRunning(bool running) override;

    // Raises a rookie to a miner grade once; anything else is ignored.
    void Upgrade(WorkerState newState);

    void SetWaypoint(Waypoint* waypoint) override;

    void Awake() override;

    static void Reflect(engine::TypeBuilder<Worker>& t) {
        t.Field("_renderer", &Worker::_renderer)
            .Field("_models", &Worker::_models)
            .Field("_pickaxesParent", &Worker::_pickaxesParent)
            .Field("_pickaxes", &Worker::_pickaxes)
            .Field("_ores", &Worker::_ores)
            .Field("_state", &Worker::_state);
    }

protected:
    float UpdateTimer() override;
    void OnWaypointReached() override;

private:
    void SetOnModels(const std::string& parameter, bool value);
    static void Show(const engine::Ref<engine::GameObject>& object, bool shown);

    engine::Ref<engine::MeshRenderer> _renderer;
    std::vector<engine::Ref<engine::Animator>> _models;
    engine::Ref<engine::GameObject> _pickaxesParent;
    std::vector<engine::Ref<engine::GameObject>> _pickaxes;
    std::vector<engine::Ref<Quarrow::Ore>> _ores;
    WorkerState _state = WorkerState::Rookie;
    engine::Ref<Quarrow::Ore> _handOre;
    bool _mining = false;
    bool _carrying = false;
    bool _diamond = false;
};

} // namespace Vantrel::Quarrow
