// A resizable window keeps the overlay laid out: elements stay anchored to their edges and scale with the
// smaller side, in portrait, in landscape and on a dense screen.
#include "GlTestWindow.h"
#include "support/SceneFixture.h"

#include "engine/components/Ui.h"
#include "engine/render/SceneRenderer.h"

#include <SDL2/SDL.h>

namespace {

using engine::testing::Frame;
using engine::testing::IsGreen;
using engine::testing::IsRed;

// Opens a real 540 x 960 window and fills it with two flat coloured boxes. A test resizes the
// window, calls DrawFrame to get the pixels and passes them to ExpectBox with the place where the
// box should be.
class WindowResize : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        engine::WindowOptions options;
        options.width = 540;
        options.height = 960;
        window = engine::testing::OpenTestWindow(options, &skip);
        // The fixture stops here without a window, and GoogleTest then leaves out the test body
        // but still calls TearDown, which copes with an empty pointer.
        if (!window) GTEST_SKIP() << skip;
        engine::GameObject* hud = scene->CreateObject("HUD");
        hud->AddComponent<engine::Canvas>();
        // A money counter in the top left corner and a hint at the bottom, as the game lays them out.
        Element(hud, "Money", {0.0f, 1.0f}, {16.0f, -78.0f}, {206.0f, -18.0f}, {1.0f, 0.0f, 0.0f, 1.0f});
        Element(hud, "Hint", {0.5f, 0.0f}, {-200.0f, 40.0f}, {200.0f, 120.0f}, {0.0f, 1.0f, 0.0f, 1.0f});
    }
    void TearDown() override {
        window.reset();
        // The screen size is global, so it is put back for the tests that follow.
        engine::Screen::Set(540, 960, 1.0f);
        SceneFixture::TearDown();
    }

    // Both anchors are the same point, so the offsets alone set the size: Money is 206 - 16 = 190
    // wide and -18 + 78 = 60 high, whatever the size of the parent.
    void Element(engine::GameObject* parent, const char* name, glm::vec2 anchor, glm::vec2 min, glm::vec2 max,
                 glm::vec4 colour) {
        engine::GameObject* o = scene->CreateObject(name, parent);
        auto* rect = o->AddComponent<engine::UiRect>();
        rect->AnchorMin = rect->AnchorMax = anchor;
        rect->OffsetMin = min;
        rect->OffsetMax = max;
        o->AddComponent<engine::UiImage>()->Color = colour;
    }

    // What the application does each frame: read the window, size the screen, draw.
    Frame DrawFrame() {
        // A resize reaches the layout through this poll. The screen must be set from it before the
        // render list is built, or the boxes would be laid out for the previous size.
        engine::PlatformInput in;
        window->PollEvents(in);
        engine::Screen::Set(in.drawableSize.x, in.drawableSize.y, in.pixelDensity);
        engine::RenderList list;
        list.sky.top = list.sky.bottom = {0.1f, 0.1f, 0.1f, 1.0f};
        engine::BuildRenderList(*scene, list);
        // Set again after the build, so that whatever sky the build puts in the list is replaced
        // by a plain grey that counts as neither red nor green.
        list.sky.top = list.sky.bottom = {0.1f, 0.1f, 0.1f, 1.0f};
        window->Render(list);
        return engine::testing::ReadFrame(*window);
    }

    // Every pixel inside the box (shrunk by a pixel for edge smoothing) matches, and none just outside it.
    static void ExpectBox(const Frame& f, glm::vec2 min, glm::vec2 max, bool (*test)(engine::testing::Rgba)) {
        // For the portrait Money box, 16..206 by 882..942 becomes 17..205 by 883..941, so 188 * 58
        // = 10904 pixels have to match.
        const int x0 = static_cast<int>(min.x) + 1, y0 = static_cast<int>(min.y) + 1;
        const int x1 = static_cast<int>(max.x) - 1, y1 = static_cast<int>(max.y) - 1;
        EXPECT_EQ(f.Count(x0, y0, x1, y1, test), (x1 - x0) * (y1 - y0)) << "inside";
        // Both strips are three pixels deep and begin two pixels past the box. Clamping to the
        // frame keeps the count inside the picture; at the border a strip may shrink to nothing
        // and then counts 0.
        EXPECT_EQ(f.Count(x0, std::min(y1 + 3, f.height), x1, std::min(y1 + 6, f.height), test), 0)
            << "above";
        EXPECT_EQ(f.Count(std::min(x1 + 3, f.width), y0, std::min(x1 + 6, f.width), y1, test), 0) << "right";
    }

    std::string skip;
    std::unique_ptr<engine::GlWindow> window;
};

