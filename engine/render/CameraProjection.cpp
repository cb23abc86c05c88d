/*
 * Converts between world positions and viewport pixels for a camera. WorldToScreen goes through
 * ViewMatrix and ProjectionMatrix, while ScreenToWorldRay undoes the same projection by hand, so a
 * change to the field of view or vertical shift must be made in both.
 */
#include "engine/render/CameraProjection.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

namespace engine {

glm::mat4 ViewMatrix(const RenderCamera& camera) {
    // The conjugate equals the inverse only for a unit quaternion, hence the normalisation first.
    const glm::mat4 inverseRotation = glm::mat4_cast(glm::conjugate(glm::normalize(camera.rotation)));
    return inverseRotation * glm::translate(glm::mat4(1.0f), -camera.position);
}

glm::mat4 ProjectionMatrix(const RenderCamera& camera, float aspect) {
    // The LH form maps view +z into the screen, so +x stays on the right.
    glm::mat4 m = glm::perspectiveLH_NO(glm::radians(camera.fovDegrees), std::max(aspect, 1e-4f),
                                        camera.nearPlane, camera.farPlane);
    // Clip w is view z, so this adds shiftY to every point's normalised height.
    m[2][1] += camera.shiftY;
    return m;
}

std::optional<ScreenPoint> WorldToScreen(const RenderCamera& camera, glm::vec2 viewport, glm::vec3 world) {
    const glm::vec4 view = ViewMatrix(camera) * glm::vec4(world, 1.0f);
    // Must come before the divide: clip w is view z, which is zero in the camera's own plane and
    // negative behind it.
    if (view.z < camera.nearPlane) return std::nullopt;
    const glm::vec4 clip = ProjectionMatrix(camera, viewport.x / std::max(viewport.y, 1.0f)) * view;
    const glm::vec2 ndc = glm::vec2(clip) / clip.w;
    return ScreenPoint{(ndc * 0.5f + 0.5f) * viewport, view.z};
}

Ray ScreenToWorldRay(const RenderCamera& camera, glm::vec2 viewport, glm::vec2 pixel) {
    const float aspect = viewport.x / std::max(viewport.y, 1.0f);
    const glm::vec2 ndc =
        pixel / glm::max(viewport, glm::vec2(1.0f)) * 2.0f - 1.0f - glm::vec2(0.0f, camera.shiftY);
    const float tanHalf = std::tan(glm::radians(camera.fovDegrees) * 0.5f);
    const glm::vec3 viewDirection =
        glm::normalize(glm::vec3(ndc.x * tanHalf * aspect, ndc.y * tanHalf, 1.0f));
    const glm::quat rotation = glm::normalize(camera.rotation);
    const glm::vec3 direction = rotation * viewDirection;
    // The near plane is a depth, not a length along the ray: with viewDirection.z 0.8 and
    // nearPlane 0.4 the ray starts 0.5 out.
    const float toNear = camera.nearPlane / viewDirection.z;
    return Ray{camera.position + direction * toNear, direction};
}

} // namespace engine
