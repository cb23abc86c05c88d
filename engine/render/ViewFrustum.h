#pragma once

#include "engine/render/RenderList.h"

#include <glm/glm.hpp>

#include <array>

namespace engine {

// The six planes of a camera's view, for leaving out what cannot be seen before it is drawn.
class ViewFrustum {
public:
    ViewFrustum(const RenderCamera& camera, float aspect);
    // False only when the sphere lies wholly outside one of the planes.
    bool Sees(glm::vec3 centre, float radius) const;

private:
    std::array<glm::vec4, 6> planes_{}; // inside where dot(plane.xyz, p) + plane.w >= 0
};

// A sphere holding a unit primitive drawn with this model matrix (every primitive fits within
// 1.12 of its origin, the corners of the cylinder and the capsule).
float PrimitiveBoundingRadius(const glm::mat4& model);

} // namespace engine
