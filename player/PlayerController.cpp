/*
 * Moves the character on its physics body once per fixed step, using the joystick, the camera's
 * view and the limits set by the other methods. Awake reads the configured speeds and the untinted
 * face colour; SetSpeed, SetThrottle and MoveTo then change what the next FixedUpdate starts from.
 * Each step eases the current speed, turns and moves the body, then passes its position to the
 * camera's follow point and, past the thresholds, to the game manager for saving.
 */
#include "player/PlayerController.h"

#include "core/GameManager.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/math/Math.h"
#include "player/InputController.h"
#include "presentation/CameraController.h"

#include <algorithm>
#include <cmath>

namespace Vantrel::Quarrow {

namespace {
// A camera axis laid flat on the ground; the zero vector when the camera looks straight along it.
glm::vec3 Flat(glm::vec3 axis) {
    // Height is dropped before normalizing, so a steeply pitched camera still gives a full-length
    // ground axis and its tilt does not slow the walk.
    axis.y = 0.0f;
    return engine::SafeNormalize(axis, 0.00001f);
}
} // namespace

void PlayerController::Awake() {
    if (Kestrum::GameManager* game = Kestrum::GameManager::Instance()) {
        const GameConfig& config = game->Config();
        _moveSpeed = config.PlayerMoveSpeed;
        _rotationSpeed = config.PlayerRotationSpeed;
        _acceleration = config.PlayerAcceleration;
    }
    if (CameraController* rig = CameraController::Instance()) _follower.Reset(rig->PlayerFollower());
    if (engine::GameObject* follower = _follower.Get()) follower->SetPosition(Object().Position());
    _previousPosition = Object().Position();
    _previousRotation = Object().Rotation();
    _rb.Reset(GetComponent<engine::Rigidbody>());
    _renderer.Reset(Object().GetComponentInChildren<engine::MeshRenderer>(true));
    // Kept before any tint is applied: SetThrottle works out its reddened colour from this value,
    // so repeated calls do not add up.
    if (engine::MeshRenderer* renderer = _renderer.Get()) _faceColor = renderer->GetMaterial(0).color;
    _active = true;
    _camera.Reset(engine::Camera::Main());
}

// Scales the configured values, not the current ones, so calling it again does not compound. Level
// 3 picks index 2, which makes both speed and acceleration 1.17 times the configured ones. Without
// a game manager both become zero and the character cannot walk.
void PlayerController::SetSpeed(int speedLevel) {
    const int last = static_cast<int>(SpeedMultipliers.size()) - 1;
    const int index = std::min(speedLevel >= 2 ? speedLevel - 1 : 0, last);
    const float m = SpeedMultipliers[static_cast<std::size_t>(index)];
    const GameConfig* config = nullptr;
    if (Kestrum::GameManager* game = Kestrum::GameManager::Instance()) config = &game->Config();
    _moveSpeed = m * (config ? config->PlayerMoveSpeed : 0.0f);
    _acceleration = m * (config ? config->PlayerAcceleration : 0.0f);
}

void PlayerController::SetThrottle(float throttle) {
    _throttle = std::clamp(throttle, 0.5f, 1.0f);
    for (const auto& animator : {_animator, _outlineAnimator})
        if (engine::Animator* a = animator.Get()) a->SetSpeed(_throttle);
    // An earlier tween still running would write the same material colour as the new one.
    _colorTween.Kill();
    engine::MeshRenderer* renderer = _renderer.Get();
    engine::Scene* scene = Object().OwnerScene();
    if (!renderer || !scene) return;
    // From the argument before its clamping, so a throttle below 0.5 reddens further.
    const float k = std::clamp((1.0f - throttle) * 0.9f, 0.0f, 1.0f);
    // Only green and blue are lowered. A throttle of 0.8 takes 0.18 off each; 0.3 takes 0.63,
    // although the walking throttle stops at 0.5.
    const glm::vec4 target{_faceColor.x, _faceColor.y - k, _faceColor.z - k, 1.0f};
    // The tween runs on after this call, so its callbacks hold a Ref and test it each time instead
    // of keeping a bare pointer to the renderer.
    const engine::Ref<engine::MeshRenderer> face(renderer);
    _colorTween = scene->Tweens().Color(
        &renderer->Object(), [face] { return face ? face->GetMaterial(0).color : glm::vec4(1.0f); },
        [face](glm::vec4 c) {
            if (face) face->GetMaterial(0).color = c;
        },
        target, 0.25f);
}

void PlayerController::MoveTo(glm::vec3 position, glm::vec3 rotation) {
    Object().SetLocalPosition(position);
    Object().SetLocalRotation(engine::FromEuler(rotation));
    // The follow point moves along at once, so it does not wait at the old place for the next
    // FixedUpdate.
    if (engine::GameObject* follower = _follower.Get()) {
        const engine::Rigidbody* rb = _rb.Get();
        follower->SetPosition(rb ? rb->Position() : Object().Position());
    }
}

void PlayerController::SetRunning(bool running) {
    for (const auto& animator : {_animator, _outlineAnimator})
        if (engine::Animator* a = animator.Get()) a->SetBool(Running, running);
}

void PlayerController::FixedUpdate() {
    // A held character is set to idle before leaving, or its running animation would go on in
    // place.
    if (!_active || _finished) {
        SetRunning(false);
        return;
    }
    engine::Rigidbody* rb = _rb.Get();
    if (!rb) return;
    if (!_camera) _camera.Reset(engine::Camera::Main());
    const engine::Camera* camera = _camera.Get();
    const glm::vec3 f = camera ? Flat(camera->Object().Forward()) : glm::vec3(0.0f, 0.0f, 1.0f);
    const glm::vec3 r = camera ? Flat(camera->Object().Right()) : glm::vec3(1.0f, 0.0f, 0.0f);

    const glm::vec2 stick = Kestrum::InputController::Joystick();
    glm::vec3 m = r * stick.x + f * stick.y;
    const float squared = glm::dot(m, m);
    // Only vectors longer than 1 are shortened: a full diagonal (1, 1) is no faster than straight
    // ahead, while a half push keeps its length of 0.5 and aims for half speed.
    if (squared > 1.0f) m /= std::sqrt(squared);
    _movementVector = m;

    const float dt = engine::Time::DeltaTime();
    const float length = glm::length(m);
    // Closes a share of the gap to the target speed: acceleration 5 with a step of 0.02 s closes a
    // tenth of it. The clamp to 1 keeps a long step from overshooting.
    _currentMoveSpeed +=
        (_moveSpeed * _throttle * length - _currentMoveSpeed) * std::clamp(_acceleration * dt, 0.0f, 1.0f);

    // A zero vector has no heading to look along. With the stick released the body is not moved,
    // even while the eased speed is still falling.
    if (length > 0.0f) {
        const glm::quat look = engine::LookRotation(m, {0.0f, 1.0f, 0.0f});
        rb->SetRotation(engine::NlerpClamped(Object().Rotation(), look, _rotationSpeed * _throttle * dt));
        // Moves along the character's own forward axis, not the stick's direction, so a turn bends
        // the path.
        rb->MovePosition(rb->Position() + Object().Forward() * _currentMoveSpeed * dt);
    }

    SetRunning(_currentMoveSpeed > _moveSpeed * 0.2f);

    const glm::vec3 position = rb->Position();
    if (engine::GameObject* follower = _follower.Get()) follower->SetPosition(position);

    Kestrum::GameManager* game = Kestrum::GameManager::Instance();
    if (glm::distance(_previousPosition, position) > PositionChangeTreshold) {
        _previousPosition = Object().LocalPosition();
        if (game) game->SavePlayerPosition(_previousPosition);
    }
    if (engine::Angle(_previousRotation, rb->Rotation()) > AngleChangeTreshold) {
        _previousRotation = Object().LocalRotation();
        if (game) game->SavePlayerRotation(engine::ToEuler(_previousRotation));
    }
}

} // namespace Vantrel::Quarrow
