/*
 * Drives the player character with the joystick and checks its movement, heading, animation, face
 * colour and the saving of its place. The stick is set first and then fixed steps are run;
 * direction comes from the camera's view, and speed from the deflection, the speed level and the
 * throttle. The expected numbers rest on a step of 0.02 seconds, so a rate of 50 per second closes
 * a gap within one step and a rate of 10 closes a fifth of it. Tests that need the slower rates
 * change the configuration before building the player.
 */
#include "PlayerScene.h"

#include "engine/math/Math.h"

#include <ostream>

namespace player {
namespace {

class PlayerControllerTest : public PlayerScene {};

struct DirectionCase {
    const char* name;
    glm::vec2 stick;
    glm::vec3 heading;
    friend void PrintTo(const DirectionCase& c, std::ostream* os) { *os << c.name; }
};

class CameraRelativeTest : public PlayerScene, public ::testing::WithParamInterface<DirectionCase> {};

// The camera looks down at 42 degrees along +z; the turn rate of 50 per second turns in one step.
TEST_P(CameraRelativeTest, TheStickMovesTheCharacterAlongTheCameraView) {
    Parts p = MakePlayer();
    Stick(GetParam().stick);
    const glm::vec3 start = p.root->Position();
    Steps(10);

    const glm::vec3 travelled = p.root->Position() - start;
    // Guards the normalisation below against a character that hardly moved. At speed 5, ten steps
    // cover about 1 metre.
    ASSERT_GT(glm::length(travelled), 0.5f);
    const glm::vec3 dir = glm::normalize(travelled);
    EXPECT_NEAR(dir.x, GetParam().heading.x, 1e-3f);
    // The camera is tilted downwards, but its tilt must not push the character into the ground or
    // off it.
    EXPECT_NEAR(dir.y, 0.0f, 1e-5f);
    EXPECT_NEAR(dir.z, GetParam().heading.z, 1e-3f);
    EXPECT_NEAR(glm::dot(p.root->Forward(), GetParam().heading), 1.0f, 1e-4f)
        << "the character faces its way";
}

INSTANTIATE_TEST_SUITE_P(Directions, CameraRelativeTest,
                         ::testing::Values(DirectionCase{"Up", {0, 1}, {0, 0, 1}},
                                           DirectionCase{"Right", {1, 0}, {1, 0, 0}},
                                           DirectionCase{"Left", {-1, 0}, {-1, 0, 0}},
                                           DirectionCase{"Down", {0, -1}, {0, 0, -1}}));

TEST_F(PlayerControllerTest, ADiagonalDeflectionIsCutToLengthOneAndHalfADeflectionGivesHalfTheSpeed) {
    Parts p = MakePlayer();
    Stick({1.0f, 1.0f});
    Steps(2);
    // (1, 1) is 1.414 long; without the cut, the diagonal would be run at about 7 instead of 5.
    EXPECT_NEAR(glm::length(p.controller->MovementVector()), 1.0f, 1e-4f);
    EXPECT_NEAR(p.controller->CurrentMoveSpeed(), 5.0f, 1e-3f);

    Release(); // the finger beyond the radius dragged the centre along
    Stick({0.0f, 0.5f});
    Steps(2);
    EXPECT_NEAR(glm::length(p.controller->MovementVector()), 0.5f, 1e-4f);
    EXPECT_NEAR(p.controller->CurrentMoveSpeed(), 2.5f, 1e-3f);
    const glm::vec3 before = p.root->Position();
    Steps(1);
    // One step at half speed covers 2.5 * 0.02 = 0.05 metres.
    EXPECT_NEAR(glm::distance(before, p.root->Position()), 2.5f * kStep, 1e-4f);
}

struct SpeedCase {
    int level;
    float multiplier;
};

class SpeedLevelTest : public PlayerScene, public ::testing::WithParamInterface<SpeedCase> {};

TEST_P(SpeedLevelTest, TheLevelScalesTopSpeedAndAccelerationButNotTheTurnRate) {
    Parts p = MakePlayer();
    p.controller->SetSpeed(GetParam().level);
    EXPECT_FLOAT_EQ(p.controller->MoveSpeed(), GetParam().multiplier * 5.0f);
    EXPECT_FLOAT_EQ(p.controller->Acceleration(), GetParam().multiplier * 50.0f);
    EXPECT_FLOAT_EQ(p.controller->RotationSpeed(), 50.0f);
}

// Levels below 1 count as level 1 and levels above 7 as level 7, so -3 gives 1 and 9 gives 1.6.
INSTANTIATE_TEST_SUITE_P(Levels, SpeedLevelTest,
                         ::testing::Values(SpeedCase{-3, 1.0f}, SpeedCase{0, 1.0f}, SpeedCase{1, 1.0f},
                                           SpeedCase{2, 1.1f}, SpeedCase{3, 1.17f}, SpeedCase{4, 1.25f},
                                           SpeedCase{5, 1.34f}, SpeedCase{6, 1.46f}, SpeedCase{7, 1.6f},
                                           SpeedCase{9, 1.6f}));

TEST_F(PlayerControllerTest, HalfThrottleHalvesSpeedAndAnimationAndReddensTheFaceOverAQuarterSecond) {
    Parts p = MakePlayer();
    p.controller->SetThrottle(0.5f);
    EXPECT_FLOAT_EQ(p.animator->GetSpeed(), 0.5f);
    EXPECT_FLOAT_EQ(p.outline->GetSpeed(), 0.5f);
    // Six steps are 0.12 seconds, about half of the fade; the seven that follow bring it to 0.26,
    // just past its end.
    Steps(6);
    EXPECT_GT(p.face->GetMaterial(0).color.y, kFace.y - 0.45f + 1e-3f) << "still on its way";
    Steps(7);
    EXPECT_NEAR(p.face->GetMaterial(0).color.x, kFace.x, 1e-5f);
    // Green and blue drop by 0.9 times the missing throttle, here 0.9 * 0.5 = 0.45, while red
    // stays, which turns the face red.
    EXPECT_NEAR(p.face->GetMaterial(0).color.y, kFace.y - 0.45f, 1e-5f);
    EXPECT_NEAR(p.face->GetMaterial(0).color.z, kFace.z - 0.45f, 1e-5f);

    Stick({0.0f, 1.0f});
    Steps(2);
    EXPECT_NEAR(p.controller->CurrentMoveSpeed(), 2.5f, 1e-3f);

    p.controller->SetThrottle(1.0f);
    EXPECT_FLOAT_EQ(p.animator->GetSpeed(), 1.0f);
    // The fade back takes as long as the fade in, and it must end on the original colour.
    Steps(13);
    EXPECT_NEAR(glm::distance(p.face->GetMaterial(0).color, kFace), 0.0f, 1e-5f);
}

TEST_F(PlayerControllerTest, AThrottleBelowHalfIsClampedButStillReddensByTheArgument) {
    Parts p = MakePlayer();
    p.controller->SetThrottle(0.0f);
    EXPECT_FLOAT_EQ(p.controller->Throttle(), 0.5f);
    Steps(13);
    // The speed uses the clamped 0.5, but the colour uses the 0 that was passed in: 0.9 * (1 - 0)
    // = 0.9.
    EXPECT_NEAR(p.face->GetMaterial(0).color.y, kFace.y - 0.9f, 1e-5f);
}

TEST_F(PlayerControllerTest, HalfThrottleHalvesTheTurnFraction) {
    config->PlayerRotationSpeed = 10.0f; // a fifth of the turn per step at full throttle
    Parts p = MakePlayer();
    const glm::quat look = engine::LookRotation({1, 0, 0});
    Stick({1.0f, 0.0f});
    Steps(1);
    EXPECT_NEAR(
        engine::Angle(p.root->Rotation(), engine::NlerpClamped(engine::kIdentityRotation, look, 0.2f)), 0.0f,
        0.01f);

    // Back to the starting heading, so that both fractions are measured over the same quarter
    // turn.
    p.root->SetRotation(engine::kIdentityRotation);
    p.controller->SetThrottle(0.5f);
    Steps(1);
    EXPECT_NEAR(
        engine::Angle(p.root->Rotation(), engine::NlerpClamped(engine::kIdentityRotation, look, 0.1f)), 0.0f,
        0.01f);
}

TEST_F(PlayerControllerTest, ReleasingStopsAtOnceAndRunningEndsAtAFifthOfTopSpeed) {
    config->PlayerAcceleration = 10.0f; // a fifth of the gap per step
    Parts p = MakePlayer();
    Stick({0.0f, 1.0f});
    // The remaining gap shrinks to 0.8 of itself per step; after 40 steps it is below 0.001,
    // within the tolerance of the next line.
    Steps(40);
    ASSERT_NEAR(p.controller->CurrentMoveSpeed(), 5.0f, 1e-3f);
    EXPECT_TRUE(p.animator->GetBool("Running"));
    EXPECT_TRUE(p.outline->GetBool("Running"));

    Release();
    // Taken once the stick is let go. From here the position stands still while the speed value is
    // still running down.
    const glm::vec3 stopped = p.root->Position();
    int runningSteps = 0;
    for (int i = 0; i < 20; ++i) {
        Steps(1);
        EXPECT_EQ(p.root->Position(), stopped);
        const bool running = p.animator->GetBool("Running");
        // 1.0 is a fifth of the top speed of 5. At 0.8 per step, 5 is down to 1.05 after seven
        // steps and 0.84 after eight, so 20 steps see both states.
        EXPECT_EQ(running, p.controller->CurrentMoveSpeed() > 1.0f);
        EXPECT_EQ(running, p.outline->GetBool("Running"));
        runningSteps += running ? 1 : 0;
    }
    // Makes sure the loop saw the animation outlast the movement, and not just an immediate stop.
    EXPECT_GT(runningSteps, 0);
    EXPECT_FALSE(p.animator->GetBool("Running"));
}

TEST_F(PlayerControllerTest, ThePlaceIsSavedOnlyBeyondAQuarterMetreFromTheLastSave) {
    Parts p = MakePlayer();
    // Lets the character run one frame at its starting place, from which the first distance is
    // measured.
    Steps(1);
    p.root->SetPosition({0.2f, 0.0f, 0.0f});
    Steps(1);
    EXPECT_FALSE(Store().HasKey("PlayerPosX"));

    p.root->SetPosition({0.3f, 0.0f, 0.0f});
    Steps(1);
    EXPECT_FLOAT_EQ(Store().GetFloat("PlayerPosX", -1.0f), 0.3f);

    // The reference moved to 0.3: another 0.2 writes nothing.
    p.root->SetPosition({0.5f, 0.0f, 0.0f});
    Steps(1);
    EXPECT_FLOAT_EQ(Store().GetFloat("PlayerPosX", -1.0f), 0.3f);
    // From the saved (0.3, 0, 0) this is sqrt(0.04 + 0.36) = 0.63 metres away, so x is written
    // along with z.
    p.root->SetPosition({0.5f, 0.0f, 0.6f});
    Steps(1);
    EXPECT_FLOAT_EQ(Store().GetFloat("PlayerPosX", -1.0f), 0.5f);
    EXPECT_FLOAT_EQ(Store().GetFloat("PlayerPosZ", -1.0f), 0.6f);
}

TEST_F(PlayerControllerTest, TheHeadingIsSavedOnlyBeyondTwoDegreesFromTheLastSave) {
    Parts p = MakePlayer();
    Steps(1);
    // The difference is taken as an angle: -1.5 degrees is the same heading as 358.5, and
    // comparing the raw numbers would see a large turn.
    p.root->SetEulerAngles({0.0f, -1.5f, 0.0f});
    Steps(1);
    EXPECT_FALSE(Store().HasKey("PlayerRotY"));
    p.root->SetEulerAngles({0.0f, -2.5f, 0.0f});
    Steps(1);
    // Headings are stored from 0 up to 360, so -2.5 is saved as 357.5.
    EXPECT_NEAR(Store().GetFloat("PlayerRotY", -1.0f), 357.5f, 1e-3f);
}

TEST_F(PlayerControllerTest, WhileInactiveTheCharacterNeitherMovesNorTurnsAndIsNotRunning) {
    Parts p = MakePlayer();
    Stick({1.0f, 0.0f});
    Steps(5);
    ASSERT_TRUE(p.animator->GetBool("Running"));
    p.controller->SetActive(false);
    const glm::vec3 place = p.root->Position();
    const glm::quat heading = p.root->Rotation();
    // The stick is turned the other way while the character is inactive, so that a character still
    // listening would be seen moving or turning.
    Stick({-1.0f, 0.0f});
    for (int i = 0; i < 10; ++i) {
        Steps(1);
        EXPECT_EQ(p.root->Position(), place);
        EXPECT_EQ(p.root->Rotation(), heading);
        EXPECT_FALSE(p.animator->GetBool("Running"));
        EXPECT_FALSE(p.outline->GetBool("Running"));
    }
    p.controller->SetActive(true);
    Steps(3);
    // The stick is still held to the left, and it takes effect again without a new press.
    EXPECT_LT(p.root->Position().x, place.x);
}

TEST_F(PlayerControllerTest, MoveToPlacesTheCharacterAndTheFollowPoint) {
    Parts p = MakePlayer();
    Steps(1);
    p.controller->MoveTo({3.0f, 0.0f, -2.0f}, {0.0f, 90.0f, 0.0f});
    EXPECT_EQ(p.root->LocalPosition(), glm::vec3(3.0f, 0.0f, -2.0f));
    EXPECT_NEAR(glm::dot(p.root->Forward(), glm::vec3(1, 0, 0)), 1.0f, 1e-5f);
    // Checked before a step runs: the follow point is placed by the call itself and does not wait
    // for the next frame.
    EXPECT_EQ(follower->Position(), glm::vec3(3.0f, 0.0f, -2.0f));
    Steps(1);
    EXPECT_EQ(p.root->Position(), glm::vec3(3.0f, 0.0f, -2.0f)) << "the body stays where it was put";
}

// Headless, through the real input path: the finger drags up the screen and the character runs into a wall.
TEST_F(PlayerControllerTest, DraggedIntoAWallTheCharacterStopsThere) {
    engine::GameObject* wall = scene->CreateObject("Wall");
    wall->SetPosition({0.0f, 0.5f, 4.0f});
    // One metre deep around z = 4, so its near face is at 3.5.
    wall->AddComponent<engine::BoxCollider>()->Size = {6.0f, 1.0f, 1.0f};
    Parts p = MakePlayer();

    engine::Input::SetPointer(true, false, true, kStickCentre);
    Steps(1);
    for (int i = 0; i < 150; ++i) {
        // The finger climbs 2 pixels per step from the centre, so the first steps fall within the
        // dead zone and the deflection then grows gradually.
        engine::Input::SetPointer(false, false, true, kStickCentre + glm::vec2(0.0f, 2.0f * i));
        Steps(1);
    }
    // The wall's centre less half its depth and the character's radius of 0.3: the character's
    // centre stops at 3.2.
    const float wallFace = 4.0f - 0.5f - 0.3f;
    EXPECT_NEAR(p.root->Position().z, wallFace, 0.05f);
    EXPECT_NEAR(p.root->Position().x, 0.0f, 1e-3f);
    EXPECT_TRUE(p.animator->GetBool("Running")) << "still pushing";
    EXPECT_EQ(follower->Position(), p.root->Position());
    // The tolerance is wider than for the position itself, because the place is saved only after
    // more than 0.25 metres and the last save may lag by that much.
    EXPECT_NEAR(Store().GetFloat("PlayerPosZ", 0.0f), wallFace, 0.3f);
}

} // namespace
} // namespace player
