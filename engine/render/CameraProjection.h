#pragma once

#include "engine/render/RenderList.h"

#include <glm/glm.hpp>

#include <optional>

namespace engine {

// World to view: the camera at the origin looking along +z, +x to the right, +y up (left-handed, as
// the world is).
glm::mat4 ViewMatrix(const RenderCamera& camera);

// View to clip space, keeping the handedness: +x right, +y up, depth growing along +z.
glm::mat4 ProjectionMatrix(const RenderCamera& camera, float aspect);

struct ScreenPoint {
    glm::vec2 pixel{0.0f}; // origin bottom left, y up
    float depth = 0.0f;    // distance along the camera's forward axis
};

// Where a world point lands on a viewport of the given pixel size; empty when it is not in front of
// the near plane.
std::optional<ScreenPoint> WorldToScreen(const RenderCamera& camera, glm::vec2 viewport, glm::vec3 world);

struct Ray {
    glm::vec3 origin{0.0f};
    glm::vec3 direction{0.0f, 0.0f, 1.0f}; // unit length
};

// The ray from the camera through a screen pixel, starting on the near plane.
Ray ScreenToWorldRay(const RenderCamera& camera, glm::vec2 viewport, glm::vec2 pixel);

} // namespace engine
