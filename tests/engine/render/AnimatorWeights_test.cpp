// The Animator's pose weights, frame by frame: whatever the parameters, the playback speed and the frame
// time do, the weights are exactly those of easing every frame from the start.
#include "support/SceneFixture.h"

#include "engine/components/Rendering.h"
#include "engine/render/HumanoidPose.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace {

struct Step {
    int frames;
    float dt;
    float speed;
    bool running, sitting, mining, carrying;
};

std::uint32_t Bits(float f) {
    return std::bit_cast<std::uint32_t>(f);
}

class AnimatorWeightsTest : public SceneFixture {};

TEST_F(AnimatorWeightsTest, WeightsAreExactlyThoseOfEasingEveryFrame) {
    auto* animator = scene->CreateObject("Model")->AddComponent<engine::Animator>();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Long holds (weights settled on their targets) between changes, at several speeds and frame times.
    const std::vector<Step> script = {
        {30, 1.0f / 60.0f, 1.0f, true, false, false, false},
        {5, 1.0f / 60.0f, 1.0f, false, false, true, false}, // switched halfway through an ease
        {40, 1.0f / 30.0f, 1.0f, false, false, true, true},
        {10, 1.0f / 60.0f, 0.0f, true, true, false, false}, // stopped playback: nothing moves
        {10, 1.0f / 60.0f, -1.0f, true, true, false, false},
        {20, 0.25f, 2.0f, true, true, false, false},
        {3, 1.0f / 60.0f, 1.0f, false, false, false, false},
        {30, 1.0f / 60.0f, 1.0f, true, false, false, false},
        // A speed that is no number spoils even settled weights, as easing them would.
        {2, 1.0f / 60.0f, nan, true, false, false, false},
    };
    engine::PoseWeights expected;
    int frame = 0;
    for (const Step& s : script) {
        animator->SetSpeed(s.speed);
        animator->SetBool("Running", s.running);
        animator->SetBool("Sitting", s.sitting);
        animator->SetBool("Mining", s.mining);
        animator->SetBool("Carrying", s.carrying);
        const auto w = [](bool b) { return b ? 1.0f : 0.0f; };
        const engine::PoseWeights target{w(s.running), w(s.sitting), w(s.mining), w(s.carrying)};
        for (int i = 0; i < s.frames; ++i, ++frame) {
            scene->Frame(s.dt);
            expected = engine::EaseWeights(expected, target, s.dt * s.speed);
            const engine::PoseWeights& got = animator->Weights();
            ASSERT_EQ(Bits(got.running), Bits(expected.running)) << "frame " << frame;
            ASSERT_EQ(Bits(got.sitting), Bits(expected.sitting)) << "frame " << frame;
            ASSERT_EQ(Bits(got.mining), Bits(expected.mining)) << "frame " << frame;
            ASSERT_EQ(Bits(got.carrying), Bits(expected.carrying)) << "frame " << frame;
        }
    }
    EXPECT_TRUE(std::isnan(animator->Weights().running));
}

} // namespace
