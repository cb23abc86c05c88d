/*
 * Feeds made-up pointer states to the on-screen joystick one frame at a time and checks the
 * deflection and the events that come out. A test sets up a controller, then plays a press, some
 * holds and perhaps a release; the press fixes the centre that later holds are measured from, so
 * the order of frames matters. The stick is read through a static accessor, while the events are
 * collected in the fixture's vectors for checks on count, order and position.
 */
#include "support/GameSceneFixture.h"

#include "player/InputController.h"

#include <ostream>
#include <string>
#include <vector>

using Kestrum::InputController;

namespace {
struct Pointer {
    bool down = false;
    bool up = false;
    bool held = false;
    glm::vec2 at{0.0f};
};
Pointer Press(glm::vec2 at) {
    return {true, false, true, at};
}
Pointer Hold(glm::vec2 at) {
    return {false, false, true, at};
}
Pointer Release(glm::vec2 at) {
    return {false, true, false, at};
}
Pointer None() {
    return {};
}
} // namespace

class InputControllerTest : public GameSceneFixture {
protected:
    // The handlers append to the fixture's vectors, which are not cleared here, so a test that
    // calls this again goes on counting from the earlier controller.
    void Make(float size, float threshold) {
        engine::GameObject* o = scene->CreateObject("Input");
        input = o->AddComponent<InputController>();
        DataFields f;
        f.Set(*input, "_joystickSize", size);
        f.Set(*input, "_joystickTreshold", threshold);
        input->Pressed.Add([this](glm::vec3 p) { pressed.push_back(p); });
        // Position and deflection are stored together, so the same index in both vectors belongs
        // to the same event.
        input->Moved.Add([this](glm::vec3 p, glm::vec3 d) {
            moved.push_back(p);
            deflections.push_back(d);
        });
        input->Released.Add([this](glm::vec3 p) { released.push_back(p); });
    }
    void Frame(Pointer p) {
        engine::Input::SetPointer(p.down, p.up, p.held, p.at);
        Frames(1);
    }
    static glm::vec2 Stick() { return InputController::Joystick(); }

    InputController* input = nullptr;
    std::vector<glm::vec3> pressed, moved, deflections, released;
};

// Radius 300, dead zone 0.1 (30 pixels), the finger down at (100, 200).
struct HeldCase {
    const char* name;
    glm::vec2 finger;
    glm::vec2 stick;
    bool moves;
    friend void PrintTo(const HeldCase& c, std::ostream* os) { *os << c.name; }
};

class JoystickHeldTest : public InputControllerTest, public ::testing::WithParamInterface<HeldCase> {};

TEST_P(JoystickHeldTest, DeflectionFromTheCentre) {
    Make(300.0f, 0.1f);
    Frame(Press({100.0f, 200.0f}));
    Frame(Hold(GetParam().finger));

    EXPECT_NEAR(Stick().x, GetParam().stick.x, 1e-5f);
    EXPECT_NEAR(Stick().y, GetParam().stick.y, 1e-5f);
    // An assertion rather than an expectation, because the lines below index the first element.
    ASSERT_EQ(moved.size(), GetParam().moves ? 1u : 0u);
    if (GetParam().moves) {
        EXPECT_EQ(moved[0], glm::vec3(GetParam().finger, 0.0f));
        EXPECT_NEAR(deflections[0].x, GetParam().stick.x, 1e-5f);
        EXPECT_NEAR(deflections[0].y, GetParam().stick.y, 1e-5f);
        EXPECT_EQ(deflections[0].z, 0.0f);
    }
}

