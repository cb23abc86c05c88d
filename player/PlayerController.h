#pragma once

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Reflection.h"
#include "engine/TweenSystem.h"
#include "engine/components/Cameras.h"
#include "engine/components/Rendering.h"
#include "engine/components/Rigidbody.h"

#include <array>
#include <string>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace Vantrel::Quarrow {

// Walks the player's character from the joystick, relative to the camera's view, on its physics body so
// that solid colliders stop it. Keeps the camera's follow point on the character and writes its place and
// heading to the saved state once they have changed enough.
class PlayerController : public engine::Component {
public:
    static inline const std::string Running = "Running";
    static constexpr float PositionChangeTreshold = 0.25f;
    static constexpr float AngleChangeTreshold = 2.0f;
    static constexpr std::array<float, 7> SpeedMultipliers{1.0f, 1.1f, 1.17f, 1.25f, 1.34f, 1.46f, 1.6f};

    // While false the character is held where it is.
    bool Active() const { return _active; }
    void SetActive(bool active) { _active = active; }

    // Top speed and acceleration for a speed level from 1 (levels below 1 count as 1, above 7 as 7).
    void SetSpeed(int speedLevel);
    // A loaded character runs slower, animates slower and goes red in the face; clamped to [0.5, 1].
    void SetThrottle(float throttle);
    // Puts the character at a parent-relative place and heading (Euler degrees), as restored from a save.
    void MoveTo(glm::vec3 position, glm::vec3 rotation);

    float MoveSpeed() const { return _moveSpeed; }
    float CurrentMoveSpeed() const { return _currentMoveSpeed; }
    float Acceleration() const { return _acceleration; }
    float RotationSpeed() const { return _rotationSpeed; }
    float Throttle() const { return _throttle; }
    glm::vec3 MovementVector() const { return _movementVector; }

    void Awake() override;
    void FixedUpdate() override;

    static void Reflect(engine::TypeBuilder<PlayerController>& t) {
        t.Field("_animator", &PlayerController::_animator)
            .Field("_outlineAnimator", &PlayerController::_outlineAnimator);
    }

private:
    void SetRunning(bool running);

    engine::Ref<engine::Animator> _animator;
    engine::Ref<engine::Animator> _outlineAnimator;
    bool _active = true;
    engine::Ref<engine::GameObject> _follower;
    glm::vec3 _movementVector{0.0f};
    float _moveSpeed = 0.0f;
    float _rotationSpeed = 0.0f;
    float _currentMoveSpeed = 0.0f;
    float _acceleration = 0.0f;
    float _throttle = 1.0f;
    glm::vec3 _previousPosition{0.0f};
    glm::quat _previousRotation{1.0f, 0.0f, 0.0f, 0.0f};
    bool _finished = false;
    engine::Ref<engine::Rigidbody> _rb;
    engine::Ref<engine::MeshRenderer> _renderer;
    engine::Tween _colorTween;
    glm::vec4 _faceColor{1.0f};
    engine::Ref<engine::Camera> _camera;
};

} // namespace Vantrel::Quarrow
