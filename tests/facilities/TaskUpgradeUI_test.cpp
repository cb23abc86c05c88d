/*
 * Checks the upgrade panel that slides up when the player enters its area and down when the player
 * leaves. The fixture builds the panel, a player body and two press counters, and Enter and Leave
 * each move the body and run one step so that the physics sees it. The slide tests count steps of
 * 0.02 s against a slide of 0.4 s, or 20 steps. The remaining tests call the setters directly and
 * check texts, buttons and colours, the colours also against the money held.
 */
#include "support/GameSceneFixture.h"
#include "support/UpgradePanelBuilder.h"

#include "engine/components/Collider.h"
#include "engine/components/Rigidbody.h"
#include "facilities/TaskUpgradeUI.h"

#include <ostream>

namespace {

using Vantrel::Quarrow::TaskUpgradeUI;

// A panel at (5, 0, 0) and a body tagged "Player" that the physics steps put into its area and out again.
// Frames are one physics step of 0.02 s.
class TaskUpgradeUITest : public GameSceneFixture {
protected:
    static constexpr float kStep = 0.02f;
    static constexpr glm::vec3 kInside{5.0f, 0.0f, 0.0f};
    static constexpr glm::vec3 kOutside{0.0f, 0.0f, 0.0f};

    void SetUp() override {
        GameSceneFixture::SetUp();
        game = AddGameManager({});
        p = BuildUpgradePanel(*scene, "Upgrade", kInside);
        player = MakeBody("Player", "Player");
        p.ui->UpgradeLevel.Add([this] { ++levelPresses; });
        p.ui->UpgradeSpeed.Add([this] { ++speedPresses; });
        // One step lets the panel run its first frame before a test looks at it.
        Steps(1);
    }

    // Both collider and body are the same for every caller, so the tag is what tells the player
    // from others.
    engine::GameObject* MakeBody(const std::string& name, const std::string& tag) {
        engine::GameObject* body = scene->CreateObject(name);
        body->SetTag(tag);
        body->SetPosition(kOutside);
        body->AddComponent<engine::CapsuleCollider>()->Radius = 0.3f;
        body->AddComponent<engine::Rigidbody>();
        return body;
    }
    void Steps(int n) { Frames(n, kStep); }
    // The step taken here already belongs to the slide, so a test that adds 17 steps is at step
    // 18.
    void Enter() {
        player->SetPosition(kInside);
        Steps(1);
    }
    void Leave() {
        player->SetPosition(kOutside);
        Steps(1);
    }
    void PressBoth() {
        p.levelButton->Click();
        p.speedButton->Click();
    }
    // Zero is fully open and ClosedShift, a negative value, fully closed; anything between means
    // the panel is sliding.
    float Shift() const { return p.sliding->Shift.y; }

