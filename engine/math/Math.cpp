/*
 * Implements the stateless scalar and vector helpers. The clamping Lerps limit t first and then
 * use the same a + (b - a) * t form as LerpUnclamped.
 */
#include "engine/math/Math.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

namespace engine {

float Clamp01(float value) {
    return std::clamp(value, 0.0f, 1.0f);
}

float Lerp(float a, float b, float t) {
    return LerpUnclamped(a, b, Clamp01(t));
}

glm::vec2 Lerp(glm::vec2 a, glm::vec2 b, float t) {
    return a + (b - a) * Clamp01(t);
}

glm::vec3 Lerp(glm::vec3 a, glm::vec3 b, float t) {
    return a + (b - a) * Clamp01(t);
}

float LerpUnclamped(float a, float b, float t) {
    return a + (b - a) * t;
}

float MoveTowards(float current, float target, float maxDelta) {
    const float diff = target - current;
    if (std::abs(diff) <= maxDelta) return target;
    return current + (diff > 0.0f ? maxDelta : -maxDelta);
}

glm::vec3 MoveTowards(glm::vec3 current, glm::vec3 target, float maxDelta) {
    const glm::vec3 diff = target - current;
    const float distance = glm::length(diff);
    // Zero distance is tested by itself because a negative maxDelta skips the reach test, and the
    // division below would then give NaN.
    if (distance == 0.0f || (maxDelta >= 0.0f && distance <= maxDelta)) return target;
    return current + diff / distance * maxDelta;
}

glm::vec2 SafeNormalize(glm::vec2 v, float eps) {
    const float length = glm::length(v);
    return length <= eps ? glm::vec2(0.0f) : v / length;
}

glm::vec3 SafeNormalize(glm::vec3 v, float eps) {
    const float length = glm::length(v);
    return length <= eps ? glm::vec3(0.0f) : v / length;
}

float WrapDegrees(float degrees) {
    // fmod keeps the sign of its input, so -450 gives -90 and the next line lifts it to 270.
    float wrapped = std::fmod(degrees, 360.0f);
    if (wrapped < 0.0f) wrapped += 360.0f;
    // A tiny negative input rounds up to exactly 360 in float.
    if (wrapped >= 360.0f) wrapped = 0.0f;
    return wrapped;
}

} // namespace engine
