/*
 * Keeps the view still during loading and hands it to the player camera afterwards. Awake stores
 * the player camera's damping before clearing it, and the LevelLoaded handler writes the stored
 * values back.
 */
#include "presentation/CameraController.h"

#include "core/GameManager.h"

void CameraController::Reflect(engine::TypeBuilder<CameraController>& t) {
    t.Field("_playerFollower", &CameraController::_playerFollower)
        .Field("_playerCam", &CameraController::_playerCam)
        .Field("_endgameCam", &CameraController::_endgameCam);
}

void CameraController::Awake() {
    if (Kestrum::GameManager* game = Kestrum::GameManager::Instance())
        _blendDuration = game->Config().TutorialCameraBlendTime;
    if (engine::Camera* main = engine::Camera::Main())
        _mainCamera.Reset(main->Object().GetComponent<engine::CameraBrain>());
    if (engine::VirtualCamera* cam = _endgameCam.Get()) cam->SetEnabled(false);
    if (engine::VirtualCamera* cam = _playerCam.Get()) {
        cam->SetEnabled(false);
        // Each damping value must be copied before it is zeroed, or OnLevelLoaded would restore
        // zeros.
        _dampingT = cam->FollowDamping;
        cam->FollowDamping = glm::vec3(0.0f);
        _dampingC = {cam->AimHorizontalDamping, cam->AimVerticalDamping};
        cam->AimHorizontalDamping = 0.0f;
        cam->AimVerticalDamping = 0.0f;
    }
    Kestrum::GameManager::LevelLoaded.Add(this, &CameraController::OnLevelLoaded);
}

void CameraController::OnDestroy() {
    // Pairs with the Add in Awake, so the static event does not keep calling a destroyed object.
    Kestrum::GameManager::LevelLoaded.Remove(this, &CameraController::OnLevelLoaded);
}

void CameraController::ActivateEndgameCamera() {
    // Leaves the player camera enabled, so from here on both virtual cameras can be on.
    if (engine::VirtualCamera* cam = _endgameCam.Get()) cam->SetEnabled(true);
}

void CameraController::OnLevelLoaded() {
    if (engine::CameraBrain* brain = _mainCamera.Get()) brain->DefaultBlend = _blendDuration;
    if (engine::VirtualCamera* cam = _playerCam.Get()) {
        // The damping is back in place before the camera is switched on.
        cam->FollowDamping = _dampingT;
        cam->AimHorizontalDamping = _dampingC.x;
        cam->AimVerticalDamping = _dampingC.y;
        cam->SetEnabled(true);
    }
}
