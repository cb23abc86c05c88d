#pragma once

// Scalar and vector helpers shared by the engine and the game. Including this header brings in the
// whole maths layer: rotations, the ground plane, easing curves and colours.

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace engine {

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDegToRad = kPi / 180.0f;
// The rounded factor the game's angle readings are defined with.
inline constexpr float kRadToDeg = 57.29578f;

float Clamp01(float value);

// Interpolations clamp t to [0, 1], so a timer that overshoots never overshoots the value.
float Lerp(float a, float b, float t);
glm::vec2 Lerp(glm::vec2 a, glm::vec2 b, float t);
glm::vec3 Lerp(glm::vec3 a, glm::vec3 b, float t);
float LerpUnclamped(float a, float b, float t);

// Moves current towards target by at most maxDelta and lands exactly on target when it is within reach.
// A negative maxDelta moves away from target.
float MoveTowards(float current, float target, float maxDelta);
glm::vec3 MoveTowards(glm::vec3 current, glm::vec3 target, float maxDelta);

// The unit vector along v, or the zero vector when v is not longer than eps (no NaN from a zero input).
glm::vec2 SafeNormalize(glm::vec2 v, float eps = 1e-5f);
glm::vec3 SafeNormalize(glm::vec3 v, float eps = 1e-5f);

// An angle in degrees brought into [0, 360).
float WrapDegrees(float degrees);

} // namespace engine

#include "engine/math/Color.h"
#include "engine/math/Ease.h"
#include "engine/math/GroundPlane.h"
#include "engine/math/Rotation.h"
