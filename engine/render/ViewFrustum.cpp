/*
 * Turns a camera into six inward-facing planes and tests spheres against them, with a helper that
 * sizes the sphere from a model matrix.
 */
#include "engine/render/ViewFrustum.h"

#include "engine/render/CameraProjection.h"

#include <algorithm>

namespace engine {

ViewFrustum::ViewFrustum(const RenderCamera& camera, float aspect) {
    // Rows of the view-projection matrix combine into the clip planes (Gribb and Hartmann).
    const glm::mat4 m = ProjectionMatrix(camera, aspect) * ViewMatrix(camera);
    const glm::vec4 row0(m[0][0], m[1][0], m[2][0], m[3][0]);
    const glm::vec4 row1(m[0][1], m[1][1], m[2][1], m[3][1]);
    const glm::vec4 row2(m[0][2], m[1][2], m[2][2], m[3][2]);
    const glm::vec4 row3(m[0][3], m[1][3], m[2][3], m[3][3]);
    planes_ = {row3 + row0, row3 - row0, row3 + row1, row3 - row1, row3 + row2, row3 - row2};
    for (glm::vec4& p : planes_) {
        // Unit normals make the dot product in Sees a distance that can be compared with a radius.
        const float length = glm::length(glm::vec3(p));
        if (length > 0.0f) p /= length;
    }
}

bool ViewFrustum::Sees(glm::vec3 centre, float radius) const {
    for (const glm::vec4& p : planes_)
        if (glm::dot(glm::vec3(p), centre) + p.w < -radius) return false;
    // A sphere near a corner can get here while out of view, which costs only a needless draw.
    return true;
}

float PrimitiveBoundingRadius(const glm::mat4& model) {
    const float sx = glm::length(glm::vec3(model[0]));
    const float sy = glm::length(glm::vec3(model[1]));
    const float sz = glm::length(glm::vec3(model[2]));
    // The largest axis scale covers uneven scaling.
    return 1.12f * std::max({sx, sy, sz});
}

} // namespace engine
