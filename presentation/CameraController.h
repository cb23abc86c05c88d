#pragma once

#include "core/SingletonBehaviour.h"
#include "engine/GameObject.h"
#include "engine/Reflection.h"
#include "engine/components/Cameras.h"

#include <glm/glm.hpp>

// The camera set-up of the game scene: a player camera that follows a marker, an end-game camera and the
// brain on the main camera. While a level loads both cameras are off and the player camera's damping is
// zero, so that it lands on the player at once; when the level has loaded the damping comes back and the
// player camera takes over.
class CameraController : public Kestrum::SingletonBehaviour<CameraController> {
public:
    engine::GameObject* PlayerFollower() const { return _playerFollower.Get(); }
    float BlendDuration() const { return _blendDuration; }

    void ActivateEndgameCamera();

    void Awake() override;
    void OnDestroy() override;

    static void Reflect(engine::TypeBuilder<CameraController>& t);

private:
    void OnLevelLoaded();

    engine::Ref<engine::GameObject> _playerFollower;
    engine::Ref<engine::VirtualCamera> _playerCam;
    engine::Ref<engine::VirtualCamera> _endgameCam;
    // The player camera carries both the follow damping (per axis) and the aim damping (horizontal,
    // vertical) itself.
    engine::Ref<engine::CameraBrain> _mainCamera;
    float _blendDuration = 0.0f;
    glm::vec3 _dampingT{0.0f};
    glm::vec2 _dampingC{0.0f};
};
