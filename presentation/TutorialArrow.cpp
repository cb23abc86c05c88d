/*
 * Switches the marker's camera, if it has one, starting with it off.
 */
#include "presentation/TutorialArrow.h"

namespace Vantrel::Quarrow {

void TutorialArrow::Awake() {
    ToggleCamera(false);
}

void TutorialArrow::ToggleCamera(bool active) {
    if (engine::VirtualCamera* camera = _camera.Get()) camera->SetEnabled(active);
}

} // namespace Vantrel::Quarrow
