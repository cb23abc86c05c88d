/*
 * Saves rendered frames as PNG files and loads them again with stb_image to check size,
 * orientation and alpha, along with two cases in which saving must fail. Each test opens its own
 * window, since one of them needs a window that has not rendered yet, and TearDown deletes the
 * file.
 */
#include "GlTestWindow.h"

#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#include <gtest/gtest.h>

#include <filesystem>

namespace engine {
namespace {

std::filesystem::path TempPng(const char* name) {
    // The process id keeps test processes running at the same time from sharing a file.
    return std::filesystem::temp_directory_path() /
           (std::string("quarrow_") + name + "_" + std::to_string(::getpid()) + ".png");
}

class GlWindowScreenshot : public ::testing::Test {
protected:
    void SetUp() override {
        WindowOptions options;
        options.width = 64;
        options.height = 48;
        window_ = testing::OpenTestWindow(options, &skipReason_);
        if (!window_) GTEST_SKIP() << skipReason_;
    }
    void TearDown() override {
        std::error_code ec;
        // With an error code the call does not throw, and a missing file is no error, as after the
        // tests whose save fails.
        std::filesystem::remove(path_, ec);
    }

    std::unique_ptr<GlWindow> window_;
    std::string skipReason_;
    std::filesystem::path path_ = TempPng("shot");
};

TEST_F(GlWindowScreenshot, NothingToSaveBeforeTheFirstFrame) {
    EXPECT_FALSE(window_->SaveScreenshot(path_.string()));
    EXPECT_FALSE(std::filesystem::exists(path_));
}

TEST_F(GlWindowScreenshot, SavesTheLastFrameTopRowFirst) {
    RenderList list;
    list.sky.top = list.sky.bottom = {0, 0, 1, 1};
    OverlayRect bottomLeft;
    bottomLeft.position = {0, 0};
    bottomLeft.size = {10, 10};
    bottomLeft.color = {1, 0, 0, 1};
    list.overlay.push_back(bottomLeft);
    window_->Render(list);
    ASSERT_TRUE(window_->SaveScreenshot(path_.string()));

    int width = 0;
    int height = 0;
    int channels = 0;
    // The last argument forces four channels, which pixel() relies on; channels receives the count
    // stored in the file.
    stbi_uc* image = stbi_load(path_.string().c_str(), &width, &height, &channels, 4);
    ASSERT_NE(image, nullptr) << stbi_failure_reason();
    const glm::ivec2 size = window_->DrawableSize();
    EXPECT_EQ(width, size.x);
    EXPECT_EQ(height, size.y);
    auto pixel = [&](int x, int row) {
        const stbi_uc* p = image + (static_cast<std::size_t>(row) * width + x) * 4;
        return testing::Rgba{p[0], p[1], p[2], p[3]};
    };
    // The image's last row is the screen's bottom, where the red square is.
    EXPECT_TRUE(testing::IsRed(pixel(2, height - 3)));
    EXPECT_EQ(pixel(2, height - 3).a, 255);
    // An upside-down image would be red here, and one mirrored left to right would be red at the
    // next point.
    EXPECT_TRUE(testing::Near(pixel(2, 2), {0, 0, 255, 255}));
    EXPECT_TRUE(testing::Near(pixel(width - 3, height - 3), {0, 0, 255, 255}));
    stbi_image_free(image);
}

TEST_F(GlWindowScreenshot, UnwritablePathFails) {
    // A frame must exist first, so that the failure comes from the path and not from having
    // nothing to save.
    window_->Render(RenderList{});
    EXPECT_FALSE(
        window_->SaveScreenshot((path_.parent_path() / "no_such_folder" / "x" / "shot.png").string()));
}

} // namespace
} // namespace engine
