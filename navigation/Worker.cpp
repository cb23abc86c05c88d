/*
 * Keeps a worker's look in step with its state. The grade picks the pickaxe, the hand piece and
 * the body material through the index grade - 1, while mining, carrying, sitting and running are
 * written as flags to the models. Waypoints drive much of this: taking one sets carrying, arriving
 * at a seat starts the sit pose, and the wait timer ends it. SetDiamond can swap the hand piece
 * for a gem, and has to run before SetCarrying so that the chosen piece is the one shown.
 */
#include "navigation/Worker.h"

#include "engine/Log.h"
#include "engine/Random.h"
#include "navigation/TuningRecord.h"

#include <string>

namespace Vantrel::Quarrow {

namespace {

// The sit pose ends this long before the wait does, so the stand-up plays out before the worker leaves.
constexpr float kStandUpSeconds = 1.7f;
constexpr glm::vec3 kOutOfSight{0.0f, -1000.0f, 0.0f};
// Subtracted from a gem's kind number to get its slot in _ores, where slots 0 to 2 belong to the
// three miner grades.
constexpr int kFirstGemIndex = 3;

bool Fits(int index, std::size_t size) {
    // The sign is tested before the cast, because -1 turned into size_t would be a huge number.
    return index >= 0 && static_cast<std::size_t>(index) < size;
}

} // namespace

void Worker::Awake() {
    _handOre = _ores.empty() ? engine::Ref<Quarrow::Ore>() : _ores[0];
    SetMining(false);
    if (const GameConfig* config = TuningRecord()) {
        MoveSpeed = config->WorkerWaypointMoveSpeed;
        TurnSpeed = config->WorkerWaypointTurnSpeed;
    }
    // Workers made together must not walk and swing in step.
    for (const auto& model : _models)
        if (engine::Animator* animator = model.Get()) {
            animator->SetFloat("WalkingOffset", engine::Random::Value());
            animator->SetFloat("MiningOffset", engine::Random::Value());
        }
}

void Worker::SetOnModels(const std::string& parameter, bool value) {
    for (const auto& model : _models)
        if (engine::Animator* animator = model.Get()) animator->SetBool(parameter, value);
}

void Worker::Show(const engine::Ref<engine::GameObject>& object, bool shown) {
    if (engine::GameObject* o = object.Get()) o->SetActive(shown);
}

void Worker::SetMining(bool mining) {
    _mining = mining;
    SetOnModels(Mining1, mining);
}

void Worker::SetCarrying(bool carrying) {
    _carrying = carrying;
    SetOnModels(Carry1, carrying);
    if (Quarrow::Ore* piece = Ore()) piece->Object().SetActive(carrying);
    Show(_pickaxesParent, !carrying);
}

void Worker::SetDiamond(bool diamond) {
    // An iron miner has grade 2 and so takes slot 1. A rookie without a gem gives -1, which Fits
    // refuses, so its hand piece stays as it was.
    const int index = diamond ? static_cast<int>(DiamondType) - kFirstGemIndex : static_cast<int>(_state) - 1;
    const bool gem = static_cast<int>(DiamondType) > static_cast<int>(OreType::GoldRef);
    if ((diamond && !gem) || !Fits(index, _ores.size())) {
        // A damaged save can name a kind the hand pieces do not cover; the worker keeps what it holds.
        engine::Log::Error(Object().Name() + ": no hand piece for " +
                           (diamond ? "gem kind " + std::to_string(static_cast<int>(DiamondType))
                                    : "grade " + std::to_string(static_cast<int>(_state))));
        return;
    }
    _diamond = diamond;
    _handOre = _ores[static_cast<std::size_t>(index)];
}

void Worker::SetRunning(bool running) {
    // Asked every frame; the models hold the value already unless it changes (nothing else sets it).
    if (running == _running) return;
    _running = running;
    if (!_models.empty()) SetOnModels(Running1, running);
}

void Worker::Upgrade(WorkerState newState) {
    if (newState == WorkerState::Rookie || _state != WorkerState::Rookie) return;
    const int index = static_cast<int>(newState) - 1;
    const GameConfig* config = TuningRecord();
    // Without tuning data the count is 0, so the range test below fails and the method returns
    // before config is read again.
    const std::size_t materials = config ? config->_workerMaterials.size() : 0;
    if (!Fits(index, _pickaxes.size()) || !Fits(index, _ores.size()) || !Fits(index, materials)) {
        // A damaged save can name a grade past the arrays; the worker stays a rookie.
        engine::Log::Error(Object().Name() + ": no pickaxe, hand piece or material for grade " +
                           std::to_string(static_cast<int>(newState)));
        return;
    }

    // The two bodies are exchanged by position, not by switching objects off, and SetOnModels goes
    // on writing its flags to both.
    if (_models.size() > 0)
        if (engine::Animator* rookie = _models[0].Get()) rookie->Object().SetLocalPosition(kOutOfSight);
    if (_models.size() > 1)
        if (engine::Animator* miner = _models[1].Get()) miner->Object().SetLocalPosition(glm::vec3(0.0f));

    _state = newState;

    for (const auto& pickaxe : _pickaxes)
        Show(pickaxe, false);

    for (std::size_t i = 0; i < _ores.size(); ++i) {
        const bool shown = static_cast<int>(i) + 1 == static_cast<int>(newState);
        if (Quarrow::Ore* piece = _ores[i].Get()) {
            piece->Object().SetActive(shown);
            if (shown) _handOre = _ores[i];
        }
    }

    if (engine::MeshRenderer* renderer = _renderer.Get()) {
        std::vector<engine::Material> list = renderer->GetMaterials();
        // The grade's material goes to slot 1, so the list needs at least two entries before the
        // write.
        if (list.size() < 2) list.resize(2);
        list[1] = config->_workerMaterials[static_cast<std::size_t>(index)];
        renderer->SetMaterials(std::move(list));
    }

    Show(_pickaxes[static_cast<std::size_t>(index)], true);
}

void Worker::SetWaypoint(Waypoint* waypoint) {
    Agent::SetWaypoint(waypoint);
    // No waypoint counts as Move, so clearing it also empties the hands and brings the pickaxes
    // back.
    const WaypointType type = waypoint ? waypoint->Type() : WaypointType::Move;
    SetCarrying(type == WaypointType::Deposit || type == WaypointType::Carry);
}

void Worker::OnWaypointReached() {
    if (Waypoint* current = CurrentWaypoint.Get(); current && current->Type() == WaypointType::Sit)
        SetOnModels(Sitting, true);
    Agent::OnWaypointReached();
}

float Worker::UpdateTimer() {
    // At 1.7 seconds or more the pose holds; below that each call clears the flag, which also
    // covers waits shorter than the stand-up.
    if (WaitTimer < kStandUpSeconds) SetOnModels(Sitting, false);
    return Agent::UpdateTimer();
}

} // namespace Vantrel::Quarrow
