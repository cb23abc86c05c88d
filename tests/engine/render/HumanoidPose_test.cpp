// The pose rules of humanoid models: which part moves how for each parameter, at which point of a cycle.
#include "engine/render/HumanoidPose.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

using engine::ComputeHumanoidPose;
using engine::HumanoidPart;
using engine::HumanoidPose;
using engine::PoseWeights;

// Where a limb hanging down (-y) points once posed.
glm::vec3 LimbDirection(const HumanoidPose& pose, HumanoidPart part) {
    return pose[part].rotation * glm::vec3(0.0f, -1.0f, 0.0f);
}
// Where a part standing up (+y: the tool, the body) points once posed.
glm::vec3 UpDirection(const HumanoidPose& pose, HumanoidPart part) {
    return pose[part].rotation * glm::vec3(0.0f, 1.0f, 0.0f);
}

void ExpectSamePose(const HumanoidPose& a, const HumanoidPose& b) {
    for (std::size_t i = 0; i < a.parts.size(); ++i) {
        EXPECT_NEAR(glm::length(a.parts[i].position - b.parts[i].position), 0.0f, 1e-4f) << "part " << i;
        // A quaternion and its negation are the same rotation, so the sign of the dot product is
        // dropped. The dot is the cosine of half the angle between the two, so a tolerance of 1e-4
        // lets through about 1.6 degrees.
        EXPECT_NEAR(std::abs(glm::dot(a.parts[i].rotation, b.parts[i].rotation)), 1.0f, 1e-4f)
            << "part " << i;
    }
}

// The four numbers are the running, sitting, mining and carrying weights, in that order; each of
// these constants has one of them at full weight.
constexpr PoseWeights kRunning{1.0f, 0.0f, 0.0f, 0.0f};
constexpr PoseWeights kSitting{0.0f, 1.0f, 0.0f, 0.0f};
constexpr PoseWeights kMining{0.0f, 0.0f, 1.0f, 0.0f};

// One lookup: an object's name and tag, and the part they must give. HumanoidPart::Count stands
// for no part at all.
struct PartCase {
    const char* name;
    const char* tag;
    HumanoidPart part;
    friend void PrintTo(const PartCase& c, std::ostream* os) { *os << c.name << "/" << c.tag; }
};

class PartNames : public ::testing::TestWithParam<PartCase> {};

TEST_P(PartNames, PartsAreFoundByNameOrTheToolsTag) {
    EXPECT_EQ(engine::PartOf(GetParam().name, GetParam().tag), GetParam().part);
}

// Two rows differ in the tag alone: Pickaxe Gold is the tool when tagged Pickaxe and no part when
// untagged. The armL row pins that upper and lower case count.
INSTANTIATE_TEST_SUITE_P(Convention, PartNames,
                         ::testing::Values(PartCase{"Body", "Untagged", HumanoidPart::Body},
                                           PartCase{"ArmL", "Untagged", HumanoidPart::ArmL},
                                           PartCase{"ArmR", "Untagged", HumanoidPart::ArmR},
                                           PartCase{"LegL", "Untagged", HumanoidPart::LegL},
                                           PartCase{"LegR", "Untagged", HumanoidPart::LegR},
                                           PartCase{"Pickaxe", "Untagged", HumanoidPart::Tool},
                                           PartCase{"Pickaxes", "Untagged", HumanoidPart::Tool},
                                           PartCase{"Pickaxe Gold", "Pickaxe", HumanoidPart::Tool},
                                           PartCase{"Head", "Untagged", HumanoidPart::Count},
                                           PartCase{"armL", "Untagged", HumanoidPart::Count},
                                           PartCase{"Pickaxe Gold", "Untagged", HumanoidPart::Count}));

TEST(HumanoidPose, AtRestNothingMovesAnywhereInTheCycle) {
    // The same value serves as stride and swing phase; 12.5 also covers a phase beyond the first
    // cycle. With no weight set, the result must equal a default-built pose.
    for (float cycles : {0.0f, 0.3f, 0.75f, 12.5f})
        ExpectSamePose(ComputeHumanoidPose({}, cycles, cycles), HumanoidPose{});
}

