/*
 * Drives CameraController through the LevelLoaded event and checks which of its two virtual
 * cameras is enabled, what damping the player camera carries and which camera the brain shows.
 * SetUp gives the cameras known values first and wakes the rig last, because waking it switches
 * both cameras off and zeroes the damping. The tests run a frame between an event and reading
 * LiveCamera, so that the brain can react to the change.
 */
#include "support/GameSceneFixture.h"

#include "engine/components/Cameras.h"
#include "presentation/CameraController.h"

class CameraControllerTest : public GameSceneFixture {
protected:
    void SetUp() override {
        GameSceneFixture::SetUp();
        config->TutorialCameraBlendTime = 0.6f;
        AddGameManager({});

        engine::GameObject* mainObject = scene->CreateObject("Main Camera");
        mainObject->SetTag("MainCamera");
        mainObject->AddComponent<engine::Camera>();
        brain = mainObject->AddComponent<engine::CameraBrain>();
        // Differs from the configured 0.6, so a test can tell which blend time is in force.
        brain->DefaultBlend = 2.0f;
        follower = scene->CreateObject("PlayerFollower");
        playerCam = scene->CreateObject("PlayerCam")->AddComponent<engine::VirtualCamera>();
        playerCam->Follow.Reset(follower);
        playerCam->LookAt.Reset(follower);
        // Three different values, so that swapped axes would show when the damping is restored.
        playerCam->FollowDamping = {1.0f, 2.0f, 3.0f};
        playerCam->AimHorizontalDamping = 0.4f;
        playerCam->AimVerticalDamping = 0.6f;
        endCam = scene->CreateObject("EndCam")->AddComponent<engine::VirtualCamera>();

        // The rig wakes with its fields set, as a loaded scene does.
        engine::GameObject* rigObject = scene->CreateObject("CameraRig");
        rigObject->SetActive(false);
        rig = rigObject->AddComponent<CameraController>();
        DataFields f;
        f.Name("follower", follower);
        f.Name("player", &playerCam->Object());
        f.Name("end", &endCam->Object());
        f.Set(*rig, "_playerFollower", "#follower");
        f.Set(*rig, "_playerCam", "#player");
        f.Set(*rig, "_endgameCam", "#end");
        rigObject->SetActive(true);
    }

    engine::CameraBrain* brain = nullptr;
    engine::GameObject* follower = nullptr;
    engine::VirtualCamera* playerCam = nullptr;
    engine::VirtualCamera* endCam = nullptr;
    CameraController* rig = nullptr;
};

TEST_F(CameraControllerTest, BeforeTheFirstLevelBothCamerasAreOffAndUndamped) {
    EXPECT_FALSE(playerCam->Enabled());
    EXPECT_FALSE(endCam->Enabled());
    EXPECT_EQ(playerCam->FollowDamping, glm::vec3(0.0f));
    EXPECT_EQ(playerCam->AimHorizontalDamping, 0.0f);
    EXPECT_EQ(playerCam->AimVerticalDamping, 0.0f);
    // The brain keeps its own blend until the first level has loaded; only then does the
    // configured 0.6 replace it.
    EXPECT_FLOAT_EQ(brain->DefaultBlend, 2.0f);
    EXPECT_EQ(rig->PlayerFollower(), follower);
    EXPECT_FLOAT_EQ(rig->BlendDuration(), 0.6f);
}

TEST_F(CameraControllerTest, LevelLoadedRestoresTheDampingAndTurnsThePlayerCameraOn) {
    // The event is raised by hand, so the rig's reaction is tested without a real load.
    Kestrum::GameManager::LevelLoaded.Raise();

    EXPECT_TRUE(playerCam->Enabled());
    EXPECT_FALSE(endCam->Enabled());
    EXPECT_EQ(playerCam->FollowDamping, glm::vec3(1.0f, 2.0f, 3.0f));
    EXPECT_FLOAT_EQ(playerCam->AimHorizontalDamping, 0.4f);
    EXPECT_FLOAT_EQ(playerCam->AimVerticalDamping, 0.6f);
    EXPECT_FLOAT_EQ(brain->DefaultBlend, 0.6f);
    Frames(1);
    EXPECT_EQ(brain->LiveCamera(), playerCam);
}

TEST_F(CameraControllerTest, TheEndCameraStaysOnThroughTheNextLoadWhileThePlayerCameraTakesOver) {
    Kestrum::GameManager::LevelLoaded.Raise();
    Frames(1);
    rig->ActivateEndgameCamera();
    Frames(1);
    ASSERT_EQ(brain->LiveCamera(), endCam);

    Kestrum::GameManager::LevelLoaded.Raise();
    Frames(1);

    // Both cameras are enabled at this point, so Enabled alone does not tell which one is shown;
    // LiveCamera does.
    EXPECT_TRUE(endCam->Enabled());
    EXPECT_EQ(brain->LiveCamera(), playerCam);
    // A second load has to give back the original damping too, not the zeros from waking.
    EXPECT_EQ(playerCam->FollowDamping, glm::vec3(1.0f, 2.0f, 3.0f));
}

TEST_F(CameraControllerTest, TheWholeLoadSequenceEndsWithThePlayerCameraOn) {
    // The manager from SetUp has no levels, so one that has a level takes its place. The rig can
    // stay: LevelLoaded is static and its subscription does not hang on a manager instance.
    scene->DestroyImmediate(&Kestrum::GameManager::Instance()->Object());
    AddGameManager({MakeLevelTemplate("Level0")});

    Frames(5, 0.25f); // the load routine creates the level
    // After 1.25 seconds the camera is still off; the frame that follows turns it on, so the frame
    // count matters here.
    EXPECT_FALSE(playerCam->Enabled());
    Frames(1, 0.25f); // the level's first frame
    EXPECT_TRUE(playerCam->Enabled());
}

TEST_F(CameraControllerTest, DestroyingTheRigUnsubscribes) {
    // Shows that there was a subscription to remove. The event outlives the scene, so a listener
    // left behind would be called in later tests.
    ASSERT_TRUE(Kestrum::GameManager::LevelLoaded.HasListeners());
    scene->DestroyImmediate(&rig->Object());
    EXPECT_FALSE(Kestrum::GameManager::LevelLoaded.HasListeners());
}
