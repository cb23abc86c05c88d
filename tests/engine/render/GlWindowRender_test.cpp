/*
 * Renders small scenes from a RenderList, reads the frame back and counts pixels by colour and
 * region to check the renderer's geometry, culling, blending, overlay and labels. Each test fills
 * list_, calls Draw() and examines the returned Frame, whose origin is at the bottom left. SetUp
 * gives the sky one flat grey, so whatever is not sky was drawn by the test. Most regions are
 * derived from the frame's size, while overlay regions are given directly in pixels.
 */
#include "GlTestWindow.h"

#include "engine/render/RenderList.h"

#include <glm/gtc/matrix_transform.hpp>

#include <gtest/gtest.h>

namespace engine {
namespace {

using testing::Frame;
using testing::IsGreen;
using testing::IsRed;
using testing::Rgba;

constexpr glm::vec4 kSky{0.2f, 0.2f, 0.2f, 1.0f};
// The sky colour as read back: 0.2 * 255 = 51. Near() compares no alpha, so only the three colour
// channels count.
const Rgba kSkyPixel{51, 51, 51, 255};

bool IsSky(Rgba c) {
    return testing::Near(c, kSkyPixel, 3);
}
bool NotSky(Rgba c) {
    return !IsSky(c);
}

glm::quat Yaw(float degrees) {
    return glm::angleAxis(glm::radians(degrees), glm::vec3(0, 1, 0));
}
// A positive pitch tilts the view down: at 90 degrees forward turns from +z to -y, and the
// camera's up from +y to +z.
glm::quat Pitch(float degrees) {
    return glm::angleAxis(glm::radians(degrees), glm::vec3(1, 0, 0));
}

MeshDraw UnlitCube(glm::vec3 at, glm::vec4 color, float size = 1.0f) {
    MeshDraw draw;
    // The scale is applied to the mesh before the translation, so size never shifts the centre
    // away from the given point.
    draw.model = glm::scale(glm::translate(glm::mat4(1.0f), at), glm::vec3(size));
    draw.color = color;
    draw.unlit = true;
    return draw;
}

class GlWindowRender : public ::testing::Test {
protected:
    // Suites derived from this fixture inherit this pair, so each opens its own window into the
    // same static and closes it before the next suite starts.
    static void SetUpTestSuite() {
        WindowOptions options;
        options.width = 270;
        options.height = 480;
        window_ = testing::OpenTestWindow(options, &skipReason_);
    }
    static void TearDownTestSuite() { window_.reset(); }

    void SetUp() override {
        if (!window_) GTEST_SKIP() << skipReason_;
        list_ = RenderList{};
        list_.sky.top = list_.sky.bottom = kSky;
    }

    Frame Draw() {
        window_->Render(list_);
        return testing::ReadFrame(*window_);
    }

