#include "GlTestWindow.h"

#include <glm/gtc/matrix_transform.hpp>

#include <gtest/gtest.h>

namespace engine {
namespace {

// The shaders are written for both desktop GL and GL ES: draw the same frame with each kind of context.
class GlWindowContext : public ::testing::TestWithParam<bool> {};

TEST_P(GlWindowContext, DrawsAMeshAndOverlayText) {
    WindowOptions options;
    options.width = 120;
    options.height = 160;
    options.openGlEs = GetParam();
    std::string skipReason;
    auto window = testing::OpenTestWindow(options, &skipReason);
    if (!window) GTEST_SKIP() << skipReason;

    RenderList list;
    list.sky.top = list.sky.bottom = {0, 0, 0, 1};
    MeshDraw cube;
    cube.model = glm::translate(glm::mat4(1.0f), {1.2f, 0, 6});
    cube.color = {1, 0, 0, 1};
    // Unlit keeps shading from darkening the red below what IsRed accepts.
    cube.unlit = true;
    list.meshes.push_back(cube);
    OverlayText text;
    text.position = {30, 120};
    text.text = "ok";
    text.pixelSize = 24;
    text.color = {0, 1, 0, 1};
    list.overlay.push_back(text);
    window->Render(list);

    testing::Frame frame = testing::ReadFrame(*window);
    ASSERT_GT(frame.width, 0);
    EXPECT_GT(frame.Count(frame.width / 2, 0, frame.width, frame.height, testing::IsRed), 50);
    // The text lies in this half too but is green, so red here means a misplaced cube.
    EXPECT_EQ(frame.Count(0, 0, frame.width / 2, frame.height, testing::IsRed), 0);
    EXPECT_GT(frame.Count(0, 100, 60, 140, testing::IsGreen), 20);
}

// A window opened before another one closes (a test's next case, say) keeps what its renderer made: the
// closing one deletes only its own.
TEST(GlWindowClose, AWindowClosedAfterAnotherOpenedLeavesTheNewOneDrawing) {
    WindowOptions options;
    options.width = 120;
    options.height = 160;
    std::string skipReason;
    auto first = testing::OpenTestWindow(options, &skipReason);
    if (!first) GTEST_SKIP() << skipReason;
    RenderList list;
    list.sky.top = list.sky.bottom = {0, 0, 0, 1};
    MeshDraw cube;
    cube.model = glm::translate(glm::mat4(1.0f), {1.2f, 0, 6});
    cube.color = {1, 0, 0, 1};
    cube.unlit = true;
    list.meshes.push_back(cube);
    first->Render(list);
    auto second = testing::OpenTestWindow(options, &skipReason);
    ASSERT_TRUE(second);
    first.reset();
    second->Render(list);
    testing::Frame frame = testing::ReadFrame(*second);
    ASSERT_GT(frame.width, 0);
    EXPECT_GT(frame.Count(frame.width / 2, 0, frame.width, frame.height, testing::IsRed), 50);
}

INSTANTIATE_TEST_SUITE_P(Kinds, GlWindowContext, ::testing::Values(false, true), [](const auto& info) {
    return std::string(info.param ? "OpenGlEs3" : "OpenGl33Core");
});

} // namespace
} // namespace engine
