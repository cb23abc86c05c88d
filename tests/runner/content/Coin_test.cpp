/*
 * Tests coins together with the counter that shows their total. The fixture links a counter to a
 * text element through its data field name, and each test builds its own coins and calls Pickup
 * directly, without a runner or physics contact. The checks follow a pickup from the count and
 * text to the coin's removal, and then the reset on LevelLoaded.
 */
#include "core/GameManager.h"
#include "engine/components/Collider.h"
#include "engine/components/Rendering.h"
#include "engine/components/Ui.h"
#include "runner/content/Coin.h"
#include "runner/content/CoinCounter.h"
#include "support/DataFields.h"
#include "support/GameSceneFixture.h"

namespace {

using Vantrel::Quarrow::Coin;
using Vantrel::Quarrow::CoinCounter;

class CoinTest : public GameSceneFixture {
protected:
    void SetUp() override {
        GameSceneFixture::SetUp();
        text = scene->CreateObject("Coins")->AddComponent<engine::UiText>();
        engine::GameObject* counterObject = scene->CreateObject("Counter");
        // The object stays inactive until its text reference is set, so the counter never becomes
        // active without one.
        counterObject->SetActive(false);
        counter = counterObject->AddComponent<CoinCounter>();
        DataFields f;
        f.Name("text", &text->Object());
        f.Set(*counter, "_text", "#text");
        counterObject->SetActive(true);
    }

    // A coin worth `value` as the coin template builds it: a spinning model, a burst and a trigger volume.
    Coin* MakeCoin(int value) {
        engine::GameObject* o = scene->CreateObject("Coin");
        o->SetActive(false);
        o->AddComponent<engine::SphereCollider>()->IsTrigger = true;
        Coin* coin = o->AddComponent<Coin>();
        engine::GameObject* model = scene->CreateObject("Model", o);
        auto* burst = scene->CreateObject("Burst", o)->AddComponent<engine::ParticleSystem>();
        // Half a second is 30 frames, which the removal test relies on: it looks after 20 frames
        // and again after 35.
        burst->Lifetime = 0.5f;
        DataFields f;
        f.Name("model", model);
        f.Name("burst", &burst->Object());
        f.Set(*coin, "_value", value);
        f.Set(*coin, "_model", "#model");
        f.Set(*coin, "_burst", "#burst");
        o->SetActive(true);
        return coin;
    }

    engine::UiText* text = nullptr;
    CoinCounter* counter = nullptr;
};

TEST_F(CoinTest, APickedUpCoinCountsOnceOnScreenAndVanishesInItsBurst) {
    Coin* coin = MakeCoin(2);
    MakeCoin(1)->Pickup();
    Frames(1);
    EXPECT_EQ(text->GetText(), "1");
    // A Ref tests false once its object is destroyed, whereas a plain pointer could not be checked
    // after the coin is gone.
    const engine::Ref<engine::GameObject> object(&coin->Object());
    engine::GameObject* model = coin->Object().FindChild("Model");
    auto* burst = coin->Object().FindChild("Burst")->GetComponent<engine::ParticleSystem>();

    coin->Pickup();
    // The second call must add nothing: 1 from the first coin plus 2 from this one gives 3, not 5.
    coin->Pickup();
    EXPECT_EQ(counter->Count(), 3);
    EXPECT_EQ(text->GetText(), "3");
    EXPECT_FALSE(model->ActiveSelf());
    EXPECT_TRUE(burst->IsPlaying());
    EXPECT_FALSE(coin->GetComponent<engine::SphereCollider>()->Enabled()) << "no second contact";

    Frames(20); // a third of a second: the burst is still out
    EXPECT_TRUE(object);
    Frames(15);
    EXPECT_FALSE(object) << "gone once the burst is over";
}

TEST_F(CoinTest, EachLoadedTrackCountsFromZero) {
    MakeCoin(1)->Pickup();
    ASSERT_EQ(text->GetText(), "1");
    // Raising the event by hand stands for a track load; no frame runs before the checks, so the
    // reset has to happen inside the handler.
    Kestrum::GameManager::LevelLoaded.Raise();
    EXPECT_EQ(counter->Count(), 0);
    EXPECT_EQ(text->GetText(), "0");
}

} // namespace
