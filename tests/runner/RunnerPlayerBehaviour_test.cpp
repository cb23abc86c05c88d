/*
 * Drives one runner along one track through simulated pointer frames and checks what ends a run
 * and what is reported when it does. Each test fills the track template first and then calls Load,
 * which sets the runner and behaviour pointers from the copy in the scene, so neither may be used
 * earlier. Press and Hold then advance the game a frame at a time. Results are read from the
 * recent analytics entries, the stored level number and the runner's active flag.
 */
#include "RunnerScene.h"

#include <ostream>
#include <string>

using engine::ProgressionStatus;
using Statuses = std::vector<ProgressionStatus>;

namespace {

class RunnerPlayerBehaviourTest : public RunnerScene {};

TEST_F(RunnerPlayerBehaviourTest, DepthEqualToTheFinishLineDoesNotFinishAnyDepthBeyondDoes) {
    AddRunner({0.0f, 0.0f, 5.0f});
    AddFinish(5.0f);
    Load();
    Frames(60);
    EXPECT_TRUE(Outcomes().empty());
    EXPECT_FALSE(behaviour->Finished());
    EXPECT_FLOAT_EQ(Kestrum::Runner::RunnerPlayerBehaviour::ZCoordinate, 5.0f);

    Press();
    Hold(); // the first frame that moves
    EXPECT_GT(RunnerPosition().z, 5.0f);
    Hold(); // the next depth check
    EXPECT_EQ(Outcomes(), Statuses{ProgressionStatus::Complete});
    // The settings store starts empty for each test, so one completed run takes the stored level
    // to 1.
    EXPECT_EQ(StoredLevel(), 1);
    EXPECT_FALSE(runner->Active());
}

enum class Touched { Obstacle, Collectible, Both };
// Empty outcomes mean the run goes on; the test derives the expected stored level and the runner's
// active state from that.
struct ContactCase {
    Touched touched;
    Statuses outcomes;
    int pickups;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the same namespace as
// ContactCase.
void PrintTo(const ContactCase& c, std::ostream* os) {
    *os << "touched kind " << static_cast<int>(c.touched);
}

class RunnerContactTest : public RunnerScene, public ::testing::WithParamInterface<ContactCase> {};

TEST_P(RunnerContactTest, AnObstacleFailsTheRunACollectibleIsPickedUpAndBothCountAsAnObstacle) {
    const ContactCase& c = GetParam();
    AddRunner({0.0f, 0.0f, 0.0f});
    AddFinish(100.0f);
    const glm::vec3 at{0.0f, 0.0f, 1.5f};
    if (c.touched == Touched::Obstacle) AddProbe<ObstacleProbe>(at);
    if (c.touched == Touched::Collectible) AddProbe<CollectibleProbe>(at);
    if (c.touched == Touched::Both) AddProbe<ObstacleAndCollectibleProbe>(at);
    Load();
    Press();
    for (int i = 0; i < 90; ++i)
        Hold();
    // The box's near face is at 1.5 - 0.5 = 1.0 and the runner's capsule has a radius of 0.35, so
    // contact begins near z = 0.65.
    EXPECT_GT(RunnerPosition().z, 0.6f) << "it reached the box";
    EXPECT_EQ(Outcomes(), c.outcomes);
    EXPECT_EQ(CollectibleProbe::pickups, c.pickups);
    // StoredLevel gives nullopt when nothing was written, which keeps "no result stored" apart
    // from a stored 0.
    EXPECT_EQ(StoredLevel(), c.outcomes.empty() ? std::nullopt : std::optional<int>(0))
        << "a failure stores the level unchanged";
    EXPECT_EQ(runner->Active(), c.outcomes.empty());
}

std::string CaseName(const ::testing::TestParamInfo<ContactCase>& info) {
    switch (info.param.touched) {
    case Touched::Obstacle:
        return "Obstacle";
    case Touched::Collectible:
        return "Collectible";
    default:
        return "Both";
    }
}

INSTANTIATE_TEST_SUITE_P(Contacts, RunnerContactTest,
                         ::testing::Values(ContactCase{Touched::Obstacle, {ProgressionStatus::Fail}, 0},
                                           ContactCase{Touched::Collectible, {}, 1},
                                           ContactCase{Touched::Both, {ProgressionStatus::Fail}, 0}),
                         CaseName);

TEST_F(RunnerPlayerBehaviourTest, NothingAfterTheFinishReachesTheGameManager) {
    AddRunner({0.0f, 0.0f, 0.0f});
    AddProbe<ObstacleProbe>({0.0f, 0.0f, 1.5f});
    AddProbe<ObstacleProbe>({0.0f, 0.0f, 4.0f});
    AddFinish(6.0f);
    Load();
    Press();
    // The frame limit turns a missed contact into a failed assertion below instead of an endless
    // loop.
    for (int i = 0; i < 60 && Outcomes().empty(); ++i)
        Hold();
    ASSERT_EQ(Outcomes(), Statuses{ProgressionStatus::Fail});
    const float stoppedAt = RunnerPosition().z;

    // Pressing again moves nothing; carried into the second obstacle and past the line, it stays failed.
    Release();
    Press();
    Frames(30);
    EXPECT_EQ(RunnerPosition().z, stoppedAt);
    runner->Object().SetPosition({0.0f, 0.0f, 4.0f});
    Frames(5);
    runner->Object().SetPosition({0.0f, 0.0f, 8.0f});
    Frames(5);
    EXPECT_EQ(Outcomes(), Statuses{ProgressionStatus::Fail});
    EXPECT_EQ(StoredLevel(), 0);
}

TEST_F(RunnerPlayerBehaviourTest, AfterTheFinishTheRunnerSlidesBackToTheCentreLineWithinHalfASecond) {
    AddRunner({0.0f, 0.0f, 0.0f});
    AddFinish(1.0f);
    Load();
    Press();
    Hold(kAnchor + glm::vec2(0.4f * kJoystickPixels, 0.0f)); // target x = 2
    // Holding at the anchor adds no deflection, so the target stays at 2 while the runner covers
    // the last stretch; the depth limit ends the loop if the line is missed.
    while (Outcomes().empty() && RunnerPosition().z < 2.0f)
        Hold(kAnchor);
    ASSERT_EQ(Outcomes(), Statuses{ProgressionStatus::Complete});
    const glm::vec3 end = RunnerPosition();
    ASSERT_GT(end.x, 1.5f);

    // 15 frames are a quarter of a second, so the slide is still under way; the 16 below make 31,
    // one more than half a second.
    Frames(15);
    EXPECT_GT(RunnerPosition().x, 0.0f);
    EXPECT_LT(RunnerPosition().x, end.x);
    Frames(16);
    EXPECT_NEAR(RunnerPosition().x, 0.0f, 1e-6f);
    EXPECT_EQ(RunnerPosition().z, end.z) << "it slides sideways only";
}

TEST_F(RunnerPlayerBehaviourTest, WithoutAFinishLineItSaysSoAndOnlyAnObstacleEndsTheRun) {
    AddRunner({0.0f, 0.0f, 0.0f});
    AddProbe<ObstacleProbe>({0.0f, 0.0f, 5.0f});
    Load();
    int lines = 0;
    for (const engine::LogLine& line : engine::Log::Lines())
        if (line.text == "No finish line found in level!") {
            ++lines;
            EXPECT_EQ(line.level, engine::LogLevel::Error);
        }
    EXPECT_EQ(lines, 1);

    Press();
    // 200 frames at 2 units per second cover over 6 units, enough to reach the box, whose near
    // face is at 4.5.
    for (int i = 0; i < 200 && Outcomes().empty(); ++i)
        Hold();
    EXPECT_EQ(Outcomes(), Statuses{ProgressionStatus::Fail});
    EXPECT_GT(RunnerPosition().z, 4.0f);
}

} // namespace