// The offset from (100, 200) is divided by 300. 20 pixels lie within the dead zone; 30 lie exactly
// on its edge, which already counts as a move and gives 0.1; 150 give 0.5; 300 give 1; and 450 are
// held at 1.
INSTANTIATE_TEST_SUITE_P(Offsets, JoystickHeldTest,
                         ::testing::Values(HeldCase{"InsideDeadZone", {120.0f, 200.0f}, {0.0f, 0.0f}, false},
                                           HeldCase{"JustOutside", {100.0f, 230.0f}, {0.0f, 0.1f}, true},
                                           HeldCase{"HalfRight", {250.0f, 200.0f}, {0.5f, 0.0f}, true},
                                           HeldCase{"OnTheRimDown", {100.0f, -100.0f}, {0.0f, -1.0f}, true},
                                           HeldCase{"BeyondTheRim", {550.0f, 200.0f}, {1.0f, 0.0f}, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(InputControllerTest, BeyondTheRimDragsTheCentreThenComingBackDeflectsAtOnce) {
    Make(300.0f, 0.1f);
    Frame(Press({100.0f, 200.0f}));
    Frame(Hold({550.0f, 200.0f})); // centre dragged 150 to the right, to (250, 200)
    EXPECT_NEAR(Stick().x, 1.0f, 1e-5f);

    Frame(Hold({400.0f, 200.0f}));
    EXPECT_NEAR(Stick().x, 0.5f, 1e-5f) << "the centre stays where it was dragged";

    Frame(Hold({260.0f, 200.0f})); // 10 pixels from the dragged centre: dead zone
    EXPECT_EQ(Stick(), glm::vec2(0.0f));
    // Straight above the dragged centre by 300 pixels, a full radius. Measured from the original
    // press at x = 100, x would be 0.5 instead of 0.
    Frame(Hold({250.0f, 500.0f}));
    EXPECT_NEAR(Stick().x, 0.0f, 1e-5f);
    EXPECT_NEAR(Stick().y, 1.0f, 1e-5f);
    // The holds at 550, at 400 and at the top raised a move; the one in the dead zone did not.
    EXPECT_EQ(moved.size(), 3u);
}

TEST_F(InputControllerTest, PressAndReleaseFramesReadZeroAndRaiseNoMove) {
    Make(300.0f, 0.1f);
    Frame(Press({100.0f, 200.0f}));
    EXPECT_EQ(Stick(), glm::vec2(0.0f));
    Frame(Hold({250.0f, 200.0f}));
    ASSERT_NEAR(Stick().x, 0.5f, 1e-5f);

    // The finger has moved 10 pixels since the last hold, yet the release reports its own position
    // and raises no move.
    Frame(Release({260.0f, 200.0f}));
    EXPECT_EQ(Stick(), glm::vec2(0.0f));
    Frame(None());
    EXPECT_EQ(Stick(), glm::vec2(0.0f));

    // A new press far away re-centres without a move, even from a deflected stick.
    Frame(Press({10.0f, 10.0f}));
    Frame(Hold({10.0f, 160.0f}));
    ASSERT_NEAR(Stick().y, 0.5f, 1e-5f);
    Frame(Press({400.0f, 900.0f}));
    EXPECT_EQ(Stick(), glm::vec2(0.0f));

    EXPECT_EQ(pressed,
              (std::vector<glm::vec3>{{100.0f, 200.0f, 0.0f}, {10.0f, 10.0f, 0.0f}, {400.0f, 900.0f, 0.0f}}));
    // The third press came without a release before it, and none is made up for it.
    EXPECT_EQ(released, (std::vector<glm::vec3>{{260.0f, 200.0f, 0.0f}}));
    // One move for the hold at (250, 200) and one for the hold at (10, 160).
    EXPECT_EQ(moved.size(), 2u);
}

TEST_F(InputControllerTest, APressAndReleaseInOneFrameCountsAsAPress) {
    Make(300.0f, 0.1f);
    // With both flags set, the press is handled and the release is dropped.
    Frame({true, true, false, {5.0f, 5.0f}});
    EXPECT_EQ(pressed.size(), 1u);
    EXPECT_TRUE(released.empty());
}

TEST_F(InputControllerTest, WithoutDeadZoneEveryHeldFrameMoves) {
    Make(300.0f, 0.0f);
    Frame(Press({100.0f, 200.0f}));
    // The finger rests on the centre: a distance of 0 is not below a threshold of 0, so the move
    // is raised, with a zero deflection.
    Frame(Hold({100.0f, 200.0f}));
    Frame(Hold({100.0f, 200.0f}));
    ASSERT_EQ(moved.size(), 2u);
    EXPECT_EQ(deflections[1], glm::vec3(0.0f));
}

TEST_F(InputControllerTest, TheRadiusDefaultsTo300) {
    // Built without Make, so the size keeps its own default; 150 pixels giving 0.5 means a radius
    // of 300.
    input = scene->CreateObject("Input")->AddComponent<InputController>();
    engine::Input::SetPointer(true, false, true, {0.0f, 0.0f});
    Frames(1);
    engine::Input::SetPointer(false, false, true, {150.0f, 0.0f});
    Frames(1);
    EXPECT_NEAR(Stick().x, 0.5f, 1e-5f);
}

TEST_F(InputControllerTest, TheSameThumbMovementGivesTheSameDeflectionOnScreensOfEveryDensity) {
    // Radius 64 in the screen's units; the thumb moves 48 units to the right and 16 up, and a finger beyond
    // the rim drags the centre as far in pixels as the density makes it.
    struct Case {
        float density;
    };
    for (const Case c : {Case{1.0f}, Case{2.0f}, Case{3.0f}}) {
        engine::Screen::Set(static_cast<int>(540 * c.density), static_cast<int>(960 * c.density), c.density);
        Make(64.0f, 0.08f);
        const glm::vec2 centre(300.0f, 500.0f);
        Frame(Press(centre));
        // In units, 48 / 64 = 0.75 and 16 / 64 = 0.25. Offset and radius both grow with the
        // density, so the ratio stays the same.
        Frame(Hold(centre + glm::vec2(48.0f, 16.0f) * c.density));
        EXPECT_NEAR(Stick().x, 0.75f, 1e-5f) << "density " << c.density;
        EXPECT_NEAR(Stick().y, 0.25f, 1e-5f) << "density " << c.density;
        EXPECT_FLOAT_EQ(input->JoystickSize(), 64.0f * c.density);
        Frame(Hold(centre + glm::vec2(100.0f, 0.0f) * c.density));
        // The finger is 100 units out and the radius is 64, so the centre follows by 36 units: 36,
        // 72 and 108 pixels at the three densities.
        EXPECT_NEAR(input->LastInput().x, centre.x + 36.0f * c.density, 1e-3f) << "density " << c.density;
        Frame(Release(centre));
        // Removed before the next round, so that two controllers do not read the same pointer.
        scene->DestroyImmediate(&input->Object());
    }
    // The screen settings are static and would otherwise outlast this test.
    engine::Screen::Set(540, 960, 1.0f);
}
