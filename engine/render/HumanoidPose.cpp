/*
 * Works out a humanoid's pose, as rotations per part and a shift of the root, from four blend
 * weights and two cycle counts. EaseWeights moves the weights a step at a time and
 * ComputeHumanoidPose turns them into angles. Nothing is kept between calls, so the caller holds
 * the weights and the cycles. PartOf maps object names to the parts that index the pose.
 */
#include "engine/render/HumanoidPose.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

constexpr float kTwoPi = 6.28318530718f;
constexpr float kLegSwingDegrees = 35.0f;
constexpr float kArmSwingDegrees = 40.0f;
constexpr float kSitLegDegrees = -85.0f;
constexpr float kSitArmDegrees = -25.0f;
constexpr float kMineArmDegrees = -70.0f;
constexpr float kCarryArmDegrees = -98.0f;

float Smooth(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// floor rounds down, so negative cycles wrap too: -0.25 gives 0.75.
float Fraction(float cycles) {
    return cycles - std::floor(cycles);
}

// The tool's angle over one swing: raised back slowly, brought down quickly past upright, then settled.
float SwingDegrees(float s) {
    // The pieces meet at -70 degrees when s is 0.6 and at 60 when s is 0.75, and the last ends at
    // 0, where the next cycle starts, so the tool does not jump. Halfway through the strike, at
    // 0.675, the angle is -70 + 130 * 0.25 = -37.5.
    constexpr float kRaised = -70.0f;
    constexpr float kStruck = 60.0f;
    if (s < 0.6f) return kRaised * Smooth(s / 0.6f);
    if (s < 0.75f) {
        const float t = (s - 0.6f) / 0.15f;
        return kRaised + (kStruck - kRaised) * t * t;
    }
    return kStruck * (1.0f - Smooth((s - 0.75f) / 0.25f));
}

glm::quat Pitch(float degrees) {
    return glm::angleAxis(glm::radians(degrees), glm::vec3(1.0f, 0.0f, 0.0f));
}

float Approach(float current, float target, float step) {
    if (current < target) return std::min(current + step, target);
    return std::max(current - step, target);
}

} // namespace

HumanoidPart PartOf(const std::string& name, const std::string& tag) {
    if (tag == "Pickaxe" || name == "Pickaxe" || name == "Pickaxes") return HumanoidPart::Tool;
    // The remaining names all have four letters, so other lengths skip the comparisons.
    if (name.size() != 4) return HumanoidPart::Count;
    if (name == "Body") return HumanoidPart::Body;
    if (name == "ArmL") return HumanoidPart::ArmL;
    if (name == "ArmR") return HumanoidPart::ArmR;
    if (name == "LegL") return HumanoidPart::LegL;
    if (name == "LegR") return HumanoidPart::LegR;
    return HumanoidPart::Count;
}

PoseWeights EaseWeights(PoseWeights current, PoseWeights target, float elapsed) {
    // A change from 0 to 1 takes 0.15 seconds in all: 0.03 seconds moves a weight by at most 0.2.
    const float step = std::max(elapsed, 0.0f) / kBlendSeconds;
    return {Approach(current.running, target.running, step), Approach(current.sitting, target.sitting, step),
            Approach(current.mining, target.mining, step), Approach(current.carrying, target.carrying, step)};
}

HumanoidPose ComputeHumanoidPose(const PoseWeights& w, float strideCycles, float swingCycles) {
    HumanoidPose pose;
    const float sitting = std::clamp(w.sitting, 0.0f, 1.0f);
    // Sitting fades running out in proportion: with both weights at 0.5, running counts 0.25.
    const float running = std::clamp(w.running, 0.0f, 1.0f) * (1.0f - sitting);
    const float mining = std::clamp(w.mining, 0.0f, 1.0f);
    const float carrying = std::clamp(w.carrying, 0.0f, 1.0f);

    const float stride = std::sin(Fraction(strideCycles) * kTwoPi);
    const float swing = SwingDegrees(Fraction(swingCycles));

    PartOffset& root = pose[HumanoidPart::Root];
    // abs gives two bobs per stride cycle, one for each step.
    root.position.y = running * kRunBob * std::abs(stride) - sitting * kSitDrop;
    root.rotation = Pitch(running * kRunLeanDegrees);

    pose[HumanoidPart::LegL].rotation =
        Pitch(-kLegSwingDegrees * stride * running + kSitLegDegrees * sitting);
    pose[HumanoidPart::LegR].rotation = Pitch(kLegSwingDegrees * stride * running + kSitLegDegrees * sitting);

    // Arms: the stride or the lap, then the swing, then the load held out in front.
    const float carryArm = kCarryArmDegrees + 3.0f * stride * running;
    const float mineArm = kMineArmDegrees + swing;
    const auto arm = [&](float strideSign) {
        float degrees = strideSign * kArmSwingDegrees * stride * running + kSitArmDegrees * sitting;
        // Each layer blends over the result so far, so the order sets the priority: at full
        // carrying weight neither mining nor sitting shows in the arms. Full mining alone at a
        // swing of -70 gives -70 - 70 = -140 degrees.
        degrees += (mineArm - degrees) * mining;
        degrees += (carryArm - degrees) * carrying;
        return Pitch(degrees);
    };
    pose[HumanoidPart::ArmL].rotation = arm(1.0f);
    pose[HumanoidPart::ArmR].rotation = arm(-1.0f);

    // The body and the tool have no carrying angle of their own, so the swing fades out as
    // carrying fades in, as it does in the arms.
    pose[HumanoidPart::Body].rotation = Pitch(swing * 0.12f * mining * (1.0f - carrying));
    pose[HumanoidPart::Tool].rotation = Pitch(swing * mining * (1.0f - carrying));
    return pose;
}

} // namespace engine
