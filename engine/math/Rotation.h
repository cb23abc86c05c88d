#pragma once

// Rotations in the engine's frame: x right, y up, z forward, left-handed. A positive angle about an
// axis turns the way a positive yaw about +y does: +z towards +x. Angles are degrees.

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace engine {

inline const glm::quat kIdentityRotation{1.0f, 0.0f, 0.0f, 0.0f};

// Turn of `degrees` about `axis` (normalised here; a zero axis gives the identity).
glm::quat AngleAxis(float degrees, glm::vec3 axis);

// The rotation that maps +z onto `forward` and keeps +y as close to `up` as it can.
// A zero forward gives the identity. When forward is parallel to up (or up is zero) there is no roll to
// pick, so the result is the shortest turn from +z onto forward: looking straight down is a pure pitch
// of +90 (heading 0), and looking along -z is a half turn about y.
glm::quat LookRotation(glm::vec3 forward, glm::vec3 up = {0.0f, 1.0f, 0.0f});

// The shortest turn that maps direction `from` onto direction `to` (half turn about a perpendicular
// axis, preferring y, when they are opposite).
glm::quat FromToRotation(glm::vec3 from, glm::vec3 to);

// Euler angles in degrees, applied about z, then x, then y: FromEuler(e) = qy * qx * qz.
glm::quat FromEuler(glm::vec3 degrees);
// Each component in [0, 360). Pitches within (-90, 90) read back as given (modulo 360); at a pitch of
// +-90 the roll is folded into the yaw and read as 0.
glm::vec3 ToEuler(glm::quat q);

// Normalised linear blend along the shorter arc; t is clamped to [0, 1].
glm::quat NlerpClamped(glm::quat a, glm::quat b, float t);

// The angle in degrees of the turn between q and r; 0 for rotations closer than float noise.
float Angle(glm::quat q, glm::quat r);

// The rotated axes: +z, +x and +y carried by q.
glm::vec3 Forward(glm::quat q);
glm::vec3 Right(glm::quat q);
glm::vec3 Up(glm::quat q);

} // namespace engine
