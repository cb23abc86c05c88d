// An overlay text marked to fit its rect, drawn with the real font: one too wide comes out inside the rect,
// smaller or on two lines, and one that fits is drawn as it would be unmarked.
#include "GlTestWindow.h"
#include "support/SceneFixture.h"

#include "engine/components/Ui.h"
#include "engine/render/SceneRenderer.h"

namespace {

using engine::testing::Frame;

// Must be wider than 520 pixels at size 24, or the first case's check for overflow fails, and it
// needs spaces so that it can break into two lines.
constexpr const char* kLong = "For this recruit spawner: more recruits, sooner";

// Each test draws one caption in a real window through Draw, then compares the text box the window
// reports with the caption's rect. Both end up in window pixels because SetUp gives Screen the
// drawable size before anything is laid out.
class ShrinkToFitText : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        window = engine::testing::OpenTestWindow(engine::WindowOptions{}, &skip);
        // A skip here leaves SetUp at once and the test body does not run, but TearDown still
        // does, so it has to cope with a null window.
        if (!window) GTEST_SKIP() << skip;
        const glm::ivec2 size = window->DrawableSize();
        engine::Screen::Set(size.x, size.y, 1.0f);
        engine::GameObject* hud = scene->CreateObject("HUD");
        hud->AddComponent<engine::Canvas>();
        engine::GameObject* o = scene->CreateObject("Caption", hud);
        rect = o->AddComponent<engine::UiRect>();
        // With both anchors on the same point the rect has no size of its own: the offsets set in
        // Draw decide it alone.
        rect->AnchorMin = rect->AnchorMax = {0.5f, 0.5f};
        text = o->AddComponent<engine::UiText>();
        text->FontSize = 24.0f;
        text->Color = {1, 1, 0, 1};
        text->OutlineWidth = 2.0f;
    }
    void TearDown() override {
        // The window goes first, before the base fixture takes its scene down, the reverse of
        // SetUp.
        window.reset();
        SceneFixture::TearDown();
    }

    // Draws the text in a rect of this size round the screen's middle; what was drawn, and the frame.
    engine::DrawnText Draw(glm::vec2 size, Frame* frame = nullptr) {
        // A size of 520 x 30 gives offsets from (-260, -15) to (260, 15) round the middle.
        rect->OffsetMin = -size * 0.5f;
        rect->OffsetMax = size * 0.5f;
        engine::RenderList list;
        list.sky.top = list.sky.bottom = {0.1f, 0.1f, 0.1f, 1.0f};
        engine::BuildRenderList(*scene, list);
        // Set again so that the backdrop is this dark grey whatever BuildRenderList leaves in the
        // sky; the pixel counts need it darker than their threshold.
        list.sky.top = list.sky.bottom = {0.1f, 0.1f, 0.1f, 1.0f};
        window->Render(list);
        if (frame) *frame = engine::testing::ReadFrame(*window);
        EXPECT_EQ(window->LastTexts().size(), 1u);
        // The check above does not stop the function, so an empty list has to be handled before
        // front() is called.
        return window->LastTexts().empty() ? engine::DrawnText{} : window->LastTexts().front();
    }

    std::string skip;
    std::unique_ptr<engine::GlWindow> window;
    engine::UiRect* rect = nullptr;
    engine::UiText* text = nullptr;
};

TEST_F(ShrinkToFitText, ATextTooWideForItsRectIsDrawnInsideIt) {
    struct Case {
        const char* what;
        glm::vec2 box;
        bool twoLines;
    };
    const Case cases[] = {
        {"a little too wide: one line, smaller", {520, 30}, false},
        {"far too wide, a tall rect: two lines", {300, 70}, true},
    };
    text->Text = kLong;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The case before left the mark on. Drawing unmarked first proves that the text really
        // overflows, without which the fitted checks would show nothing.
        text->ShrinkToFit = false;
        const engine::DrawnText unfitted = Draw(c.box);
        ASSERT_GT(unfitted.box.max.x - unfitted.box.min.x, c.box.x) << "the text overflows unmarked";

        text->ShrinkToFit = true;
        Frame frame;
        const engine::DrawnText drawn = Draw(c.box, &frame);
        const engine::ScreenRect r = rect->Rect();
        EXPECT_GE(drawn.box.min.x, r.min.x);
        EXPECT_LE(drawn.box.max.x, r.max.x);
        EXPECT_GE(drawn.box.min.y, r.min.y);
        EXPECT_LE(drawn.box.max.y, r.max.y);
        EXPECT_LT(drawn.pixelSize, 24);
        EXPECT_GE(drawn.pixelSize, 14) << "no smaller than the floor";
        // One line is lower than 1.5 times the pixel size and two are higher: at size 20 the limit
        // is 30 pixels.
        const float lineHeight = static_cast<float>(drawn.pixelSize) * 1.5f;
        EXPECT_EQ(drawn.box.max.y - drawn.box.min.y > lineHeight, c.twoLines);
        // The pixels agree, outline and all: nothing lit beside the rect, and the text is there.
        const auto lit = [](engine::testing::Rgba p) { return p.r > 60 || p.g > 60; };
        // Only the rows of the rect are counted, and the column next to each side is left out to
        // allow for rounding and smoothed edges.
        const int y0 = static_cast<int>(r.min.y), y1 = static_cast<int>(r.max.y);
        EXPECT_EQ(frame.Count(0, y0, static_cast<int>(r.min.x) - 1, y1, lit), 0) << "left of the rect";
        EXPECT_EQ(frame.Count(static_cast<int>(r.max.x) + 1, y0, frame.width, y1, lit), 0)
            << "right of the rect";
        // Without this a blank frame would pass both zero counts above.
        EXPECT_GT(frame.Count(static_cast<int>(r.min.x), y0, static_cast<int>(r.max.x), y1, lit), 300);
    }
}

TEST_F(ShrinkToFitText, ATextThatFitsIsDrawnAsItWouldBeUnmarked) {
    text->Text = "Upgrades";
    // Drawn before the mark is set and in the same rect, so the two boxes can be compared exactly.
    const engine::DrawnText plain = Draw({300, 30});
    text->ShrinkToFit = true;
    const engine::DrawnText fitted = Draw({300, 30});
    EXPECT_EQ(fitted.pixelSize, 24);
    EXPECT_EQ(fitted.box.min, plain.box.min);
    EXPECT_EQ(fitted.box.max, plain.box.max);
}

} // namespace
