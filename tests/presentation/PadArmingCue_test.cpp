/*
 * Checks that a ring's colour follows a pad's wait timer: it departs from white while a player who
 * can pay stands on the pad, moves further from white as the wait goes on, and is white again
 * after the player leaves. The fixture names the ring, points the cue at that name and then opens
 * the level.
 */
#include "facilities/TaskScene.h"

#include "presentation/PadArmingCue.h"

using namespace tasks;

// A pad and its ring on their own; each frame is one physics step.
class PadArmingCueTest : public TaskScene {
protected:
    static constexpr float kStep = 0.02f;

    void SetUp() override {
        TaskScene::SetUp();
        p = MakePad("pad", {0, 0, 0});
        engine::GameObject* ringObject = Child("padRing", &p.pad->Object(), {0, 0, 0});
        ring = ringObject->AddComponent<engine::MeshRenderer>();
        ring->Materials = {engine::Material{}};
        ring->Materials[0].color = kWhite;
        fields.Name("padRing", ring);
        auto* cue = p.pad->Object().AddComponent<PadArmingCue>();
        fields.Set(*cue, "_ring", "#padRing");
        player = MakePlayerBody();
        OpenLevel();
        Frames(1, kStep);
    }

    glm::vec4 Ring() const { return ring->Materials[0].color; }
    bool Lit() const { return Ring() != kWhite; }

    static constexpr glm::vec4 kWhite{1, 1, 1, 1};
    Pad p;
    engine::MeshRenderer* ring = nullptr;
    engine::GameObject* player = nullptr;
};

TEST_F(PadArmingCueTest, TheRingLightsWhileThePlayerWaitsOnAnAffordablePadAndGoesOutOnceTheyLeave) {
    SetMoney(500);
    p.pad->SetCost(100);
    EXPECT_FALSE(Lit());

    player->SetPosition({0, 0, 0});
    Frames(3, kStep);
    ASSERT_GT(p.pad->GetWaitTimer(), 0.0f) << "still inside the delay, nothing paid yet";
    EXPECT_EQ(game->MoneyAmount(), 500);
    EXPECT_TRUE(Lit()) << "the player sees that the pad has noticed them before it takes anything";
    const glm::vec4 early = Ring();

    // With the three steps before, this makes 11 steps or 0.22 s on the pad. Distance from white
    // is compared, so the test holds whatever tint the cue uses.
    Frames(8, kStep);
    EXPECT_GT(glm::distance(Ring(), kWhite), glm::distance(early, kWhite)) << "brighter as the wait runs out";

    player->SetPosition({100, 0, 100});
    Frames(10, kStep);
    EXPECT_FALSE(Lit()) << "a pad left half-waited shows nothing";
}

TEST_F(PadArmingCueTest, APadThePlayerCannotAffordStaysDark) {
    SetMoney(50);
    p.pad->SetCost(100);
    player->SetPosition({0, 0, 0});
    // Twenty steps are 0.4 s, well past the 0.06 s after which the affordable pad was already lit.
    Frames(20, kStep);
    EXPECT_FALSE(Lit()) << "the wait does not run, so nothing suggests it will buy";
}
