#include "player/PlayerController.h"

namespace Vantrel::Quarrow {

void PlayerController::SetSpeed(int) {}
void PlayerController::SetThrottle(float) {}
void PlayerController::MoveTo(glm::vec3, glm::vec3) {}
void PlayerController::Awake() {}
void PlayerController::FixedUpdate() {}
void PlayerController::SetRunning(bool) {}

} // namespace Vantrel::Quarrow
