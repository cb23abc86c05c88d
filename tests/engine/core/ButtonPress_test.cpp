/*
 * Feeds pointer states into Input frame by frame, lets the buttons look at them first, and checks
 * what is left for the game to read. A press that starts on a button is hidden from the game until
 * its release, wherever the pointer goes meanwhile. A press that starts elsewhere stays visible
 * and clicks nothing when dragged onto the button. The order within a frame matters: set the
 * pointer, press the buttons, then read.
 */
#include "support/SceneFixture.h"

#include "engine/components/Ui.h"

#include <ostream>
#include <vector>

namespace {

// One frame of the pointer as the platform writes it, and what the game then reads.
struct PointerFrame {
    bool down, up, held;
    bool onButton;
    bool seenDown, seenUp, seenHeld;
};

struct PressCase {
    const char* name;
    std::vector<PointerFrame> frames;
    int clicks;
    friend void PrintTo(const PressCase& c, std::ostream* os) { *os << c.name; }
};

class ButtonPressTest : public SceneFixture, public ::testing::WithParamInterface<PressCase> {};

TEST_P(ButtonPressTest, APressAButtonTookNeverReachesTheGame) {
    engine::Screen::Set(540, 960);
    engine::GameObject* canvas = scene->CreateObject("Canvas");
    canvas->AddComponent<engine::Canvas>();
    engine::GameObject* continueButton = scene->CreateObject("Continue", canvas);
    continueButton->AddComponent<engine::UiRect>(); // 100 pixels square at the centre
    auto* button = continueButton->AddComponent<engine::UiButton>();
    int clicks = 0;
    button->OnClick.Add([&] { ++clicks; });
    const glm::vec2 on = button->GetComponent<engine::UiRect>()->Rect().Center();
    // The button spans 220 to 320 across and 430 to 530 along the other axis of the 540 by 960
    // screen, so this point is well outside.
    const glm::vec2 off{20.0f, 20.0f};

    for (std::size_t i = 0; i < GetParam().frames.size(); ++i) {
        const PointerFrame& f = GetParam().frames[i];
        SCOPED_TRACE(i);
        engine::Input::SetPointer(f.down, f.up, f.held, f.onButton ? on : off);
        engine::PressButtons();
        EXPECT_EQ(engine::Input::PointerDown(), f.seenDown);
        EXPECT_EQ(engine::Input::PointerUp(), f.seenUp);
        EXPECT_EQ(engine::Input::PointerHeld(), f.seenHeld);
        // Only the press flags are hidden; the position stays readable even while a button holds
        // the press.
        EXPECT_EQ(engine::Input::PointerPosition(), f.onButton ? on : off);
        Frames(1);
    }
    EXPECT_EQ(clicks, GetParam().clicks);
}

// Each row reads down, up, held, on the button, then the down, up and held the game should see. In
// the first case the release comes off the button and the click still counts. In the second, down
// and up share a frame, and the next tap beside the button must reach the game whole.
INSTANTIATE_TEST_SUITE_P(
    Taps, ButtonPressTest,
    ::testing::Values(
        PressCase{"HeldOnTheButton",
                  {{true, false, true, true, false, false, false},
                   {false, false, true, false, false, false, false}, // dragged off it: still the button's
                   {false, true, false, false, false, false, false},
                   {true, false, true, false, true, false, true}}, // the next press is the game's
                  1},
        PressCase{
            "TapInOneFrame",
            {{true, true, false, true, false, false, false}, {true, true, false, false, true, true, false}},
            1},
        PressCase{"PressBesideTheButton",
                  {{true, false, true, false, true, false, true},
                   {false, false, true, true, false, false, true}, // dragged onto it: a hold clicks nothing
                   {false, true, false, true, false, true, false}},
                  0}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
