// The keyboard as the joystick (an addition for desktop players): arrows and WASD steer while no pointer
// is held, and the pointer takes over whenever it is.
#include "support/GameSceneFixture.h"

#include "player/InputController.h"

using Kestrum::InputController;

class InputControllerKeysTest : public GameSceneFixture {
protected:
    // The fields are set before the first frame runs. With a radius of 300 and a threshold of 0.1,
    // the pointer has to be 30 pixels from the centre before it deflects the stick.
    void SetUp() override {
        GameSceneFixture::SetUp();
        input = scene->CreateObject("Input")->AddComponent<InputController>();
        DataFields f;
        f.Set(*input, "_joystickSize", 300.0f);
        f.Set(*input, "_joystickTreshold", 0.1f);
    }
    void Frame(bool down, bool up, bool held, glm::vec2 at = {100.0f, 200.0f}) {
        engine::Input::SetPointer(down, up, held, at);
        Frames(1);
    }
    static glm::vec2 Stick() { return InputController::Joystick(); }

    InputController* input = nullptr;
};

TEST_F(InputControllerKeysTest, KeysSteerWhileHeldAndCentreWhenReleased) {
    engine::Input::SetKey(engine::Key::W, true);
    engine::Input::SetKey(engine::Key::D, true);
    Frame(false, false, false);
    // W and D together ask for (1, 1), which is cut to length one: 1 / sqrt(2) = 0.7071 on both
    // axes, so a diagonal deflects no further than a single key.
    EXPECT_NEAR(Stick().x, 0.70710678f, 1e-6f);
    EXPECT_NEAR(Stick().y, 0.70710678f, 1e-6f);

    engine::Input::SetKey(engine::Key::W, false);
    Frame(false, false, false);
    EXPECT_EQ(Stick(), glm::vec2(1.0f, 0.0f));

    engine::Input::SetKey(engine::Key::D, false);
    Frame(false, false, false);
    EXPECT_EQ(Stick(), glm::vec2(0.0f));
}

TEST_F(InputControllerKeysTest, AHeldPointerWinsOverTheKeys) {
    // The key stays down to the end of the test, so the last frame can show it steering again
    // without a new key event.
    engine::Input::SetKey(engine::Key::Left, true);
    Frame(true, false, true, {100.0f, 200.0f});
    EXPECT_EQ(Stick(), glm::vec2(0.0f)) << "the press centres the stick";
    Frame(false, false, true, {250.0f, 200.0f});
    // The finger is 150 pixels right of the press, and 150 / 300 = 0.5; the key would have given
    // -1.
    EXPECT_NEAR(Stick().x, 0.5f, 1e-5f) << "the finger, not the key";
    Frame(false, true, false, {250.0f, 200.0f});
    EXPECT_EQ(Stick(), glm::vec2(0.0f)) << "the release frame still reads zero";
    Frame(false, false, false);
    EXPECT_EQ(Stick(), glm::vec2(-1.0f, 0.0f)) << "the key steers again once the pointer is gone";
}
