/*
 * Blends two colours by a weight and replaces a colour's alpha, leaving both inputs unchanged.
 */
#include "engine/math/Color.h"

#include "engine/math/Math.h"

namespace engine {

glm::vec4 LerpColor(glm::vec4 a, glm::vec4 b, float t) {
    return a + (b - a) * Clamp01(t);
}

glm::vec4 WithAlpha(glm::vec4 color, float alpha) {
    return {color.x, color.y, color.z, alpha};
}

} // namespace engine
