#include "engine/math/Rotation.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>

#include "engine/math/Math.h"

namespace engine {

namespace {

constexpr glm::vec3 kRight{1.0f, 0.0f, 0.0f};
constexpr glm::vec3 kUp{0.0f, 1.0f, 0.0f};
constexpr glm::vec3 kForward{0.0f, 0.0f, 1.0f};

// Below this the cross product of two unit vectors no longer defines a direction reliably.
constexpr float kParallelEps = 1e-6f;

// ToEuler works in double: near the poles the matrix entries it divides are tiny and float loses them.
constexpr double kPiDouble = 3.14159265358979323846;

float DegreesOf(double radians) {
    return static_cast<float>(radians * 180.0 / kPiDouble);
}

} // namespace

glm::quat AngleAxis(float degrees, glm::vec3 axis) {
    const glm::vec3 unit = SafeNormalize(axis, 0.0f);
    if (unit == glm::vec3(0.0f)) return kIdentityRotation;
    return glm::angleAxis(degrees * kDegToRad, unit);
}

glm::quat FromToRotation(glm::vec3 from, glm::vec3 to) {
    const glm::vec3 f = SafeNormalize(from, 0.0f);
    const glm::vec3 t = SafeNormalize(to, 0.0f);
    if (f == glm::vec3(0.0f) || t == glm::vec3(0.0f)) return kIdentityRotation;
    const float cosine = glm::dot(f, t);
    const glm::vec3 axis = glm::cross(f, t);
    if (cosine < 0.0f && glm::length(axis) < kParallelEps) {
        // The part of y (or of x, for a vertical direction) at right angles to the direction.
        glm::vec3 perpendicular = kUp - glm::dot(kUp, f) * f;
        if (glm::length(perpendicular) < kParallelEps) perpendicular = kRight - glm::dot(kRight, f) * f;
        return glm::angleAxis(kPi, glm::normalize(perpendicular));
    }
    // Half-way quaternion: (1 + cos, sin * axis) normalised is the turn by the full angle.
    return glm::normalize(glm::quat(1.0f + cosine, axis.x, axis.y, axis.z));
}

glm::quat LookRotation(glm::vec3 forward, glm::vec3 up) {
    const glm::vec3 f = SafeNormalize(forward, 0.0f);
    if (f == glm::vec3(0.0f)) return kIdentityRotation;
    const glm::vec3 upUnit = SafeNormalize(up, 0.0f);
    const glm::vec3 side = glm::cross(upUnit, f);
    if (glm::length(side) < kParallelEps) return FromToRotation(kForward, f);
    const glm::vec3 r = glm::normalize(side);
    const glm::vec3 u = glm::cross(f, r);
    return glm::normalize(glm::quat_cast(glm::mat3(r, u, f)));
}

glm::quat FromEuler(glm::vec3 degrees) {
    return AngleAxis(degrees.y, kUp) * AngleAxis(degrees.x, kRight) * AngleAxis(degrees.z, kForward);
}

glm::vec3 ToEuler(glm::quat q) {
    double w = q.w, x = q.x, y = q.y, z = q.z;
    const double norm = std::sqrt(w * w + x * x + y * y + z * z);
    if (norm == 0.0) return glm::vec3(0.0f);
    w /= norm;
    x /= norm;
    y /= norm;
    z /= norm;

    // Rotation matrix entries m<row><col> of qy * qx * qz; -m12 is the sine of the pitch.
    const double sinPitch = std::clamp(2.0 * (w * x - y * z), -1.0, 1.0);
    double pitch = 0.0, yaw = 0.0, roll = 0.0;
    if (std::abs(sinPitch) < 1.0 - 1e-7) {
        pitch = std::asin(sinPitch);
        yaw = std::atan2(2.0 * (x * z + w * y), 1.0 - 2.0 * (x * x + y * y));  // m02, m22
        roll = std::atan2(2.0 * (x * y + w * z), 1.0 - 2.0 * (x * x + z * z)); // m10, m11
    } else {
        // Gimbal lock: yaw and roll turn about the same axis; put it all in the yaw.
        pitch = std::copysign(kPiDouble / 2.0, sinPitch);
        yaw = std::atan2(-2.0 * (x * z - w * y), 1.0 - 2.0 * (y * y + z * z)); // -m20, m00
    }
    return {WrapDegrees(DegreesOf(pitch)), WrapDegrees(DegreesOf(yaw)), WrapDegrees(DegreesOf(roll))};
}

glm::quat NlerpClamped(glm::quat a, glm::quat b, float t) {
    const float s = Clamp01(t);
    if (glm::dot(a, b) < 0.0f) b = -b;
    const glm::quat blend = a * (1.0f - s) + b * s;
    const float length = glm::length(blend);
    if (length == 0.0f) return a;
    return blend / length;
}

float Angle(glm::quat q, glm::quat r) {
    const float d = std::abs(glm::dot(q, r));
    if (d > 0.999999f) return 0.0f;
    return 2.0f * std::acos(std::min(d, 1.0f)) * kRadToDeg;
}

glm::vec3 Forward(glm::quat q) {
    return q * kForward;
}
glm::vec3 Right(glm::quat q) {
    return q * kRight;
}
glm::vec3 Up(glm::quat q) {
    return q * kUp;
}

} // namespace engine
