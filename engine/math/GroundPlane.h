#pragma once

// The ground plane as the 2D physics sees it: world x is 2D x, world z is 2D y, height is dropped.
// The mapping mirrors the frame (the world is left-handed, the 2D plane counts angles counter-clockwise),
// so a positive yaw is a negative 2D angle.

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace engine {

glm::vec2 ToPlane(glm::vec3 world);
glm::vec3 FromPlane(glm::vec2 plane, float height = 0.0f);

// Yaw in degrees to the 2D angle in radians (positive turns 2D +x towards 2D +y).
float YawToPlaneAngle(float yawDegrees);
// The 2D angle in radians back to a yaw in degrees, in [0, 360).
float PlaneAngleToYaw(float planeRadians);

} // namespace engine
