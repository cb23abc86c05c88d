#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <array>
#include <string>

namespace engine {

// The pose of a humanoid model, computed from its Animator's parameters and drawn as an offset on top of
// the model's own transforms: the game's transforms are never written.
//
// Models are built in data from primitive meshes. The object that carries the Animator is the model's
// root; below it, parts are found by name at any depth:
//   Body        the torso; leans into a pickaxe strike.
//   Head        not posed itself; put it under Body to follow the lean.
//   ArmL, ArmR  arms, turned about their own origin: place the object at the shoulder and hang its mesh
//               below it (towards -y) in a child.
//   LegL, LegR  legs, turned at the hip in the same way.
//   Pickaxe     the tool swung while mining: an object tagged "Pickaxe" or named "Pickaxe" or "Pickaxes",
//               turned about its origin (the hand), pointing up (+y) at rest. Under ArmR it swings with the
//               arm and is not turned again.
// "L" is the model's left, at -x when the model faces +z. Parts turn about their own local x axis. Names
// are not looked for inside the tool (a pickaxe's head is not the model's head) or inside the model of
// another Animator. Missing parts are simply not posed: a model of one capsule still bobs, leans, sits.
// A model's parts stay within about 4 units (at its root's scale) of its root: a model whose root is
// farther than that out of the camera's view is left out of the frame whole.
//
// Parameters (names as the game writes them):
//   "Running" (bool)        bob, forward lean, legs and arms swinging against each other.
//   "Sitting" (bool)        lowered by kSitDrop, legs forward, hands on the lap; overrides running.
//   "Mining" (bool)         both arms and the tool swing a pickaxe: a slow raise, a quick strike.
//   "Carrying" (bool)       both arms raised to hold the load out in front at chest height (put the
//                           carried piece there); the legs still run.
//   "WalkingOffset" (float) and "MiningOffset" (float): fractions of a cycle added to the stride and to the
//                           swing, so that a crowd does not move in step.
// The Animator's phase (seconds times its playback speed) drives both cycles, so a slower playback speed
// slows the stride and the swing alike. Each parameter's share of the pose eases in and out over
// kBlendSeconds of playback.

enum class HumanoidPart { Root, Body, ArmL, ArmR, LegL, LegR, Tool, Count };

inline constexpr float kStrideCyclesPerSecond = 1.6f; // one cycle is two steps
inline constexpr float kSwingCyclesPerSecond = 1.1f;
inline constexpr float kBlendSeconds = 0.15f;
inline constexpr float kRunBob = 0.06f; // model units, at each step
inline constexpr float kRunLeanDegrees = 9.0f;
inline constexpr float kSitDrop = 0.28f; // model units

// Parts by name and tag; Root is never returned (it is the Animator's own object), Count means none.
HumanoidPart PartOf(const std::string& name, const std::string& tag);

// How much of each parameter shows, each in [0, 1].
struct PoseWeights {
    float running = 0.0f;
    float sitting = 0.0f;
    float mining = 0.0f;
    float carrying = 0.0f;
};

// Moves each weight towards its target by elapsed / kBlendSeconds, landing on it.
PoseWeights EaseWeights(PoseWeights current, PoseWeights target, float elapsed);

// An offset on a part's local transform: its position moves by `position` (in its parent's frame) and
// `rotation` is applied after its own rotation (about its own axes).
struct PartOffset {
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

struct HumanoidPose {
    std::array<PartOffset, static_cast<std::size_t>(HumanoidPart::Count)> parts;
    const PartOffset& operator[](HumanoidPart p) const { return parts[static_cast<std::size_t>(p)]; }
    PartOffset& operator[](HumanoidPart p) { return parts[static_cast<std::size_t>(p)]; }
};

// The pose at the given stride and swing cycles (whole numbers of cycles repeat the pose).
HumanoidPose ComputeHumanoidPose(const PoseWeights& weights, float strideCycles, float swingCycles);

} // namespace engine
