/*
 * Checks the two components that get the game going: one moves on to the next scene, the other
 * brings up the social SDK. Each test puts a component on a new object in the fixture's scene,
 * drives it by frames or by pausing and resuming, and reads the effect from a scene handler, from
 * log counts or from a fake SDK. The SDK and the scene list are static and outlive a test, so the
 * fixture sets them back around each one.
 */
#include "support/GameSceneFixture.h"

#include "core/Fbinit.h"
#include "core/LoadNextScene.h"
#include "engine/services/SceneList.h"
#include "engine/services/SocialSdk.h"

#include <functional>
#include <vector>

class BootTest : public GameSceneFixture {
protected:
    void SetUp() override {
        GameSceneFixture::SetUp();
        engine::SocialSdk::Reset();
    }
    // A test's locals are gone by now. The backend may still point at a LateSdk on the test's
    // stack, and the scene handler may hold a reference to its vector, so both are dropped before
    // the scene is torn down.
    void TearDown() override {
        engine::SocialSdk::SetBackend(nullptr);
        engine::SceneList::SetHandler(nullptr);
        engine::SceneList::SetActiveIndex(0);
        GameSceneFixture::TearDown();
    }
    int Inits() { return engine::Log::Count("[SocialSdk] Init"); }
    int Activations() { return engine::Log::Count("[SocialSdk] ActivateApp"); }
};

TEST_F(BootTest, LoadNextSceneLoadsTheFollowingSceneOnItsFirstFrame) {
    std::vector<int> loaded;
    engine::SceneList::SetHandler([&](int index) { loaded.push_back(index); });
    engine::SceneList::SetActiveIndex(2);
    scene->CreateObject("Boot")->AddComponent<Vantrel::Quarrow::LoadNextScene>();
    EXPECT_TRUE(loaded.empty());

    Frames(1);
    EXPECT_EQ(loaded, std::vector<int>{3});
    Frames(2);
    EXPECT_EQ(loaded, std::vector<int>{3}) << "once";
}

TEST_F(BootTest, FbinitInitialisesOnceAndActivatesFromTheCallback) {
    scene->CreateObject("Sdk")->AddComponent<Fbinit>();
    EXPECT_EQ(Inits(), 1);
    EXPECT_EQ(Activations(), 1);
    EXPECT_TRUE(engine::SocialSdk::IsInitialized());

    scene->Pause(true);
    EXPECT_EQ(Inits(), 1);
    EXPECT_EQ(Activations(), 1) << "a pause reports nothing";

    scene->Pause(false);
    EXPECT_EQ(Inits(), 1) << "already initialised";
    EXPECT_EQ(Activations(), 2);
}

TEST_F(BootTest, ResumingBeforeTheSdkIsInitialisedInitialisesAgain) {
    // Adding the component gives the first initialisation and activation. Reset then forgets the
    // state but not the logged lines, so the resume brings both counts to 2.
    scene->CreateObject("Sdk")->AddComponent<Fbinit>();
    engine::SocialSdk::Reset();

    scene->Pause(false);

    EXPECT_EQ(Inits(), 2);
    EXPECT_EQ(Activations(), 2);
}

// An SDK whose initialisation completes some time after it was asked for, as a real one may.
class LateSdk : public engine::SocialSdk::Backend {
public:
    bool IsInitialized() override { return initialized; }
    void Init(const std::function<void()>& onInitialized) override { pending.push_back(onInitialized); }
    void ActivateApp() override { ++activations; }
    void Complete() {
        // Set before the callbacks run, so one that asks IsInitialized already gets true.
        initialized = true;
        // The callbacks are moved to a local first: one that calls Init again then adds to the
        // next round instead of changing the vector being walked.
        const auto callbacks = std::move(pending);
        pending.clear();
        for (const auto& callback : callbacks)
            if (callback) callback();
    }
    bool initialized = false;
    int activations = 0;
    std::vector<std::function<void()>> pending;
};

TEST_F(BootTest, FbinitActivatesTheAppWhenALaterInitialisationCompletes) {
    LateSdk sdk;
    engine::SocialSdk::SetBackend(&sdk);
    scene->CreateObject("Sdk")->AddComponent<Fbinit>();
    ASSERT_EQ(sdk.pending.size(), 1u);
    EXPECT_EQ(sdk.activations, 0) << "not before the SDK is ready";
    sdk.Complete();
    EXPECT_EQ(sdk.activations, 1);

    // A resume while the SDK is not initialised asks again, and activates once that completes.
    sdk.initialized = false;
    scene->Pause(true);
    scene->Pause(false);
    // One entry means that the first callback was used up and that the pause itself asked for
    // nothing.
    ASSERT_EQ(sdk.pending.size(), 1u);
    EXPECT_EQ(sdk.activations, 1);
    sdk.Complete();
    EXPECT_EQ(sdk.activations, 2);
}
