#pragma once

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Reflection.h"

namespace engine {
class Collider;
class GameObject;
} // namespace engine

namespace Kestrum::Runner {

class RunnerPlayerController;

// The runner's end of a run: success once it is past the finish line (the object tagged "Finish"), failure
// when it touches an obstacle. Either way the game manager's end-of-level sequence takes over, once per run.
// Touching a collectible picks it up.
class RunnerPlayerBehaviour : public engine::Component {
public:
    // The runner's world depth, kept up to date while the run lasts for other objects to read.
    static inline float ZCoordinate = 0.0f;

    bool Finished() const { return _finished; }
    // Addition, for the end screen and for players that read the outcome: whether the run ended past the
    // finish line, and the share of the way from the start to the finish line covered when it ended (or so
    // far), from 0 to 1; 0 without a finish line.
    bool Succeeded() const { return _succeeded; }
    float Progress() const;

    void Start() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnDestroy() override;

    static void Reflect(engine::TypeBuilder<RunnerPlayerBehaviour>&) {}

private:
    void Finish(bool success);

    engine::Ref<engine::GameObject> _finish;
    engine::Ref<RunnerPlayerController> _controller;
    bool _finished = false;
    bool _succeeded = false;
    float _startZ = 0.0f;
    float _endZ = 0.0f;
};

} // namespace Kestrum::Runner
