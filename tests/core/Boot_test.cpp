#include "support/GameSceneFixture.h"

#include "core/Fbinit.h"
#include "core/LoadNextScene.h"
#include "engine/services/SceneList.h"
#include "engine/services/SocialSdk.h"

#include <vector>

class BootTest : public GameSceneFixture {
protected:
    void SetUp() override {
        GameSceneFixture::SetUp();
        engine::SocialSdk::Reset();
    }
    void TearDown() override {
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

    Frames(3);

    EXPECT_EQ(loaded, std::vector<int>{3});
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
    scene->CreateObject("Sdk")->AddComponent<Fbinit>();
    engine::SocialSdk::Reset();

    scene->Pause(false);

    EXPECT_EQ(Inits(), 2);
    EXPECT_EQ(Activations(), 2);
}
