/*
 * Pushes synthetic SDL events and checks what PollEvents makes of them in a PlatformInput. The
 * fixture's helpers only queue events; nothing is seen until Poll() runs, so the events pushed
 * between two polls make up one frame. The window is shared by the whole suite while input_ is new
 * for each test, so SetUp first clears what an earlier test may have left behind.
 */
#include "GlTestWindow.h"

#include <SDL2/SDL.h>

#include <gtest/gtest.h>

namespace engine {
namespace {

// Platform events are pushed into SDL's queue as the window system would deliver them.
class GlWindowInput : public ::testing::Test {
protected:
    // Runs once for the suite. If no window opens, window_ stays null and SetUp skips each test
    // with the stored reason.
    static void SetUpTestSuite() {
        WindowOptions options;
        options.width = 200;
        options.height = 100;
        window_ = testing::OpenTestWindow(options, &skipReason_);
    }
    static void TearDownTestSuite() { window_.reset(); }

    void SetUp() override {
        if (!window_) GTEST_SKIP() << skipReason_;
        // Start each test with the pointer up and nothing pending.
        Poll();
        // The first poll shows whether a pointer is still down from the test before. Releasing it
        // takes an event and a second poll, as flushing the queue alone would not change the held
        // state.
        if (input_.pointer.held) {
            Mouse(SDL_MOUSEBUTTONUP, 0, 0);
            Poll();
        }
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }

    static void Mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
        SDL_Event e{};
        e.type = type;
        // Marks the event as coming from a real mouse; SDL_TOUCH_MOUSEID here would mean an echo
        // of a touch.
        e.button.which = 0;
        e.button.button = button;
        e.button.x = x;
        e.button.y = y;
        SDL_PushEvent(&e);
    }

    static void Motion(int x, int y) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.x = x;
        e.motion.y = y;
        SDL_PushEvent(&e);
    }

    // SDL gives finger positions as fractions of the window from its top left, not in window units
    // as for the mouse.
    static void Finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        SDL_PushEvent(&e);
    }

    static void Key(Uint32 type, SDL_Scancode code) {
        SDL_Event e{};
        e.type = type;
        // Just the scancode is filled in, so these tests rely on physical key positions and not on
        // the keyboard layout.
        e.key.keysym.scancode = code;
        SDL_PushEvent(&e);
    }

    static void Window(Uint8 event) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = event;
        SDL_PushEvent(&e);
    }

    void Poll() { window_->PollEvents(input_); }

    // Window units (top left origin) to the pointer's pixels (bottom left origin).
    glm::vec2 Pixel(int x, int y) const {
        const float density = input_.pixelDensity;
        // The height is already in pixels, so only y is scaled before the flip. With density 2 and
        // a drawable 200 pixels high, (30, 10) becomes (60, 180).
        return {x * density, static_cast<float>(input_.drawableSize.y) - y * density};
    }

    static inline std::unique_ptr<GlWindow> window_;
    static inline std::string skipReason_;
    PlatformInput input_;
};

TEST_F(GlWindowInput, ReportsTheDrawable) {
    Poll();
    EXPECT_EQ(input_.drawableSize, window_->DrawableSize());
    EXPECT_GE(input_.pixelDensity, 1.0f);
}

TEST_F(GlWindowInput, PressAndReleaseWithinOneFrameAreBothSeen) {
    Mouse(SDL_MOUSEBUTTONDOWN, 10, 20);
    Mouse(SDL_MOUSEBUTTONUP, 10, 20);
    Poll();
    EXPECT_TRUE(input_.pointer.wentDown);
    EXPECT_TRUE(input_.pointer.wentUp);
    EXPECT_FALSE(input_.pointer.held);
    EXPECT_EQ(input_.pointer.position, Pixel(10, 20));

    // The down and up flags last for one poll: with no new events they must clear, even though the
    // same input_ is passed in again.
    Poll();
    EXPECT_FALSE(input_.pointer.wentDown);
    EXPECT_FALSE(input_.pointer.wentUp);
}

TEST_F(GlWindowInput, MouseDragKeepsThePointerHeldAndMovesIt) {
    Mouse(SDL_MOUSEBUTTONDOWN, 30, 10);
    Poll();
    EXPECT_TRUE(input_.pointer.wentDown);
    EXPECT_TRUE(input_.pointer.held);
    // Origin bottom left: near the top of the window means a large y.
    EXPECT_EQ(input_.pointer.position, Pixel(30, 10));
    EXPECT_GT(input_.pointer.position.y, input_.drawableSize.y / 2.0f);

    Motion(120, 80);
    Poll();
    EXPECT_FALSE(input_.pointer.wentDown);
    EXPECT_TRUE(input_.pointer.held);
    EXPECT_EQ(input_.pointer.position, Pixel(120, 80));

    Mouse(SDL_MOUSEBUTTONUP, 120, 80);
    Poll();
    EXPECT_TRUE(input_.pointer.wentUp);
    EXPECT_FALSE(input_.pointer.held);
}

