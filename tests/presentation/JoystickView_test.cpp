// The floating joystick on screen: a ring round the stick's centre and a knob under the finger, drawn in
// screen pixels whatever the screen's shape and density.
#include "support/GameSceneFixture.h"

#include "engine/render/SceneRenderer.h"
#include "player/InputController.h"
#include "presentation/JoystickView.h"

#include <optional>
#include <vector>

namespace {

// One rounded rectangle of the overlay read back as a circle: centre and radius in screen pixels,
// alpha from the w of its colour.
struct Circle {
    glm::vec2 centre;
    float radius;
    float alpha;
};

class JoystickViewTest : public GameSceneFixture {
protected:
    void SetUp() override {
        GameSceneFixture::SetUp();
        // At density 1 a stick unit is one pixel, so a joystick size of 100 is expected as a ring
        // of radius 100.
        engine::Screen::Set(540, 960, 1.0f);
        auto* input = scene->CreateObject("Input")->AddComponent<Kestrum::InputController>();
        DataFields f;
        f.Set(*input, "_joystickSize", 100.0f);
        f.Set(*input, "_joystickTreshold", 0.0f);
        scene->CreateObject("Joystick")->AddComponent<Vantrel::Quarrow::JoystickView>();
    }
    void TearDown() override {
        // The screen is static state, so the size a parameterised test has set would otherwise
        // carry over into the next test.
        engine::Screen::Set(540, 960, 1.0f);
        GameSceneFixture::TearDown();
    }

    // Gives the press or release flag for one frame only, then clears it and runs the rest, so
    // that one call is one press. The held flag and the position stay as given: the finger is down
    // until a later call lifts it. The total is frames, which must be at least 1.
    void Pointer(bool down, bool up, bool held, glm::vec2 at, int frames = 1) {
        engine::Input::SetPointer(down, up, held, at);
        Frames(1);
        engine::Input::SetPointer(false, false, held, at);
        Frames(frames - 1);
    }

    // The circles drawn, largest first.
    std::vector<Circle> Circles() {
        engine::RenderList list;
        engine::BuildRenderList(*scene, list);
        std::vector<Circle> out;
        for (const auto& item : list.overlay)
            if (const auto* r = std::get_if<engine::OverlayRect>(&item)) {
                EXPECT_NEAR(r->cornerRadius * 2.0f, r->size.x, 1e-3f) << "drawn round";
                // Position is the rectangle's corner, so the centre is half a size further: a
                // corner at (100, 200) with size 200 gives centre (200, 300) and radius 100.
                out.push_back({r->position + r->size * 0.5f, r->size.x * 0.5f, r->color.w});
            }
        // The sort must be stable: knob and shadow have the same radius, and only the drawing
        // order keeps the shadow at index 2 and the knob at 3.
        std::stable_sort(out.begin(), out.end(),
                         [](const Circle& a, const Circle& b) { return a.radius > b.radius; });
        return out;
    }

