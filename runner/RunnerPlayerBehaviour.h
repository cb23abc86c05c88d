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
};

} // namespace Kestrum::Runner
