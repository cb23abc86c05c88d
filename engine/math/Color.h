#pragma once

// Colours are linear RGBA in [0, 1], stored as glm::vec4 (x red, y green, z blue, w alpha).

#include <glm/vec4.hpp>

namespace engine {

inline constexpr glm::vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};
inline constexpr glm::vec4 kBlack{0.0f, 0.0f, 0.0f, 1.0f};
inline constexpr glm::vec4 kClear{0.0f, 0.0f, 0.0f, 0.0f};

// Blend of all four channels; t is clamped to [0, 1].
glm::vec4 LerpColor(glm::vec4 a, glm::vec4 b, float t);
glm::vec4 WithAlpha(glm::vec4 color, float alpha);

} // namespace engine
