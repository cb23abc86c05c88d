/*
 * Checks the overlay's controller: money and level texts, the fading cover, the end screen with
 * its percentage, the reload button and the hint hidden by the first press. Every test starts from
 * a HUD that has already had one frame, calls the controller through hud.ui and reads the outcome
 * from the HUD's other parts. Fades, the delayed result and the percentage move on only in frames,
 * so the tests choose the frame lengths; a reload takes effect within the call. Only the reload
 * tests add a game manager, since they need a level to create anew.
 */
#include "support/GameSceneFixture.h"

#include "player/InputController.h"

#include <climits>
#include <ostream>
#include <string>

using Kestrum::InputController;
using Kestrum::UIController;

class UIControllerTest : public GameSceneFixture {
protected:
    void SetUp() override {
        GameSceneFixture::SetUp();
        hud = AddHud();
        Frames(1); // the overlay's first frame
    }
    Hud hud;
};

struct MoneyCase {
    int amount;
    std::string text;
    // GoogleTest finds this by argument lookup and names a failing case by its amount; without it
    // the struct would be printed as raw bytes.
    friend void PrintTo(const MoneyCase& c, std::ostream* os) { *os << c.amount; }
};

class MoneyTextTest : public UIControllerTest, public ::testing::WithParamInterface<MoneyCase> {};

TEST_P(MoneyTextTest, ShortFormRoundsDown) {
    hud.ui->SetMoneyText(GetParam().amount);
    EXPECT_EQ(hud.money->GetText(), GetParam().text);
}

