/*
 * Turns input events into a forward speed and a sideways target, from which Update works out a new
 * position. A press tweens _currentMoveSpeed to _moveSpeed, a release tweens it to 0, and drags
 * shift _offsetX, which x then eases towards. OnFinish makes the controller inactive, so that
 * Update does not overwrite the closing slide.
 */
#include "runner/RunnerPlayerController.h"

#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "player/InputController.h"
#include "presentation/CameraController.h"
#include "presentation/UIController.h"
#include "runner/RunnerPlayerBehaviour.h"

#include <algorithm>

namespace Kestrum::Runner {
namespace {
constexpr float kSpeedChangeSeconds = 0.1f;
constexpr float kSlideSeconds = 0.5f;
} // namespace

void RunnerPlayerController::Reflect(engine::TypeBuilder<RunnerPlayerController>& t) {
    t.Field("_moveSpeed", &RunnerPlayerController::_moveSpeed)
        .Field("_steerSpeed", &RunnerPlayerController::_steerSpeed)
        .Field("_responsiveness", &RunnerPlayerController::_responsiveness)
        .Field("_clampX", &RunnerPlayerController::_clampX);
}

void RunnerPlayerController::Start() {
    _player.Reset(GetComponent<RunnerPlayerBehaviour>());
    if (CameraController* rig = CameraController::Instance()) _playerFollower.Reset(rig->PlayerFollower());
    if (InputController* input = InputController::Instance()) {
        input->Pressed.Add(this, &RunnerPlayerController::OnPressed);
        input->Released.Add(this, &RunnerPlayerController::OnReleased);
        input->Moved.Add(this, &RunnerPlayerController::OnMoved);
        _subscribed = true;
    }
    // Replaces whatever SetActive was given before Start.
    _active = true;
}

void RunnerPlayerController::OnDestroy() {
    _moveSpeedTween.Kill();
    // Only after a subscription: asking for the input controller otherwise could create one while the
    // scene is being torn down.
    if (!_subscribed) return;
    if (InputController* input = InputController::Instance()) {
        input->Pressed.Remove(this, &RunnerPlayerController::OnPressed);
        input->Released.Remove(this, &RunnerPlayerController::OnReleased);
        input->Moved.Remove(this, &RunnerPlayerController::OnMoved);
    }
}

void RunnerPlayerController::OnPressed(glm::vec3 /*position*/) {
    if (UIController* ui = UIController::Instance()) ui->ToggleTutorialPanel(false);
    TweenMoveSpeed(_moveSpeed);
}

void RunnerPlayerController::OnReleased(glm::vec3 /*position*/) {
    TweenMoveSpeed(0.0f);
}

void RunnerPlayerController::OnMoved(glm::vec3 /*position*/, glm::vec3 joystick) {
    // Clamped while it accumulates, so dragging past the edge builds up no excess to undo. With
    // the defaults, a target of 2.5 and a deflection of 0.2 give 3.5, held to 3. _clampX must not
    // be negative, since std::clamp needs its low bound no higher than its high one.
    _offsetX = std::clamp(_offsetX + joystick.x * _steerSpeed, -_clampX, _clampX);
}

void RunnerPlayerController::TweenMoveSpeed(float to) {
    // Without this, a quick press and release would leave two tweens writing the same speed.
    _moveSpeedTween.Kill();
    engine::Scene* scene = Object().OwnerScene();
    if (!scene) return;
    const engine::Ref<RunnerPlayerController> self(this);
    _moveSpeedTween = scene->Tweens().Float(
        &Object(), [self] { return self ? self->_currentMoveSpeed : 0.0f; },
        [self](float speed) {
            if (self) self->_currentMoveSpeed = speed;
        },
        to, kSpeedChangeSeconds);
}

void RunnerPlayerController::Update() {
    if (!_active) return;
    const float dt = engine::Time::DeltaTime();
    // The frame that uses up the timer still returns, so movement resumes on the one after. Only
    // the position is held: input events go on changing the speed and the steering target
    // meanwhile.
    if (_staggerTimer > 0.0f) {
        _staggerTimer -= dt;
        return;
    }
    const glm::vec3 p = Object().Position();
    const float z = p.z + _currentMoveSpeed * dt;
    // Capped at 1 so that a long frame lands on the target instead of passing it. At the default
    // 10, a frame of 0.02 seconds closes 0.2 of the gap, and one of 0.1 seconds or more closes it
    // all.
    const float t = std::clamp(_responsiveness * dt, 0.0f, 1.0f);
    const float x = p.x + (_offsetX - p.x) * t;
    // Written to the transform at once: the runner's volume is a trigger that nothing stops, and a physics
    // move would only land at the next physics step, which does not come every frame.
    Object().SetPosition({x, p.y, z});
    if (engine::GameObject* follower = _playerFollower.Get()) follower->SetPosition({0.0f, p.y, z});
}

void RunnerPlayerController::Stagger() {
    // A second stagger restarts the wait; it does not add to it.
    _staggerTimer = StaggerDuration;
}

void RunnerPlayerController::OnFinish() {
    _active = false;
    engine::Scene* scene = Object().OwnerScene();
    if (!scene) return;
    const glm::vec3 p = Object().Position();
    // The goal keeps the y and z of this moment, so the runner slides sideways only.
    scene->Tweens().Move(Object(), {0.0f, p.y, p.z}, kSlideSeconds);
}

} // namespace Kestrum::Runner