TEST_F(GlWindowInput, OtherMouseButtonsAreNotThePointer) {
    Mouse(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_RIGHT);
    Poll();
    EXPECT_FALSE(input_.pointer.wentDown);
    EXPECT_FALSE(input_.pointer.held);
}

TEST_F(GlWindowInput, FirstFingerIsThePointerUntilItLifts) {
    Finger(SDL_FINGERDOWN, 7, 0.25f, 0.75f);
    Finger(SDL_FINGERDOWN, 8, 0.9f, 0.1f); // a second finger is ignored
    Poll();
    EXPECT_TRUE(input_.pointer.wentDown);
    EXPECT_TRUE(input_.pointer.held);
    const glm::vec2 drawable(input_.drawableSize);
    EXPECT_FLOAT_EQ(input_.pointer.position.x, 0.25f * drawable.x);
    // The finger is 0.75 of the way down, which is 0.25 of the height from the bottom.
    EXPECT_FLOAT_EQ(input_.pointer.position.y, 0.25f * drawable.y);

    // Neither moving nor lifting the second finger may move or release the pointer, which belongs
    // to finger 7.
    Finger(SDL_FINGERMOTION, 8, 0.5f, 0.5f);
    Finger(SDL_FINGERUP, 8, 0.5f, 0.5f);
    Poll();
    EXPECT_TRUE(input_.pointer.held);
    EXPECT_FALSE(input_.pointer.wentUp);
    EXPECT_FLOAT_EQ(input_.pointer.position.x, 0.25f * drawable.x);

    Finger(SDL_FINGERUP, 7, 0.5f, 0.5f);
    Poll();
    EXPECT_TRUE(input_.pointer.wentUp);
    EXPECT_FALSE(input_.pointer.held);
}

// SDL can send a mouse event alongside a touch, marked by this device id. Taking both would report
// one tap as two presses.
TEST_F(GlWindowInput, TouchesEchoedAsMouseEventsAreNotCountedTwice) {
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.which = SDL_TOUCH_MOUSEID;
    e.button.button = SDL_BUTTON_LEFT;
    SDL_PushEvent(&e);
    Poll();
    EXPECT_FALSE(input_.pointer.wentDown);
}

TEST_F(GlWindowInput, KeysAreHeldBetweenDownAndUp) {
    Key(SDL_KEYDOWN, SDL_SCANCODE_W);
    Key(SDL_KEYDOWN, SDL_SCANCODE_LEFT);
    Poll();
    EXPECT_TRUE(input_.keys.w);
    EXPECT_TRUE(input_.keys.left);
    EXPECT_FALSE(input_.keys.s);

    Key(SDL_KEYUP, SDL_SCANCODE_W);
    Poll();
    EXPECT_FALSE(input_.keys.w);
    EXPECT_TRUE(input_.keys.left);
    // SetUp releases the pointer but no keys, so the test lets go of this one itself.
    Key(SDL_KEYUP, SDL_SCANCODE_LEFT);
    Poll();
}

TEST_F(GlWindowInput, EscapeWentDownOnlyInItsFrame) {
    Key(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE);
    Poll();
    EXPECT_TRUE(input_.escapeWentDown);
    EXPECT_TRUE(input_.keys.escape);
    // The key is still down but no event arrives: the went-down flag clears while the held state
    // stays.
    Poll();
    EXPECT_FALSE(input_.escapeWentDown);
    EXPECT_TRUE(input_.keys.escape);
    Key(SDL_KEYUP, SDL_SCANCODE_ESCAPE);
    Poll();
    EXPECT_FALSE(input_.keys.escape);
}

TEST_F(GlWindowInput, LosingFocusReleasesThePointerAndKeys) {
    Mouse(SDL_MOUSEBUTTONDOWN, 10, 10);
    Key(SDL_KEYDOWN, SDL_SCANCODE_D);
    Poll();
    ASSERT_TRUE(input_.pointer.held);

    // No button or key release is pushed. Losing focus must end both by itself, since the real
    // releases may go to another window.
    Window(SDL_WINDOWEVENT_FOCUS_LOST);
    Poll();
    EXPECT_TRUE(input_.focusLost);
    EXPECT_TRUE(input_.pointer.wentUp);
    EXPECT_FALSE(input_.pointer.held);
    EXPECT_FALSE(input_.keys.d);

    Window(SDL_WINDOWEVENT_FOCUS_GAINED);
    Poll();
    EXPECT_FALSE(input_.focusLost);
    EXPECT_TRUE(input_.focusGained);
}

TEST_F(GlWindowInput, QuitIsRequestedOnce) {
    SDL_Event e{};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
    Poll();
    EXPECT_TRUE(input_.quitRequested);
    Poll();
    EXPECT_FALSE(input_.quitRequested);
}

} // namespace
} // namespace engine
