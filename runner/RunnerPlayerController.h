#pragma once

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Reflection.h"
#include "engine/TweenSystem.h"

#include <glm/glm.hpp>

namespace engine {
class GameObject;
} // namespace engine

namespace Kestrum::Runner {

class RunnerPlayerBehaviour;

// Runs the runner forward along +z while the screen is held and steers it sideways by dragging. The track's
// centre line is x = 0; the camera's follow point stays on it, level with the runner.
class RunnerPlayerController : public engine::Component {
public:
    static constexpr float StaggerDuration = 0.5f;

    bool Active() const { return _active; }
    void SetActive(bool active) { _active = active; }
    // Addition, for players and tests that read the track: the half-width the steering target keeps to.
    float ClampX() const { return _clampX; }

    // Stands the runner still for StaggerDuration.
    void Stagger();
    // Stops the controller and slides the runner back to the centre line.
    void OnFinish();

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    static void Reflect(engine::TypeBuilder<RunnerPlayerController>& t);

private:
    void OnPressed(glm::vec3 position);
    void OnReleased(glm::vec3 position);
    void OnMoved(glm::vec3 position, glm::vec3 joystick);
    void TweenMoveSpeed(float to);

    float _moveSpeed = 2.0f;
    // Change of the steering target per unit of deflection, per input event (not per second).
    float _steerSpeed = 5.0f;
    // Share of the gap to the steering target closed per second.
    float _responsiveness = 10.0f;
    float _clampX = 3.0f;
    engine::Ref<engine::GameObject> _playerFollower;
    bool _active = false;
    float _currentMoveSpeed = 0.0f;
    engine::Tween _moveSpeedTween;
    float _offsetX = 0.0f;
    engine::Ref<RunnerPlayerBehaviour> _player;
    float _staggerTimer = 0.0f;
    bool _subscribed = false;
};

} // namespace Kestrum::Runner
