/*
 * Checks where a crowd places the workers that follow the player's character and how fast they get
 * there. Tests tune the config and player data, make a player, and advance fixed steps; workers
 * are then added and often pushed off their places to measure what one step does. Expected
 * positions come from the crowd's own offsets, transformed by the character's root, so the place
 * tests at the start carry the checks of the offsets themselves.
 */
#include "PlayerScene.h"

#include "engine/math/Math.h"

#include <cmath>
#include <ostream>

namespace player {
namespace {

// Spacing (1, 0.25, 1.2): x between neighbours, y the rise per row, z the distance per row.
class CrowdTest : public PlayerScene {
protected:
    // Workers standing on their places, ready to be pulled.
    std::vector<Worker*> Carry(Parts& p, int n) {
        // The result keeps the order of adding, so worker i stands on place i until one is
        // removed.
        std::vector<Worker*> out;
        for (int i = 0; i < n; ++i) {
            out.push_back(NewWorker(WorkerState::Rookie));
            p.behaviour->AddWorker(out.back());
        }
        return out;
    }
};

// One index in the wedge and the offset expected for it, in the character's local space.
// rootLength is the number of places in the first row.
struct PlaceCase {
    const char* name;
    int rootLength;
    int index;
    glm::vec3 offset;
    // Lets the test library print the case's name instead of its raw bytes.
    friend void PrintTo(const PlaceCase& c, std::ostream* os) { *os << c.name; }
};

class CrowdPlaceTest : public CrowdTest, public ::testing::WithParamInterface<PlaceCase> {};

TEST_P(CrowdPlaceTest, EachIndexHasItsPlaceInTheWedge) {
    // Set before the player is made, and one step passes before the offset is read.
    config->CrowdRootLength = GetParam().rootLength;
    Parts p = MakePlayer();
    Steps(1);
    const glm::vec3 got = p.crowd->GetOffset(GetParam().index);
    EXPECT_NEAR(glm::distance(got, GetParam().offset), 0.0f, 1e-6f) << got.x << " " << got.y << " " << got.z;
}

// Each row holds one place more than the row before and is centred on x = 0. With a root of 3,
// indices 0 to 2 fill the first row, 3 to 6 the second, from -1.5 to 1.5, and 7 starts the third
// at -2. Row r, counted from 0, lies at height 0.25 r and at z = -1.2 (r + 1). A root of 0 or
// below acts like 1: one place, then two, then three.
INSTANTIATE_TEST_SUITE_P(Places, CrowdPlaceTest,
                         ::testing::Values(PlaceCase{"Root3Left", 3, 0, {-1.0f, 0.0f, -1.2f}},
                                           PlaceCase{"Root3Middle", 3, 1, {0.0f, 0.0f, -1.2f}},
                                           PlaceCase{"Root3Right", 3, 2, {1.0f, 0.0f, -1.2f}},
                                           PlaceCase{"Root3SecondRowStart", 3, 3, {-1.5f, 0.25f, -2.4f}},
                                           PlaceCase{"Root3SecondRowEnd", 3, 6, {1.5f, 0.25f, -2.4f}},
                                           PlaceCase{"Root3ThirdRowStart", 3, 7, {-2.0f, 0.5f, -3.6f}},
                                           PlaceCase{"Root0Behind", 0, 0, {0.0f, 0.0f, -1.2f}},
                                           PlaceCase{"Root0SecondLeft", 0, 1, {-0.5f, 0.25f, -2.4f}},
                                           PlaceCase{"Root0SecondRight", 0, 2, {0.5f, 0.25f, -2.4f}},
                                           PlaceCase{"RootNegativeBehind", -4, 0, {0.0f, 0.0f, -1.2f}},
                                           PlaceCase{"RootNegativeThirdRow", -4, 3, {-1.0f, 0.5f, -3.6f}},
                                           PlaceCase{"Root1Behind", 1, 0, {0.0f, 0.0f, -1.2f}}));

TEST_F(CrowdTest, PlacesTurnAndScaleWithTheCharacter) {
    Parts p = MakePlayer();
    p.root->SetEulerAngles({0.0f, 90.0f, 0.0f});
    p.root->SetLocalScale(glm::vec3(2.0f));
    p.root->SetPosition({1.0f, 0.0f, 1.0f});
    Worker* w = NewWorker(WorkerState::Rookie);
    // Placed at once, without a step. The scale of 2 doubles the offset (-1, 0, -1.2) to 2
    // sideways and 2.4 behind.
    p.crowd->AddActorImmediate(w);
    // Place 0 is a spacing left and a row behind; facing +x, behind is -x and left is +z.
    EXPECT_NEAR(glm::distance(w->Object().Position(), {1.0f - 2.4f, 0.0f, 1.0f + 2.0f}), 0.0f, 1e-5f);
    EXPECT_NEAR(engine::Angle(w->Object().Rotation(), p.root->Rotation()), 0.0f, 1e-3f);
    EXPECT_FALSE(w->Running());
}

TEST_F(CrowdTest, ATenDegreeTurnInOneStepSpreadsThePlacesHalfAsFarAgain) {
    PlayerData data;
    // The spread grows by this much per degree turned in a step: 1 + 0.05 x 10 = 1.5.
    data.centrifugal = 0.05f;
    Parts p = MakePlayer(data);
    config->CrowdActorFollowSpeed = 50.0f; // closes the whole gap in one step
    Steps(1);
    std::vector<Worker*> workers = Carry(p, 3);
    Steps(1);
    EXPECT_FLOAT_EQ(p.crowd->AntiCoriolisMultiplier(), 1.0f) << "standing still";
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(
            glm::distance(workers[i]->Object().Position(), p.root->TransformPoint(p.crowd->GetOffset(i))),
            0.0f, 1e-4f);

    // The heading is set directly between two steps, so the whole turn falls into the next one.
    p.root->SetEulerAngles({0.0f, 10.0f, 0.0f});
    Steps(1);
    EXPECT_NEAR(p.crowd->AngleDelta(), 10.0f, 1e-3f);
    EXPECT_NEAR(p.crowd->AntiCoriolisMultiplier(), 1.5f, 1e-4f);
    for (int i = 0; i < 3; ++i) {
        // The spread is measured from the character, so a place's distance to it grows by half,
        // not the worker's distance to its place.
        const glm::vec3 spread =
            p.root->Position() + 1.5f * (p.root->TransformPoint(p.crowd->GetOffset(i)) - p.root->Position());
        EXPECT_NEAR(glm::distance(workers[i]->Object().Position(), spread), 0.0f, 1e-4f);
    }

    // The heading did not change during this step, so the multiplier drops back to 1 straight
    // away; nothing of the turn lingers.
    Steps(1);
    EXPECT_FLOAT_EQ(p.crowd->AntiCoriolisMultiplier(), 1.0f) << "walking straight again";
}

TEST_F(CrowdTest, WithoutTheAntiCoriolisEffectEveryWorkerClosesTheSameFraction) {
    Parts p = MakePlayer();
    Steps(1);
    std::vector<Worker*> workers = Carry(p, 2);
    // Gaps of 0.5 and 5 show that the fraction closed does not depend on the distance.
    workers[0]->Object().SetPosition(p.root->TransformPoint(p.crowd->GetOffset(0)) +
                                     glm::vec3(0.5f, 0.0f, 0.0f));
    workers[1]->Object().SetPosition(p.root->TransformPoint(p.crowd->GetOffset(1)) +
                                     glm::vec3(5.0f, 0.0f, 0.0f));
    Steps(1);
    // 5 per second over a 0.02 s step: a tenth of the gap.
    EXPECT_NEAR(glm::distance(workers[0]->Object().Position(), p.root->TransformPoint(p.crowd->GetOffset(0))),
                0.45f, 1e-4f);
    EXPECT_NEAR(glm::distance(workers[1]->Object().Position(), p.root->TransformPoint(p.crowd->GetOffset(1))),
                4.5f, 1e-4f);
}

TEST_F(CrowdTest, WithTheAntiCoriolisEffectAFarWorkerClosesFaster) {
    PlayerData data;
    // Adds 10 per second for each metre of gap: at 0.5 m the rate is 5 + 5 = 10, at 5 m it is 5 +
    // 50 = 55. Without the clamp the far worker would overshoot its place.
    data.antiCoriolis = 10.0f;
    Parts p = MakePlayer(data);
    Steps(1);
    std::vector<Worker*> workers = Carry(p, 2);
    workers[0]->Object().SetPosition(p.root->TransformPoint(p.crowd->GetOffset(0)) +
                                     glm::vec3(0.5f, 0.0f, 0.0f));
    workers[1]->Object().SetPosition(p.root->TransformPoint(p.crowd->GetOffset(1)) +
                                     glm::vec3(5.0f, 0.0f, 0.0f));
    Steps(1);
    // (5 + 10 d) x 0.02: 0.2 of the near gap, 1.1 clamped to all of the far one.
    EXPECT_NEAR(glm::distance(workers[0]->Object().Position(), p.root->TransformPoint(p.crowd->GetOffset(0))),
                0.4f, 1e-4f);
    EXPECT_NEAR(glm::distance(workers[1]->Object().Position(), p.root->TransformPoint(p.crowd->GetOffset(1))),
                0.0f, 1e-4f);
}

// The closing rate used to divide by the follow speed.
TEST_F(CrowdTest, AFollowSpeedOfZeroStillClosesByTheAntiCoriolisEffectAlone) {
    config->CrowdActorFollowSpeed = 0.0f;
    PlayerData data;
    data.antiCoriolis = 5.0f;
    Parts p = MakePlayer(data);
    Steps(1);
    Worker* w = Carry(p, 1)[0];
    const glm::vec3 place = p.root->TransformPoint(p.crowd->GetOffset(0));
    w->Object().SetPosition(place + glm::vec3(2.0f, 0.0f, 0.0f));
    Steps(1);
    const glm::vec3 at = w->Object().Position();
    // Stops here on a NaN or infinity, so that a division by zero is reported as such and not as a
    // wrong distance.
    ASSERT_TRUE(std::isfinite(at.x) && std::isfinite(at.y) && std::isfinite(at.z));
    // The rate is 5 x 2 = 10 per second, a fifth of the gap in a 0.02 s step: the worker moves 0.4
    // and 1.6 remains.
    EXPECT_NEAR(glm::distance(at, place), 2.0f - 2.0f * 5.0f * 2.0f * kStep, 1e-4f);
}

struct RunningCase {
    float distance;
    bool running;
};

class CrowdRunningTest : public CrowdTest, public ::testing::WithParamInterface<RunningCase> {};

TEST_P(CrowdRunningTest, AWorkerRunsWhileMoreThanATenthOfAMetreFromItsPlace) {
    Parts p = MakePlayer();
    Steps(1);
    Worker* w = Carry(p, 1)[0];
    // The step closes a tenth of the gap, 0.05 to 0.045 and 0.2 to 0.18, so both cases stay on
    // their side of the 0.1 limit whether it is tested before or after the move.
    w->Object().SetPosition(p.root->TransformPoint(p.crowd->GetOffset(0)) +
                            glm::vec3(0.0f, 0.0f, GetParam().distance));
    Steps(1);
    EXPECT_EQ(w->Running(), GetParam().running);
    // The worker faces the character's way, not the way it runs.
    EXPECT_NEAR(engine::Angle(w->Object().Rotation(), p.root->Rotation()), 0.0f, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Distances, CrowdRunningTest,
                         ::testing::Values(RunningCase{0.05f, false}, RunningCase{0.2f, true}));

TEST_F(CrowdTest, CarriedWorkersTurnWithTheCharacterEveryStep) {
    Parts p = MakePlayer();
    Steps(1);
    std::vector<Worker*> workers = Carry(p, 2);
    // Turns of 120 and then 130 degrees must each be matched within a single step, which a gradual
    // turn would fail.
    for (const float heading : {120.0f, 250.0f}) {
        SCOPED_TRACE(heading);
        p.root->SetEulerAngles({0.0f, heading, 0.0f});
        Steps(1);
        for (Worker* w : workers)
            EXPECT_NEAR(engine::Angle(w->Object().Rotation(), p.root->Rotation()), 0.0f, 1e-3f);
    }
}

TEST_F(CrowdTest, RemovingTheWorkerInPlaceOneMovesTheOnesBehindItUp) {
    // 50 per second over 0.02 s is a factor of 1, so one step brings each worker exactly onto its
    // place.
    config->CrowdActorFollowSpeed = 50.0f;
    Parts p = MakePlayer();
    Steps(1);
    std::vector<Worker*> workers = Carry(p, 4);
    Steps(1);
    ASSERT_TRUE(p.crowd->RemoveActor(workers[1]));
    // The worker is already gone, so a second removal reports false and leaves the others alone.
    EXPECT_FALSE(p.crowd->RemoveActor(workers[1]));
    ASSERT_EQ(p.crowd->Workers().size(), 3u);
    // A place is an index into the remaining list: worker 0 keeps place 0, while workers 2 and 3
    // move up to places 1 and 2.
    Steps(1);
    EXPECT_NEAR(glm::distance(workers[0]->Object().Position(), p.root->TransformPoint(p.crowd->GetOffset(0))),
                0.0f, 1e-4f);
    EXPECT_NEAR(glm::distance(workers[2]->Object().Position(), p.root->TransformPoint(p.crowd->GetOffset(1))),
                0.0f, 1e-4f);
    EXPECT_NEAR(glm::distance(workers[3]->Object().Position(), p.root->TransformPoint(p.crowd->GetOffset(2))),
                0.0f, 1e-4f);
}

TEST_F(CrowdTest, TheCrowdTakesNoMoreThanItsMaximumAndRemovingFromNoneIsFalse) {
    config->CrowdMaxActors = 2;
    Parts p = MakePlayer();
    Steps(1);
    // The crowd is still empty here, so there is nothing to find.
    EXPECT_FALSE(p.crowd->RemoveActor(NewWorker(WorkerState::Rookie)));
    EXPECT_TRUE(p.crowd->AddActor(NewWorker(WorkerState::Rookie)));
    EXPECT_TRUE(p.crowd->AddActor(NewWorker(WorkerState::Rookie)));
    EXPECT_FALSE(p.crowd->AddActor(NewWorker(WorkerState::Rookie)));
}

// The level restores the crowd on its first frame, which may come before the character's.
TEST_F(CrowdTest, ARestoreBeforeTheCrowdsFirstFrameStillUsesTheTunedPlaces) {
    Parts p = MakePlayer();
    // No step runs before this call, which is the point of the test. The two letters restore two
    // workers.
    p.behaviour->RestoreState({}, {}, "WW", "", 1, 1, "");
    ASSERT_EQ(p.crowd->Workers().size(), 2u);
    // Place 1 is the middle of a first row of three, straight behind the character. The worker is
    // there at once, without a step to close a gap.
    EXPECT_NEAR(glm::distance(p.crowd->Workers()[1]->Object().Position(), {0.0f, 0.0f, -1.2f}), 0.0f, 1e-5f);
}

TEST_F(CrowdTest, TheCrowdFollowsTheWalkingCharacter) {
    Parts p = MakePlayer();
    Steps(1);
    std::vector<Worker*> workers = Carry(p, 3);
    Stick({0.0f, 1.0f});
    // The stick is held for 100 steps of 0.02 s, two seconds of walking.
    Steps(100);
    Release();
    // Closing a tenth of the gap per step leaves 0.9 to the power of 100, under a ten-thousandth,
    // once the character stands still.
    Steps(100);
    // Makes sure the character really walked; otherwise workers that never moved would pass the
    // checks below.
    ASSERT_GT(p.root->Position().z, 5.0f);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(
            glm::distance(workers[i]->Object().Position(), p.root->TransformPoint(p.crowd->GetOffset(i))),
            0.0f, 0.01f);
        EXPECT_FALSE(workers[i]->Running());
    }
}

} // namespace
} // namespace player