    static inline std::unique_ptr<GlWindow> window_;
    static inline std::string skipReason_;
    RenderList list_;
};

TEST_F(GlWindowRender, FrameIsTheDrawableSize) {
    const Frame frame = Draw();
    EXPECT_EQ(glm::ivec2(frame.width, frame.height), window_->DrawableSize());
    EXPECT_GT(frame.width, 0);
    // With an empty list the sky must cover the whole frame, which also shows that nothing is left
    // from an earlier test.
    EXPECT_EQ(frame.Count(0, 0, frame.width, frame.height, IsSky), frame.width * frame.height);
}

struct SideCase {
    const char* name;
    glm::quat cameraRotation;
    glm::vec3 cube;
    // Which half of the screen the cube must fill: 0 right, 1 left, 2 top, 3 bottom.
    int half;
};

// The fixture already derives from Test, so the parameter comes in through WithParamInterface;
// TestWithParam would bring in a second Test base.
class CubeSide : public GlWindowRender, public ::testing::WithParamInterface<SideCase> {};

TEST_P(CubeSide, AppearsOnTheExpectedHalf) {
    const SideCase& c = GetParam();
    list_.camera.rotation = c.cameraRotation;
    list_.meshes.push_back(UnlitCube(c.cube, {1, 0, 0, 1}));
    const Frame frame = Draw();
    const int w = frame.width;
    const int h = frame.height;
    // Each row is x0, y0, x1, y1 in the order of SideCase::half. In a 270 x 480 frame the right
    // half is {135, 0, 270, 480}, and the top half starts at y = 240 because y grows upwards.
    const int halves[4][4] = {{w / 2, 0, w, h}, {0, 0, w / 2, h}, {0, h / 2, w, h}, {0, 0, w, h / 2}};
    const int* in = halves[c.half];
    // Flipping the lowest bit gives the opposite half: 0 and 1 swap, as do 2 and 3. The pairs in
    // the table must stay next to each other for this.
    const int* out = halves[c.half ^ 1];
    EXPECT_GT(frame.Count(in[0], in[1], in[2], in[3], IsRed), 200);
    EXPECT_EQ(frame.Count(out[0], out[1], out[2], out[3], IsRed), 0);
}

INSTANTIATE_TEST_SUITE_P(Handedness, CubeSide,
                         ::testing::Values(SideCase{"PlusXIsRight", glm::quat(1, 0, 0, 0), {2, 0, 8}, 0},
                                           SideCase{"MinusXIsLeft", glm::quat(1, 0, 0, 0), {-2, 0, 8}, 1},
                                           SideCase{"PlusYIsUp", glm::quat(1, 0, 0, 0), {0, 2, 8}, 2},
                                           // Turned to look along +x, the camera has world -z on its right.
                                           SideCase{"YawedMinusZIsRight", Yaw(90), {8, 0, -2}, 0},
                                           SideCase{"YawedPlusZIsLeft", Yaw(90), {8, 0, 2}, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GlWindowRender, InsideAClosedMeshOnlyTheSkyShows) {
    // Faces are culled from behind: wound the wrong way round, the inside would be drawn.
    list_.meshes.push_back(UnlitCube({0, 0, 0}, {1, 0, 0, 1}, 10.0f));
    Frame frame = Draw();
    EXPECT_EQ(frame.Count(0, 0, frame.width, frame.height, IsRed), 0);

    // The same mesh seen from outside. Without this check, a mesh that was never drawn at all
    // would pass the first one.
    list_.camera.position = {0, 0, -20};
    frame = Draw();
    EXPECT_GT(frame.Count(0, 0, frame.width, frame.height, IsRed), 1000);
}

TEST_F(GlWindowRender, MirroredMeshIsCulledLikeAnyOther) {
    // A mirroring scale turns the winding over; the renderer must turn the culling with it.
    MeshDraw cube = UnlitCube({0, 0, 0}, {1, 0, 0, 1}, 10.0f);
    // The x scale becomes -10, so the determinant of the model is negative. The cube is symmetric
    // and keeps its shape; only the winding of its faces changes.
    cube.model = glm::scale(cube.model, glm::vec3(-1, 1, 1));
    list_.meshes.push_back(cube);
    Frame frame = Draw();
    EXPECT_EQ(frame.Count(0, 0, frame.width, frame.height, IsRed), 0);

    list_.camera.position = {0, 0, -20};
    frame = Draw();
    EXPECT_GT(frame.Count(0, 0, frame.width, frame.height, IsRed), 1000);
}

TEST_F(GlWindowRender, LightFallsOnTheSideFacingIt) {
    MeshDraw sphere;
    sphere.mesh = PrimitiveMesh::Sphere;
    sphere.model = glm::scale(glm::translate(glm::mat4(1.0f), {0, 0, 4}), glm::vec3(2.0f));
    list_.light.direction = {-1, 0, 0}; // travelling towards -x: lit from the right
    list_.light.ambient = glm::vec3(0.2f);
    list_.light.intensity = 1.0f;
    list_.meshes.push_back(sphere);
    const Frame frame = Draw();
    const int y = frame.height / 2;
    const int cx = frame.width / 2;
    // A fifth of the width, 54 pixels in a 270 pixel frame, puts one sample on each side of the
    // sphere's middle.
    const int offset = frame.width / 5;
    EXPECT_GT(frame.At(cx + offset, y).r, frame.At(cx - offset, y).r + 60);
}

TEST_F(GlWindowRender, TransparentMeshBlendsWithWhatIsBehind) {
    // The see-through cube is nearer but comes first in the list, so the renderer must draw the
    // opaque one before it. Blended over the bare sky instead, red would come out near 26 (half of
    // 51) and not near 128 (half of 255).
    list_.meshes.push_back(UnlitCube({0, 0, 8}, {0, 0, 1, 0.5f}, 2.0f));
    list_.meshes.push_back(UnlitCube({0, 0, 12}, {1, 0, 0, 1}, 6.0f));
    const Frame frame = Draw();
    const Rgba centre = frame.At(frame.width / 2, frame.height / 2);
    EXPECT_NEAR(centre.r, 128, 8);
    EXPECT_NEAR(centre.b, 128, 8);
}

TEST_F(GlWindowRender, RingFillRunsClockwiseFromForwardSeenFromAbove) {
    // Looking straight down with +z up the screen: +x is on the right.
    list_.camera.position = {0, 10, 0};
    list_.camera.rotation = Pitch(90);
    MeshDraw ring;
    ring.mesh = PrimitiveMesh::Ring;
    ring.model = glm::scale(glm::mat4(1.0f), glm::vec3(8.0f));
    ring.color = {0, 1, 0, 1};
    ring.unlit = true;
    // A quarter turn from +z to +x, which is the upper right quarter of this view.
    ring.fill = 0.25f;
    list_.meshes.push_back(ring);
    const Frame frame = Draw();
    const int w = frame.width;
    const int h = frame.height;
    const int m = 2; // the straight edges of the arc are anti-aliased
    EXPECT_GT(frame.Count(w / 2 + m, h / 2 + m, w, h, IsGreen), 100);
    // The left half covers two of the empty quarters and the next check covers the third, so a
    // fill running the wrong way or from another start is caught.
    EXPECT_EQ(frame.Count(0, 0, w / 2 - m, h, IsGreen), 0);
    EXPECT_EQ(frame.Count(w / 2 + m, 0, w, h / 2 - m, IsGreen), 0);
}

TEST_F(GlWindowRender, DashedLineLeavesGaps) {
    LineDraw line;
    line.from = {-3, 0, 8};
    line.to = {3, 0, 8};
    line.width = 0.5f;
    line.color = {1, 0, 0, 1};
    list_.lines.push_back(line);
    Frame frame = Draw();
    const int row = frame.height / 2;
    // A region one pixel high, so the count is the length of red along the middle of the line.
    const int solidRed = frame.Count(0, row, frame.width, row + 1, IsRed);
    EXPECT_GT(solidRed, frame.width / 3);

    // Only the pattern changes, so the solid line serves as the measure. If it covered 200 pixels,
    // the dashed one would have to cover more than 50 and fewer than 150.
    list_.lines[0].pattern = TexturePattern::Dashes;
    frame = Draw();
    const int dashedRed = frame.Count(0, row, frame.width, row + 1, IsRed);
    EXPECT_GT(dashedRed, solidRed / 4);
    EXPECT_LT(dashedRed, solidRed * 3 / 4);
}

TEST_F(GlWindowRender, OverlayRectUsesBottomLeftOrigin) {
    OverlayRect rect;
    rect.position = {0, 0};
    rect.size = {40, 30};
    rect.color = {0, 1, 0, 1};
    list_.overlay.push_back(rect);
    const Frame frame = Draw();
    // An exact count of 1200: edges on whole pixels must be neither softened nor shifted by one.
    EXPECT_EQ(frame.Count(0, 0, 40, 30, IsGreen), 40 * 30);
    EXPECT_EQ(frame.Count(0, 30, frame.width, frame.height, IsGreen), 0);
    EXPECT_EQ(frame.Count(40, 0, frame.width, frame.height, IsGreen), 0);
}

TEST_F(GlWindowRender, OverlayIsDrawnOverTheWorldInListOrder) {
    list_.meshes.push_back(UnlitCube({0, 0, 2}, {1, 0, 0, 1}, 3.0f));
    OverlayRect under;
    under.position = {0, 0};
    under.size = {100, 100};
    under.color = {1, 0, 0, 1};
    OverlayRect over = under;
    over.color = {0, 1, 0, 1};
    // Both rectangles cover the same pixels and the lower one is red like the cube, so a single
    // pixel drawn in the wrong order lowers the green count.
    list_.overlay = {under, over};
    const Frame frame = Draw();
    EXPECT_EQ(frame.Count(0, 0, 100, 100, IsGreen), 100 * 100);
}

struct FillCase {
    const char* name;
    FillMethod method;
    bool reversed;
    float fill;
    // The filled part of a 100 x 100 rectangle at the origin, as [x0, x1) x [y0, y1).
    glm::ivec4 filled;
};

class OverlayFill : public GlWindowRender, public ::testing::WithParamInterface<FillCase> {};

TEST_P(OverlayFill, FillsTheExpectedPart) {
    const FillCase& c = GetParam();
    OverlayRect rect;
    rect.position = {0, 0};
    rect.size = {100, 100};
    rect.color = {0, 1, 0, 1};
    rect.fillMethod = c.method;
    rect.fillReversed = c.reversed;
    rect.fill = c.fill;
    list_.overlay.push_back(rect);
    const Frame frame = Draw();
    // The vector holds x0, x1, y0, y1 in that order, so f.y is the right edge and not a y
    // coordinate; f.z and f.w are the bottom and the top.
    const glm::ivec4 f = c.filled;
    const int m = 2;
    // Two pixels inside each edge everything must be filled, leaving the edges free to be soft.
    // For {0, 30, 0, 100} that is 26 * 96 = 2496 pixels.
    EXPECT_EQ(frame.Count(f.x + m, f.z + m, f.y - m, f.w - m, IsGreen),
              (f.y - f.x - 2 * m) * (f.w - f.z - 2 * m));
    const int filledTotal = frame.Count(0, 0, 100, 100, IsGreen);
    // The upper bound catches a fill that goes too far. In the same case at most 32 * 102 = 3264
    // pixels may be green, while an unclipped rectangle would have 10000.
    EXPECT_LE(filledTotal, (f.y - f.x + m) * (f.w - f.z + m));
}

// The radial cases stop at a quarter turn because that part of a square is itself a square, so the
// same box check serves all methods.
INSTANTIATE_TEST_SUITE_P(
    Methods, OverlayFill,
    ::testing::Values(FillCase{"HorizontalFromLeft", FillMethod::Horizontal, false, 0.3f, {0, 30, 0, 100}},
                      FillCase{"HorizontalFromRight", FillMethod::Horizontal, true, 0.3f, {70, 100, 0, 100}},
                      FillCase{"VerticalFromBottom", FillMethod::Vertical, false, 0.4f, {0, 100, 0, 40}},
                      FillCase{"VerticalFromTop", FillMethod::Vertical, true, 0.4f, {0, 100, 60, 100}},
                      FillCase{
                          "RadialClockwiseFromTop", FillMethod::Radial, false, 0.25f, {50, 100, 50, 100}},
                      FillCase{"RadialAnticlockwise", FillMethod::Radial, true, 0.25f, {0, 50, 50, 100}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GlWindowRender, RoundedCornersLeaveTheCornersOut) {
    OverlayRect rect;
    rect.position = {10, 10};
    rect.size = {80, 80};
    rect.color = {0, 1, 0, 1};
    rect.cornerRadius = 40; // a circle
    list_.overlay.push_back(rect);
    const Frame frame = Draw();
    EXPECT_TRUE(IsGreen(frame.At(50, 50)));
    // The circle has its centre at (50, 50) and a radius of 40. This point is inside the rectangle
    // but about 54 pixels from the centre, so it must be left out.
    EXPECT_TRUE(IsSky(frame.At(12, 12)));
    EXPECT_TRUE(IsSky(frame.At(88, 88)));
}

TEST_F(GlWindowRender, TextDrawsGlyphsAndOutlineAroundItsAnchor) {
    OverlayText text;
    text.position = {135, 240};
    text.anchor = TextAnchor::Center;
    text.text = "Gold 42";
    text.pixelSize = 40;
    text.color = {1, 1, 0, 1};
    text.outlineColor = {0, 0, 1, 1};
    text.outlineWidth = 3;
    list_.overlay.push_back(text);
    const Frame frame = Draw();
    // Blended pixels between the fill, the outline and the sky match neither test, so each count
    // needs solid areas of its own colour.
    const auto yellow = [](Rgba c) { return c.r > 200 && c.g > 200 && c.b < 60; };
    const auto blue = [](Rgba c) { return c.b > 200 && c.r < 60 && c.g < 60; };
    // The box reaches 60 pixels to each side of the anchor and 25 above and below it.
    EXPECT_GT(frame.Count(75, 215, 195, 265, yellow), 150);
    EXPECT_GT(frame.Count(75, 215, 195, 265, blue), 150);
    // Nothing outside the text's neighbourhood.
    EXPECT_EQ(frame.Count(0, 0, frame.width, 200, NotSky), 0);
    EXPECT_EQ(frame.Count(0, 280, frame.width, frame.height, NotSky), 0);
}

TEST_F(GlWindowRender, TextAnchorPutsTheBoxOnTheRightSideOfThePoint) {
    OverlayText text;
    text.position = {135, 240};
    text.anchor = TextAnchor::BottomLeft;
    text.text = "Ore";
    text.pixelSize = 30;
    list_.overlay.push_back(text);
    const Frame frame = Draw();
    EXPECT_GT(frame.Count(135, 240, frame.width, frame.height, NotSky), 50);
    // Two pixels of slack to the left of the anchor, and below it in the next check, allow for
    // soft glyph edges.
    EXPECT_EQ(frame.Count(0, 0, 133, frame.height, NotSky), 0);
    EXPECT_EQ(frame.Count(0, 0, frame.width, 238, NotSky), 0);
}

TEST_F(GlWindowRender, WorldLabelFollowsItsWorldPoint) {
    WorldLabel label;
    label.position = {1, 0, 8};
    label.text = "+1";
    label.pixelSize = 28;
    list_.labels.push_back(label);
    Frame frame = Draw();
    EXPECT_GT(frame.Count(frame.width / 2, 0, frame.width, frame.height, NotSky), 30);
    EXPECT_EQ(frame.Count(0, 0, frame.width / 2, frame.height, NotSky), 0);

    // Behind the camera it is not drawn at all.
    list_.labels[0].position = {1, 0, -8};
    frame = Draw();
    EXPECT_EQ(frame.Count(0, 0, frame.width, frame.height, NotSky), 0);
}

// Rows (from the bottom) holding pixels that match, or {-1, -1} for none.
template <typename Match> glm::ivec2 RowsOf(const Frame& frame, Match match) {
    // x is the first matching row and y the last; gaps between them are not reported. Matches in
    // rows 5, 6 and 9 give {5, 9}.
    glm::ivec2 rows(-1);
    for (int y = 0; y < frame.height; ++y)
        if (frame.Count(0, y, frame.width, y + 1, match) > 0) {
            if (rows.x < 0) rows.x = y;
            rows.y = y;
        }
    return rows;
}

TEST_F(GlWindowRender, WorldLabelsOnOneSpotAreDrawnApartAndWholeAtTheEdge) {
    WorldLabel near;
    near.position = {0, 0, 8};
    near.text = "NEAR";
    near.pixelSize = 28;
    near.color = {1, 0, 0, 1};
    near.outlineWidth = 0;
    WorldLabel far = near;
    // Slightly higher and farther away, so the two words would overlap if each were drawn at its
    // own point. This makes the green label the upper one.
    far.position = {0, 0.05f, 9};
    far.text = "FAR";
    far.color = {0, 1, 0, 1};
    list_.labels = {far, near};
    Frame frame = Draw();
    const glm::ivec2 red = RowsOf(frame, IsRed), green = RowsOf(frame, IsGreen);
    ASSERT_GE(red.x, 0);
    ASSERT_GE(green.x, 0);
    EXPECT_GT(green.x, red.y) << "the lower label moves down, clear of the upper one";
    EXPECT_NEAR((green.x + green.y) / 2, frame.height / 2 + 2, 6) << "the upper one stays on its point";

    // A point a few pixels inside the right edge: the whole word is drawn, to the left of it.
    list_.labels = {near};
    // Centred on this point, the word would run off the right side. With a single label in the
    // list, the shift can come only from the edge and not from a neighbour.
    list_.labels[0].position = {2.5f, 0, 8};
    frame = Draw();
    // Two clear columns show that the word was moved inwards and not cut off at the edge.
    EXPECT_EQ(frame.Count(frame.width - 2, 0, frame.width, frame.height, IsRed), 0);
    EXPECT_GT(frame.Count(0, 0, frame.width - 40, frame.height, IsRed), 30);
}

TEST_F(GlWindowRender, ParticlesAreDrawnAtTheirPlaces) {
    ParticleDraw quad;
    quad.position = {2, 0, 8};
    quad.size = 1.0f;
    quad.color = {1, 0, 0, 1};
    ParticleDraw cube = quad;
    cube.position = {-2, 0, 8};
    cube.shape = ParticleShape::Cube;
    list_.particles = {quad, cube};
    list_.light.ambient = glm::vec3(1.0f);
    const Frame frame = Draw();
    EXPECT_GT(frame.Count(frame.width / 2, 0, frame.width, frame.height, IsRed), 100);
    // Tested as not sky instead of red, which leaves the exact shade of the cube's faces open.
    EXPECT_GT(frame.Count(0, 0, frame.width / 2, frame.height, NotSky), 100);
}

TEST_F(GlWindowRender, SkyIsAGradientFromBottomToTop) {
    list_.sky.top = {0, 0, 1, 1};
    list_.sky.bottom = {1, 0, 0, 1};
    const Frame frame = Draw();
    const Rgba top = frame.At(frame.width / 2, frame.height - 1);
    const Rgba bottom = frame.At(frame.width / 2, 0);
    // The sampled pixels have their centres half a pixel inside the frame, so a small part of the
    // other colour is allowed.
    EXPECT_GT(top.b, 240);
    EXPECT_LT(top.r, 15);
    EXPECT_GT(bottom.r, 240);
    EXPECT_LT(bottom.b, 15);
}

} // namespace
} // namespace engine