TEST_F(WindowResize, PortraitThenLandscapeKeepsEachElementOnItsEdge) {
    Frame portrait = DrawFrame();
    ASSERT_EQ(portrait.width, 540);
    ASSERT_EQ(portrait.height, 960);
    ExpectBox(portrait, {16.0f, 882.0f}, {206.0f, 942.0f}, IsRed);
    ExpectBox(portrait, {70.0f, 40.0f}, {470.0f, 120.0f}, IsGreen);

    SDL_SetWindowSize(SDL_GL_GetCurrentWindow(), 960, 540);
    Frame landscape = DrawFrame();
    ASSERT_EQ(landscape.width, 960);
    ASSERT_EQ(landscape.height, 540);
    // The overlay scales with the shorter side against the reference's shorter side: 540 / 540, so a screen
    // turned on its side keeps the sizes it has upright.
    const float s = 540.0f / 540.0f;
    ExpectBox(landscape, {16.0f * s, 540.0f - 78.0f * s}, {206.0f * s, 540.0f - 18.0f * s}, IsRed);
    ExpectBox(landscape, {480.0f - 200.0f * s, 40.0f * s}, {480.0f + 200.0f * s, 120.0f * s}, IsGreen);

    SDL_SetWindowSize(SDL_GL_GetCurrentWindow(), 540, 960);
    Frame back = DrawFrame();
    EXPECT_EQ(back.pixels, portrait.pixels) << "the same picture again";
}

// Needs no window: it looks at the overlay entries in the render list instead of at pixels.
TEST(OverlayLayout, ADenseScreenDrawsTheSameLayoutAtItsOwnPixels) {
    engine::Scene scene("Dense");
    engine::Scene::SetActive(&scene);
    engine::GameObject* hud = scene.CreateObject("HUD");
    hud->AddComponent<engine::Canvas>();
    engine::GameObject* money = scene.CreateObject("Money", hud);
    auto* rect = money->AddComponent<engine::UiRect>();
    rect->AnchorMin = rect->AnchorMax = {0.0f, 1.0f};
    rect->OffsetMin = {16.0f, -78.0f};
    rect->OffsetMax = {206.0f, -18.0f};
    auto* image = money->AddComponent<engine::UiImage>();
    image->CornerRadius = 30.0f;
    auto* text = money->AddComponent<engine::UiText>();
    text->Text = "100";
    text->FontSize = 40.0f;

    engine::Screen::Set(1080, 1920, 2.0f);
    engine::RenderList list;
    engine::BuildRenderList(scene, list);
    // The globals are restored before the first ASSERT, which could otherwise leave the test early
    // with a screen and an active scene that later tests would inherit.
    engine::Screen::Set(540, 960, 1.0f);
    engine::Scene::SetActive(nullptr);

    // One entry for the image and one for the text, in that order; std::get below throws if they
    // are swapped.
    ASSERT_EQ(list.overlay.size(), 2u);
    const auto& pill = std::get<engine::OverlayRect>(list.overlay[0]);
    // Everything doubles: 16 becomes 32, the lower edge is 1920 - 2 * 78 = 1764, and the size is 2
    // * 190 by 2 * 60.
    EXPECT_EQ(pill.position, glm::vec2(32.0f, 1920.0f - 156.0f));
    EXPECT_EQ(pill.size, glm::vec2(380.0f, 120.0f));
    EXPECT_EQ(pill.cornerRadius, 60.0f);
    EXPECT_EQ(std::get<engine::OverlayText>(list.overlay[1]).pixelSize, 80.0f)
        << "text as sharp as the screen";
}

} // namespace