// The second argument counts strides and the third pick swings. The bob is 0 at phase 0 and at its
// full height at 0.25 and 0.75, so the body rises twice a stride, once for each leg.
TEST(HumanoidPose, RunningBobsEachStepLeansForwardAndSwingsLimbsAgainstEachOther) {
    const HumanoidPose start = ComputeHumanoidPose(kRunning, 0.0f, 0.0f);
    const HumanoidPose quarter = ComputeHumanoidPose(kRunning, 0.25f, 0.0f);
    const HumanoidPose threeQuarters = ComputeHumanoidPose(kRunning, 0.75f, 0.0f);

    EXPECT_NEAR(start[HumanoidPart::Root].position.y, 0.0f, 1e-6f) << "feet together: lowest";
    EXPECT_NEAR(quarter[HumanoidPart::Root].position.y, engine::kRunBob, 1e-6f);
    EXPECT_NEAR(threeQuarters[HumanoidPart::Root].position.y, engine::kRunBob, 1e-6f) << "every step";
    EXPECT_GT(UpDirection(quarter, HumanoidPart::Root).z, 0.1f) << "leans forward";

    // A quarter into the cycle the left leg is forward (+z), the right one back, the arms the other way.
    EXPECT_GT(LimbDirection(quarter, HumanoidPart::LegL).z, 0.4f);
    // The z of a unit vector is the sine of its swing angle, so a limit of 0.4 asks for more than
    // about 23 degrees.
    EXPECT_LT(LimbDirection(quarter, HumanoidPart::LegR).z, -0.4f);
    EXPECT_LT(LimbDirection(quarter, HumanoidPart::ArmL).z, -0.4f);
    EXPECT_GT(LimbDirection(quarter, HumanoidPart::ArmR).z, 0.4f);
    // Half a cycle later each limb has swapped sides.
    EXPECT_LT(LimbDirection(threeQuarters, HumanoidPart::LegL).z, -0.4f);
    EXPECT_GT(LimbDirection(threeQuarters, HumanoidPart::LegR).z, 0.4f);
    // Whole strides drop out: 3.25 must pose just as 0.25 does, so a caller may pass a phase that
    // keeps growing.
    ExpectSamePose(ComputeHumanoidPose(kRunning, 3.25f, 0.0f), quarter);
}

TEST(HumanoidPose, SittingLowersTheModelPutsTheLegsForwardAndOverridesRunning) {
    const HumanoidPose sitting = ComputeHumanoidPose(kSitting, 0.25f, 0.0f);
    EXPECT_NEAR(sitting[HumanoidPart::Root].position.y, -engine::kSitDrop, 1e-6f);
    EXPECT_GT(LimbDirection(sitting, HumanoidPart::LegL).z, 0.95f);
    EXPECT_GT(LimbDirection(sitting, HumanoidPart::LegR).z, 0.95f);
    EXPECT_LT(LimbDirection(sitting, HumanoidPart::ArmL).y, -0.8f) << "hands stay low, on the lap";

    // Full running on top of full sitting changes nothing: at phase 0.25, where running alone
    // would bob, lean and swing the limbs, the pose is still the seated one.
    ExpectSamePose(ComputeHumanoidPose({1.0f, 1.0f, 0.0f, 0.0f}, 0.25f, 0.0f), sitting);
}

TEST(HumanoidPose, MiningRaisesThePickaxeBackSlowlyThenStrikesForwardQuickly) {
    // The start values are the far limits for the z of a unit vector, so the samples can replace
    // them from either side.
    float mostBack = 1.0f;
    float mostBackAt = 0.0f;
    float mostForward = -1.0f;
    float mostForwardAt = 0.0f;
    for (int i = 0; i < 100; ++i) {
        const float s = static_cast<float>(i) / 100.0f;
        const float z = UpDirection(ComputeHumanoidPose(kMining, 0.0f, s), HumanoidPart::Tool).z;
        if (z < mostBack) mostBack = z, mostBackAt = s;
        if (z > mostForward) mostForward = z, mostForwardAt = s;
    }
    EXPECT_LT(mostBack, -0.8f) << "raised over the shoulder";
    EXPECT_GT(mostForward, 0.7f) << "struck down in front";
    EXPECT_GT(mostBackAt, 0.4f) << "the raise takes most of the swing";
    EXPECT_LT(mostForwardAt - mostBackAt, 0.25f) << "the strike is quick";

    // Both hands hold the handle, raised while the tool is up and lowered in the strike.
    const HumanoidPose raised = ComputeHumanoidPose(kMining, 0.0f, mostBackAt);
    EXPECT_GT(LimbDirection(raised, HumanoidPart::ArmR).y, 0.3f);
    EXPECT_GT(LimbDirection(raised, HumanoidPart::ArmL).y, 0.3f);
    // The end of a swing meets its start, so repeated swings join without a jump.
    ExpectSamePose(ComputeHumanoidPose(kMining, 0.0f, 0.9999f), ComputeHumanoidPose(kMining, 0.0f, 0.0f));
}