    Kestrum::GameManager* game = nullptr;
    UpgradePanelParts p;
    engine::GameObject* player = nullptr;
    int levelPresses = 0;
    int speedPresses = 0;
};

TEST_F(TaskUpgradeUITest, ClosedAtFirstHiddenAndDownAtTheMarker) {
    EXPECT_FALSE(p.panel->ActiveSelf());
    EXPECT_FALSE(p.ui->IsOpen());
    EXPECT_FLOAT_EQ(Shift(), UpgradePanelParts::ClosedShift);
    EXPECT_FLOAT_EQ(p.sliding->Rect().min.y, p.closed->Rect().min.y);
}

TEST_F(TaskUpgradeUITest, ThePanelOpensOverFourTenthsOfASecondAndOnlyThenTakesPresses) {
    Enter();
    EXPECT_TRUE(p.panel->ActiveSelf());
    EXPECT_FALSE(p.ui->IsOpen());
    Steps(17); // 0.36 s into the slide
    EXPECT_GT(Shift(), UpgradePanelParts::ClosedShift);
    EXPECT_LT(Shift(), 0.0f);
    PressBoth();
    EXPECT_EQ(levelPresses, 0);
    EXPECT_EQ(speedPresses, 0);

    // This makes 21 steps, 0.42 s, just past the end of the slide.
    Steps(3);
    EXPECT_TRUE(p.ui->IsOpen());
    EXPECT_FLOAT_EQ(Shift(), 0.0f);
    PressBoth();
    EXPECT_EQ(levelPresses, 1);
    EXPECT_EQ(speedPresses, 1);
}

TEST_F(TaskUpgradeUITest, LeavingStopsPressesAtOnceAndHidesThePanelWhenTheSlideEnds) {
    Enter();
    Steps(25);
    ASSERT_TRUE(p.ui->IsOpen());
    // The panel stops being open in the very step of leaving but stays visible, as it still has to
    // slide down.
    Leave();
    EXPECT_FALSE(p.ui->IsOpen());
    EXPECT_TRUE(p.panel->ActiveSelf());
    PressBoth();
    EXPECT_EQ(levelPresses, 0);
    // With the step in Leave this is 0.36 s of the way down. Three more make 0.42 s, when the
    // panel must be hidden.
    Steps(17);
    EXPECT_TRUE(p.panel->ActiveSelf()) << "still sliding down";
    Steps(3);
    EXPECT_FALSE(p.panel->ActiveSelf());
    EXPECT_FLOAT_EQ(Shift(), UpgradePanelParts::ClosedShift);
}

TEST_F(TaskUpgradeUITest, LeavingDuringTheOpeningSlideNeverMakesThePanelActive) {
    Enter();
    Steps(5);
    Leave();
    // The check runs after each step, so even a single step of being open would be caught. The 0.6
    // s covered are longer than a whole slide.
    for (int i = 0; i < 30; ++i) {
        Steps(1);
        EXPECT_FALSE(p.ui->IsOpen());
    }
    EXPECT_FALSE(p.panel->ActiveSelf());
}

TEST_F(TaskUpgradeUITest, LeavingAndComingBackQuicklyLeavesThePanelOpenWhileThePlayerStandsInside) {
    Enter();
    Steps(25);
    Leave();
    // Together with the step in Leave this is 0.22 s, about half way down, so the player returns
    // while the closing slide is still running.
    Steps(10);
    Enter();
    // 0.8 s is long enough for the interrupted closing slide to have ended, so its end must not
    // hide the panel that was opened again.
    for (int i = 0; i < 40; ++i) {
        Steps(1);
        EXPECT_TRUE(p.panel->ActiveSelf());
    }
    EXPECT_TRUE(p.ui->IsOpen());
    EXPECT_FLOAT_EQ(Shift(), 0.0f);
}

TEST_F(TaskUpgradeUITest, OnlyThePlayerOpensThePanel) {
    engine::GameObject* other = MakeBody("Worker", "Untagged");
    other->SetPosition(kInside);
    Steps(30);
    EXPECT_FALSE(p.panel->ActiveSelf());
}

TEST_F(TaskUpgradeUITest, TheCloseControlClosesAnOpenPanel) {
    Enter();
    Steps(25);
    // The player stays inside the area, so closing does not depend on leaving it, and standing
    // there does not open the panel again during the slide.
    p.ui->ClosePanel();
    EXPECT_FALSE(p.ui->IsOpen());
    Steps(21);
    EXPECT_FALSE(p.panel->ActiveSelf());
}

TEST_F(TaskUpgradeUITest, TextsShowTheLevelAndPriceOrMaxAndTheButtonOnlyBelowTheMaximum) {
    p.ui->SetLevel(3, 120);
    p.ui->SetSpeedLevel(2, 75);
    EXPECT_EQ(p.levelText->Text, "Level-3");
    EXPECT_EQ(p.levelCost->Text, "120");
    EXPECT_EQ(p.speedText->Text, "Level-2");
    EXPECT_EQ(p.speedCost->Text, "75");
    EXPECT_TRUE(p.levelButton->Object().ActiveSelf());

    // Level and speed are separate: the level reaching its maximum leaves the speed button
    // visible.
    p.ui->SetLevelMax(true);
    EXPECT_EQ(p.levelText->Text, "MAX");
    EXPECT_EQ(p.levelCost->Text, "MAX");
    EXPECT_FALSE(p.levelButton->Object().ActiveSelf());
    EXPECT_TRUE(p.speedButton->Object().ActiveSelf());
    p.ui->SetSpeedMax(true);
    EXPECT_EQ(p.speedText->Text, "MAX");
    EXPECT_FALSE(p.speedButton->Object().ActiveSelf());

    // The level given earlier is kept while MAX is shown, so "Level-3" returns without another
    // SetLevel.
    p.ui->SetLevelMax(false);
    EXPECT_EQ(p.levelText->Text, "Level-3");
    EXPECT_TRUE(p.levelButton->Object().ActiveSelf());
}

TEST_F(TaskUpgradeUITest, AButtonImageMadeInPlaceOfAnotherIsColouredLikeIt) {
    const glm::vec4 dark{0.24f, 0.25f, 0.3f, 1.0f}; // the unaffordable button's
    // The game starts without money here, so a price of 100 cannot be paid and the dark colour is
    // due.
    p.ui->SetLevel(1, 100);
    auto* first = p.levelButton->Object().AddComponent<engine::UiImage>();
    Steps(1);
    EXPECT_EQ(first->Color, dark);
    scene->Destroy(first);
    Steps(1);
    auto* second = p.levelButton->Object().AddComponent<engine::UiImage>();
    // The grey differs from both expected colours, so the checks below can only pass if the panel
    // has coloured the new image itself.
    second->Color = glm::vec4(0.5f);
    Steps(1);
    EXPECT_EQ(second->Color, dark);
    game->AddMoney(100);
    Steps(1);
    EXPECT_EQ(second->Color, glm::vec4(1.0f)) << "the button's own colour, as the data gave none";
}

// The field white is the expected colour of the speed price; the level price is worked out in the
// test from money and cost.
struct PriceCase {
    const char* name;
    int money;
    int cost;
    bool max;
    bool white;
    // Found by the test library through the argument's type, so a failing case is printed by its
    // name instead of its raw bytes.
    friend void PrintTo(const PriceCase& c, std::ostream* os) { *os << c.name; }
};

class PriceColourTest : public TaskUpgradeUITest, public ::testing::WithParamInterface<PriceCase> {};

TEST_P(PriceColourTest, PricesAreWhiteWhileAffordableAndBelowTheMaximumElseRed) {
    const PriceCase& c = GetParam();
    game->AddMoney(c.money);
    p.ui->SetLevel(1, c.cost);
    p.ui->SetSpeedLevel(1, c.cost);
    // Only the speed is put at its maximum. In the case AtTheMaximum its price is red despite 500
    // coins, while the level price, also 100, stays white.
    p.ui->SetSpeedMax(c.max);
    Steps(1);
    const glm::vec4 expected = c.white ? glm::vec4(1, 1, 1, 1) : glm::vec4(1, 0, 0, 1);
    EXPECT_EQ(p.speedCost->Color, expected);
    EXPECT_EQ(p.levelCost->Color, c.money >= c.cost ? glm::vec4(1, 1, 1, 1) : glm::vec4(1, 0, 0, 1));
}

// Exactly and OneShort mark the boundary: 100 coins for a price of 100 are enough, 99 are not.
INSTANTIATE_TEST_SUITE_P(Money, PriceColourTest,
                         ::testing::Values(PriceCase{"Exactly", 100, 100, false, true},
                                           PriceCase{"OneShort", 99, 100, false, false},
                                           PriceCase{"Plenty", 500, 100, false, true},
                                           PriceCase{"AtTheMaximum", 500, 100, true, false}));

} // namespace
