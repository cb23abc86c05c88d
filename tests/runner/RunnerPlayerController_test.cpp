#include "RunnerScene.h"

#include <cmath>
#include <vector>

namespace {

class RunnerPlayerControllerTest : public RunnerScene {
protected:
    void SetUp() override {
        // The base must run first, because it creates the track that AddRunner and AddFinish fill.
        RunnerScene::SetUp();
        AddRunner({0.0f, 0.0f, 0.0f});
        AddFinish(1000.0f);
    }
    // Depth covered in each of the next n frames.
    std::vector<float> Steps(int n, bool held) {
        std::vector<float> out;
        for (int i = 0; i < n; ++i) {
            const float z = RunnerPosition().z;
            // Frames leaves the pointer as the last call set it, so passing false measures a
            // lifted finger only after Release.
            if (held)
                Hold();
            else
                Frames(1);
            out.push_back(RunnerPosition().z - z);
        }
        return out;
    }
    // One drag event of this deflection, then the finger back on the joystick's centre.
    void Steer(float deflection, int events = 1) {
        for (int i = 0; i < events; ++i)
            Hold(kAnchor + glm::vec2(deflection * kJoystickPixels, 0.0f));
        Hold(kAnchor);
    }
    static constexpr float dt = 1.0f / 60.0f;
};

TEST_F(RunnerPlayerControllerTest, StandsUntilPressedThenReachesTwoUnitsPerSecondInATenthAndStopsAsFast) {
    Load();
    const glm::vec3 start = RunnerPosition();
    Frames(60);
    EXPECT_EQ(RunnerPosition(), start) << "no motion before the first press";

    Press();
    const std::vector<float> ramp = Steps(12, true);
    // A tenth of a second is 6 frames. Index 5 is the boundary frame and is left unchecked, so
    // rounding there cannot fail the test.
    for (int i = 0; i < 5; ++i)
        EXPECT_LT(ramp[i], 2.0f * dt) << "frame " << i + 1 << " of the ramp";
    for (int i = 1; i < 5; ++i)
        EXPECT_GT(ramp[i], ramp[i - 1]);
    for (int i = 6; i < 12; ++i)
        EXPECT_NEAR(ramp[i], 2.0f * dt, 1e-5f) << "full speed 0.1 s after the press";

    Release();
    const std::vector<float> stop = Steps(12, false);
    for (int i = 6; i < 12; ++i)
        EXPECT_EQ(stop[i], 0.0f) << "standing 0.1 s after the release";
    EXPECT_EQ(RunnerPosition().x, 0.0f);
    EXPECT_EQ(RunnerPosition().y, 0.0f);
}

TEST_F(RunnerPlayerControllerTest, SteeringTargetStaysOnTheTrack) {
    struct Case {
        std::vector<float> drags; // deflections, one drag event each
        float target;
    };
    const std::vector<Case> cases = {
        {{1.0f}, 3.0f},                   // a full deflection gives 5 units, clamped
        {{-1.0f}, -3.0f},                 //
        {{0.2f, 0.2f}, 2.0f},             // 1 unit per event
        {{0.2f, 0.2f, 0.2f, 0.2f}, 3.0f}, // the fourth event is clamped
        {{1.0f, -0.3f}, 1.5f},            // clamped at 3 first, then 1.5 back
        {{-1.0f, -1.0f, 0.5f}, -0.5f},    // the clamp does not remember the overshoot
    };
    Load();
    for (const Case& c : cases) {
        Press();
        for (float d : c.drags)
            Steer(d);
        Release();
        // The largest offset over all frames is kept, since an overshoot on the way would not show
        // in the final position.
        float widest = 0.0f;
        for (int i = 0; i < 180; ++i) {
            Frames(1);
            widest = std::max(widest, std::abs(RunnerPosition().x));
        }
        EXPECT_NEAR(RunnerPosition().x, c.target, 1e-4f) << "after drags starting " << c.drags.front();
        EXPECT_LE(widest, 3.0f + 1e-5f);
        // Back to the centre for the next case.
        Press();
        // A full deflection is worth 5 units, so from x = 3 a deflection of -0.6 moves the target
        // by -3, back to 0. This needs the runner to have settled on its target.
        Steer(-RunnerPosition().x / 5.0f);
        Release();
        Frames(180);
    }
}

TEST_F(RunnerPlayerControllerTest,
       ClosesOneSixthOfTheGapPerFrameAtSixtyFramesWithTheFollowPointOnTheCentreLine) {
    Load();
    Press();
    Steer(0.4f); // target 2
    for (int frame = 0; frame < 10; ++frame) {
        // Steer has already run two frames, so each gap is compared with the one before it: a gap
        // of 1.2 must become 1.0.
        const float gap = 2.0f - RunnerPosition().x;
        Hold();
        EXPECT_NEAR(2.0f - RunnerPosition().x, gap * 5.0f / 6.0f, 1e-5f) << "frame " << frame;
        EXPECT_EQ(follower->Position().x, 0.0f);
        EXPECT_EQ(follower->Position().z, RunnerPosition().z);
    }
    EXPECT_GT(RunnerPosition().x, 1.5f);
}

TEST_F(RunnerPlayerControllerTest, StaggerStandsTheRunnerStillForHalfASecond) {
    Load();
    Press();
    Steps(10, true);
    runner->Stagger();
    // 29 frames stop one short of half a second, which keeps the boundary frame out of the check.
    const std::vector<float> still = Steps(29, true);
    for (float step : still)
        EXPECT_EQ(step, 0.0f);
    const std::vector<float> after = Steps(3, true);
    EXPECT_NEAR(after.back(), 2.0f * dt, 1e-5f) << "running again at full speed";
}

} // namespace
