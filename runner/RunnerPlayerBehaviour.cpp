/*
 * Decides how a run ends and measures how far it got along z. Update watches for the finish line
 * and OnTriggerEnter for obstacles; both lead to Finish, which records the outcome, then tells the
 * controller and the game manager. Progress reads the same recorded values afterwards.
 */
#include "runner/RunnerPlayerBehaviour.h"

#include "core/GameManager.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/components/Collider.h"
#include "runner/ICollectible.h"
#include "runner/IObstacle.h"
#include "runner/RunnerPlayerController.h"

#include <algorithm>

namespace Kestrum::Runner {

void RunnerPlayerBehaviour::Start() {
    // The coordinate is static and outlives this object, so it is set here to replace a value left
    // by an earlier run.
    ZCoordinate = Object().Position().z;
    _startZ = ZCoordinate;
    _controller.Reset(GetComponent<RunnerPlayerController>());
    engine::Scene* scene = Object().OwnerScene();
    _finish.Reset(scene ? scene->FindWithTag("Finish") : nullptr);
    // The run goes on without one; it can then only end at an obstacle.
    if (!_finish) engine::Log::Error("No finish line found in level!");
}

void RunnerPlayerBehaviour::Update() {
    if (_finished) return;
    ZCoordinate = Object().Position().z;
    const engine::GameObject* finish = _finish.Get();
    // The comparison is strict: standing exactly on the line does not end the run.
    if (finish && ZCoordinate > finish->Position().z) Finish(true);
}

void RunnerPlayerBehaviour::OnTriggerEnter(engine::Collider& other) {
    const engine::GameObject& body = other.Object();
    // An obstacle wins over a collectible on the same object: the run fails and nothing is picked up.
    if (body.GetComponent<IObstacle>()) {
        Finish(false);
        return;
    }
    if (ICollectible* collectible = body.GetComponent<ICollectible>()) collectible->Pickup();
}

float RunnerPlayerBehaviour::Progress() const {
    const engine::GameObject* finish = _finish.Get();
    if (!finish) return 0.0f;
    // Success counts as the whole way even where the length below is not positive, as with a start
    // already past the line.
    if (_succeeded) return 1.0f;
    const float length = finish->Position().z - _startZ;
    if (length <= 0.0f) return 0.0f;
    const float z = _finished ? _endZ : Object().Position().z;
    // With the start at 2 and the finish at 102, a runner at 52 gives 50 / 100 = 0.5. The clamp
    // holds a runner behind the start at 0.
    return std::clamp((z - _startZ) / length, 0.0f, 1.0f);
}

void RunnerPlayerBehaviour::OnDestroy() {
    StopAllRoutines();
}

void RunnerPlayerBehaviour::Finish(bool success) {
    // The first outcome stands. The flag is set before the calls below, so an obstacle touched
    // later, or a call back into here, changes nothing.
    if (_finished) return;
    _finished = true;
    _succeeded = success;
    _endZ = Object().Position().z;
    if (RunnerPlayerController* controller = _controller.Get()) controller->OnFinish();
    StopAllRoutines();
    if (GameManager* game = GameManager::Instance()) game->FinishGame(success);
}

} // namespace Kestrum::Runner