TEST(HumanoidPose, CarryingRaisesBothArmsInFrontWhileTheLegsStillRun) {
    // Running, mining and carrying are at full weight together, with the swing at phase 0.4.
    // Carrying takes the arms from the other two and stops the tool, while running keeps the legs.
    const HumanoidPose pose = ComputeHumanoidPose({1.0f, 0.0f, 1.0f, 1.0f}, 0.25f, 0.4f);
    for (HumanoidPart arm : {HumanoidPart::ArmL, HumanoidPart::ArmR}) {
        EXPECT_GT(LimbDirection(pose, arm).z, 0.95f);
        EXPECT_GT(LimbDirection(pose, arm).y, 0.0f) << "raised a little above level";
    }
    EXPECT_GT(LimbDirection(pose, HumanoidPart::LegL).z, 0.4f);
    // The w of a unit quaternion is the cosine of half its angle, so 1 or -1 means no turn.
    EXPECT_NEAR(std::abs(pose[HumanoidPart::Tool].rotation.w), 1.0f, 1e-6f) << "no swing with full hands";
}

TEST(HumanoidPose, HalfWeightsGoHalfWay) {
    const HumanoidPose half = ComputeHumanoidPose({0.0f, 0.5f, 0.0f, 0.0f}, 0.0f, 0.0f);
    EXPECT_NEAR(half[HumanoidPart::Root].position.y, -engine::kSitDrop * 0.5f, 1e-6f);
    const glm::vec3 leg = LimbDirection(half, HumanoidPart::LegL);
    // A level leg is a quarter turn from hanging, so half of it is about 45 degrees, whose sine is
    // 0.71; the limits allow about 30 to 53 degrees.
    EXPECT_GT(leg.z, 0.5f);
    EXPECT_LT(leg.z, 0.8f);
}

struct EaseCase {
    const char* name;
    float from;
    float to;
    float elapsed;
    float expected;
    friend void PrintTo(const EaseCase& c, std::ostream* os) { *os << c.name; }
};

class EaseWeightsTest : public ::testing::TestWithParam<EaseCase> {};

TEST_P(EaseWeightsTest, WeightsMoveAtOneBlendPerBlendTimeAndLandOnTheirTarget) {
    const EaseCase& c = GetParam();
    const PoseWeights eased =
        engine::EaseWeights({c.from, c.from, c.from, c.from}, {c.to, c.to, c.to, c.to}, c.elapsed);
    for (float w : {eased.running, eased.sitting, eased.mining, eased.carrying})
        EXPECT_NEAR(w, c.expected, 1e-6f);
}

constexpr float kBlend = engine::kBlendSeconds;

// The step is elapsed time over the blend time. From 0.9 a full blend time could carry a weight
// 1.0 further, but 0.1 is left, so it stops at 1.0; a negative time counts as zero and 0.4 stays
// 0.4.
INSTANTIATE_TEST_SUITE_P(Cases, EaseWeightsTest,
                         ::testing::Values(EaseCase{"ThirdIn", 0.0f, 1.0f, kBlend / 3.0f, 1.0f / 3.0f},
                                           EaseCase{"ThirdOut", 1.0f, 0.0f, kBlend / 3.0f, 2.0f / 3.0f},
                                           EaseCase{"LandsWithoutOvershoot", 0.9f, 1.0f, kBlend, 1.0f},
                                           EaseCase{"NoTimeNoChange", 0.4f, 1.0f, 0.0f, 0.4f},
                                           EaseCase{"BackwardsTimeIsNone", 0.4f, 1.0f, -1.0f, 0.4f}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
