/*
 * Maps positions and headings between world and physics plane; a yaw of -90 becomes about +pi/2
 * and reads back as 270.
 */
#include "engine/math/GroundPlane.h"

#include "engine/math/Math.h"

namespace engine {

glm::vec2 ToPlane(glm::vec3 world) {
    return {world.x, world.z};
}

glm::vec3 FromPlane(glm::vec2 plane, float height) {
    return {plane.x, height, plane.y};
}

float YawToPlaneAngle(float yawDegrees) {
    return -yawDegrees * kDegToRad;
}

float PlaneAngleToYaw(float planeRadians) {
    return WrapDegrees(-planeRadians / kDegToRad);
}

} // namespace engine