// The amounts lie on both sides of each change of form. Money is written in full up to 9999, then
// cut and not rounded: 10,999 gives 10K, and INT_MAX, 2,147,483,647, gives 2B.
INSTANTIATE_TEST_SUITE_P(Amounts, MoneyTextTest,
                         ::testing::Values(MoneyCase{0, "0"}, MoneyCase{9'999, "9999"},
                                           MoneyCase{10'000, "10K"}, MoneyCase{10'999, "10K"},
                                           MoneyCase{999'999, "999K"}, MoneyCase{1'000'000, "1M"},
                                           MoneyCase{999'999'999, "999M"}, MoneyCase{1'000'000'000, "1B"},
                                           MoneyCase{INT_MAX, "2B"}));

TEST_F(UIControllerTest, LevelLabelCountsFromOne) {
    hud.ui->SetLevelText(0);
    EXPECT_EQ(hud.level->GetText(), "Level 1");
    hud.ui->SetLevelText(41);
    EXPECT_EQ(hud.level->GetText(), "Level 42");
}

TEST_F(UIControllerTest, TheCoverAlwaysFadesOverAQuarterSecond) {
    hud.ui->ActivateBlackScreen();
    ASSERT_TRUE(hud.cover->Object().ActiveSelf());
    ASSERT_FLOAT_EQ(hud.cover->Color.w, 1.0f);

    hud.ui->ToggleBlackScreen(false, true); // "immediate" changes nothing
    EXPECT_FLOAT_EQ(hud.cover->Color.w, 1.0f);
    // Half of the quarter second, so the cover must be part way. An eighth is exact in binary, and
    // the second such frame ends the fade exactly.
    Frames(1, 0.125f);
    EXPECT_GT(hud.cover->Color.w, 0.0f);
    EXPECT_LT(hud.cover->Color.w, 1.0f);
    Frames(1, 0.125f);
    EXPECT_FLOAT_EQ(hud.cover->Color.w, 0.0f);
    EXPECT_TRUE(hud.cover->Object().ActiveSelf()) << "the cover stays active, only transparent";

    hud.ui->ToggleBlackScreen(true, false);
    Frames(2, 0.125f);
    EXPECT_FLOAT_EQ(hud.cover->Color.w, 1.0f);
}

TEST_F(UIControllerTest, TheResultPanelFollowsTheEndPanelAfterOneSecond) {
    hud.ui->ActivateEndgamePanel(false);
    EXPECT_TRUE(hud.endgame->ActiveSelf());
    // Three quarters of a second: one frame short of the result.
    Frames(3, 0.25f);
    EXPECT_FALSE(hud.fail->ActiveSelf());
    Frames(1, 0.25f);
    EXPECT_TRUE(hud.fail->ActiveSelf());
    EXPECT_FALSE(hud.success->ActiveSelf());
}

TEST_F(UIControllerTest, ThePercentageFollowsTheBarRoundedUpWhileShown) {
    hud.fill->SetFillAmount(0.5f);
    Frames(1);
    EXPECT_EQ(hud.percent->GetText(), "0%") << "not counted while the end panel is hidden";

    hud.ui->ActivateEndgamePanel(true);
    const struct {
        float fill;
        // The percentage is rounded up, so 0.371 gives 38%, and 0.999 already shows 100% before
        // the bar is full.
        const char* text;
    } cases[] = {{0.0f, "0%"}, {0.371f, "38%"}, {0.5f, "50%"}, {0.999f, "100%"}, {1.0f, "100%"}};
    for (const auto& c : cases) {
        hud.fill->SetFillAmount(c.fill);
        // The text is brought up to date in a frame, not when the bar is set.
        Frames(1);
        EXPECT_EQ(hud.percent->GetText(), c.text) << c.fill;
    }
}

TEST_F(UIControllerTest, TheReloadButtonResetsTheEndScreenAndCreatesTheLevelAnew) {
    Kestrum::GameManager* game = AddGameManager({MakeLevelTemplate("Level0")});
    game->LoadLevel();
    Frames(1);
    // The reference turns false once its object is destroyed, which later shows that the reload
    // made a new level and did not keep this one.
    const engine::Ref<Kestrum::LevelBehaviour> first(scene->FindObjectOfType<Kestrum::LevelBehaviour>());
    hud.ui->ActivateEndgamePanel(true);
    Frames(5, 0.25f);
    hud.fill->SetFillAmount(0.8f);
    Frames(1);
    ASSERT_TRUE(hud.success->ActiveSelf());
    // 0.8f is slightly more than 0.8, so rounding up a product taken in double would give 81%.
    ASSERT_EQ(hud.percent->GetText(), "80%");

    // Through the overlay's button, bound by name as the scene data binds it.
    auto* button = scene->CreateObject("Reload")->AddComponent<engine::UiButton>();
    button->Target.Reset(hud.ui);
    button->Method = "LoadButton";
    button->Click();

    EXPECT_FALSE(hud.endgame->ActiveSelf());
    EXPECT_FALSE(hud.success->ActiveSelf());
    EXPECT_FALSE(hud.fail->ActiveSelf());
    EXPECT_FLOAT_EQ(hud.fill->GetFillAmount(), 0.0f);
    // No frame has run since the click, so the reload itself must reset the text along with the
    // bar.
    EXPECT_EQ(hud.percent->GetText(), "0%");
    EXPECT_FALSE(first);
    EXPECT_EQ(scene->FindObjectsOfType<Kestrum::LevelBehaviour>().size(), 1u);
    EXPECT_EQ(engine::Log::CountErrors(), 0);
}

TEST_F(UIControllerTest, AReloadWithinTheFirstSecondStopsTheEndScreenSoTheNextOneShowsOnlyItsOwnResult) {
    Kestrum::GameManager* game = AddGameManager({MakeLevelTemplate("Level0")});
    game->LoadLevel();
    Frames(1);
    hud.ui->ActivateEndgamePanel(true);
    // Half a second, so the reload comes while the result is still waiting to be shown.
    Frames(2, 0.25f);
    hud.ui->LoadButton();
    // Two more seconds go well past the moment at which the stopped screen would have shown its
    // result.
    Frames(8, 0.25f);
    EXPECT_FALSE(hud.success->ActiveSelf()) << "the stopped screen shows no result";

    hud.ui->ActivateEndgamePanel(false);
    Frames(1, 0.25f);
    EXPECT_TRUE(hud.endgame->ActiveSelf());
    EXPECT_FALSE(hud.success->ActiveSelf()) << "the previous run's result";
    // With the frame before, 1.25 s since the second end screen opened, so its own result is due.
    Frames(4, 0.25f);
    EXPECT_TRUE(hud.fail->ActiveSelf());
    EXPECT_FALSE(hud.success->ActiveSelf());
}

TEST_F(UIControllerTest, TheFirstPressHidesTheHintAndLaterPressesKeepItHidden) {
    hud.ui->ToggleTutorialPanel(true);
    ASSERT_TRUE(hud.tutorial->ActiveSelf());

    // The second round catches a press that toggles the hint instead of hiding it.
    for (int i = 0; i < 2; ++i) {
        engine::Input::SetPointer(true, false, true, {10.0f, 10.0f});
        Frames(1);
        engine::Input::SetPointer(false, true, false, {10.0f, 10.0f});
        Frames(1);
        EXPECT_FALSE(hud.tutorial->ActiveSelf());
    }
}

TEST_F(UIControllerTest, DestroyingTheOverlayUnsubscribesFromThePress) {
    InputController* input = InputController::Instance();
    ASSERT_NE(input, nullptr);
    // Without this the last check would also pass if the overlay had never subscribed.
    ASSERT_TRUE(input->Pressed.HasListeners());

    // Destroyed at once and not at the end of a frame; a listener left behind would be called on a
    // dead object at the next press.
    scene->DestroyImmediate(&hud.ui->Object());

    EXPECT_FALSE(input->Pressed.HasListeners());
}
