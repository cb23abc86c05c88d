/*
 * Reports the game object's own place and facing, and keeps the single hold: occupying a held
 * waypoint or freeing an unheld one changes nothing.
 */
#include "navigation/Waypoint.h"

namespace Vantrel::Quarrow {

glm::vec3 Waypoint::Position() const {
    return Object().Position();
}

glm::vec3 Waypoint::EulerAngles() const {
    return Object().EulerAngles();
}

glm::quat Waypoint::Rotation() const {
    return Object().Rotation();
}

Waypoint* Waypoint::Occupy() {
    if (_occupied) return nullptr;
    _occupied = true;
    return this;
}

Waypoint* Waypoint::Free() {
    if (!_occupied) return nullptr;
    _occupied = false;
    return this;
}

} // namespace Vantrel::Quarrow