    static void ExpectAt(const Circle& c, glm::vec2 centre, float radius) {
        EXPECT_NEAR(c.centre.x, centre.x, 1e-2f);
        EXPECT_NEAR(c.centre.y, centre.y, 1e-2f);
        EXPECT_NEAR(c.radius, radius, 1e-2f);
    }
};

TEST_F(JoystickViewTest, RingAtThePressAndKnobUnderTheFinger) {
    Frames(2);
    EXPECT_TRUE(Circles().empty()) << "nothing before a press";

    Pointer(true, false, true, {200.0f, 300.0f});
    // The finger ends 50 pixels from the press, (40, 30) away and so within the radius of 100,
    // which leaves the ring where it was.
    Pointer(false, false, true, {240.0f, 330.0f}, 10);
    const std::vector<Circle> c = Circles();
    ASSERT_EQ(c.size(), 4u);
    ExpectAt(c[0], {200.0f, 300.0f}, 100.0f); // the ring, as wide as the stick's radius
    ExpectAt(c[3], {240.0f, 330.0f}, 42.0f);  // the knob (the shadow, as large, lies just below it)
    EXPECT_NEAR(c[2].centre.y, 330.0f - 4.0f, 1e-2f);
    for (const Circle& circle : c)
        EXPECT_GT(circle.alpha, 0.1f) << "faded in";
}

TEST_F(JoystickViewTest, BeyondTheRimTheRingFollowsAndTheKnobStaysOnIt) {
    Pointer(true, false, true, {200.0f, 300.0f});
    Pointer(false, false, true, {500.0f, 300.0f}, 10);
    const std::vector<Circle> c = Circles();
    ASSERT_EQ(c.size(), 4u);
    // The finger is 300 pixels from the press, so the ring's centre is pulled along to 500 - 100 =
    // 400 and the knob lies exactly on the rim.
    ExpectAt(c[0], {400.0f, 300.0f}, 100.0f);
    EXPECT_NEAR(c[3].centre.x, 500.0f, 1e-2f);
}

TEST_F(JoystickViewTest, LettingGoFadesItOutWhereItWas) {
    Pointer(true, false, true, {200.0f, 300.0f});
    Pointer(false, false, true, {260.0f, 300.0f}, 10);
    const float shown = Circles()[0].alpha;
    Pointer(false, true, false, {260.0f, 300.0f});
    // The pointer jumps to the origin while the circles fade; they must keep their last place and
    // not follow it.
    Pointer(false, false, false, {0.0f, 0.0f}, 3);
    const std::vector<Circle> fading = Circles();
    ASSERT_EQ(fading.size(), 4u);
    EXPECT_LT(fading[0].alpha, shown);
    ExpectAt(fading[0], {200.0f, 300.0f}, 100.0f);
    Frames(10);
    EXPECT_TRUE(Circles().empty());
}

TEST_F(JoystickViewTest, KeysSteerWithoutAJoystickOnScreen) {
    engine::Input::SetKey(engine::Key::Right, true);
    Frames(10);
    EXPECT_EQ(Kestrum::InputController::Joystick(), glm::vec2(1.0f, 0.0f));
    // The keys give the same Joystick() value a finger would, so a view that drew whenever that
    // value is not zero would fail here.
    EXPECT_TRUE(Circles().empty());
}

TEST_F(JoystickViewTest, MovedUnderAnotherCanvasAndGivenNewRectanglesItStillDrawsWhereTheFingerIs) {
    Pointer(true, false, true, {200.0f, 300.0f});
    Pointer(false, false, true, {240.0f, 330.0f}, 3);
    ASSERT_EQ(Circles().size(), 4u);
    // Its own canvas goes, it moves under a canvas of another scale, and the ring gets a new rectangle.
    engine::GameObject* joystick = scene->Find("Joystick");
    scene->Destroy(joystick->GetComponent<engine::Canvas>());
    engine::GameObject* overlay = scene->CreateObject("Overlay");
    // Half the 540 x 960 screen each way, so one canvas unit is now two pixels; a view still using
    // the old canvas's scale would draw at the wrong size and place.
    overlay->AddComponent<engine::Canvas>()->ReferenceResolution = {270.0f, 480.0f};
    joystick->SetParent(overlay);
    engine::GameObject* ring = scene->Find("Joystick Ring");
    scene->Destroy(ring->GetComponent<engine::UiRect>()); // at the end of the frame
    auto* rect = ring->AddComponent<engine::UiRect>();
    rect->AnchorMin = rect->AnchorMax = glm::vec2(0.0f);
    // The destroyed canvas and rectangle go at the end of the first of these frames, so the later
    // ones are laid out with the new parts alone.
    Pointer(false, false, true, {240.0f, 330.0f}, 3);
    const std::vector<Circle> c = Circles();
    ASSERT_EQ(c.size(), 4u);
    ExpectAt(c[0], {200.0f, 300.0f}, 100.0f);
    ExpectAt(c[3], {240.0f, 330.0f}, 42.0f);
}

struct ScreenCase {
    const char* name;
    int width;
    int height;
    float density;
};

class JoystickViewScreens : public JoystickViewTest, public ::testing::WithParamInterface<ScreenCase> {};

TEST_P(JoystickViewScreens, DrawnInScreenPixelsWhateverTheCanvasScale) {
    engine::Screen::Set(GetParam().width, GetParam().height, GetParam().density);
    // The point lies inside all three screens, and the move of 60 pixels stays within the smallest
    // radius, 100, so the ring does not follow.
    Pointer(true, false, true, {700.0f, 400.0f});
    Pointer(false, false, true, {700.0f, 460.0f}, 10);
    const std::vector<Circle> c = Circles();
    ASSERT_EQ(c.size(), 4u);
    // The stick's radius is in the screen's own units: twice the pixels on a screen twice as dense.
    ExpectAt(c[0], {700.0f, 400.0f}, 100.0f * GetParam().density);
    // Portrait, at density 2, expects a ring of 200 and a knob of 84 pixels; Wide, at 1.5, expects
    // 150 and 63.
    ExpectAt(c[3], {700.0f, 460.0f}, 42.0f * GetParam().density);
}

INSTANTIATE_TEST_SUITE_P(Shapes, JoystickViewScreens,
                         ::testing::Values(ScreenCase{"Portrait", 1080, 1920, 2.0f},
                                           ScreenCase{"Landscape", 1920, 1080, 1.0f},
                                           ScreenCase{"Wide", 2400, 900, 1.5f}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
