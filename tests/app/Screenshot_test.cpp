// The demo scene rendered by the real executable through SDL's offscreen driver: its objects and its
// label are found in the picture where the camera puts them.
#include "engine/math/Math.h"
#include "engine/render/CameraProjection.h"

#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

struct Picture {
    int w = 0, h = 0;
    unsigned char* px = nullptr;
    ~Picture() { stbi_image_free(px); }
    // Rows from the top, as PNG stores them; y here counts from the bottom like screen positions.
    glm::ivec3 At(int x, int y) const {
        const unsigned char* p = px + (static_cast<std::size_t>(h - 1 - y) * w + x) * 4;
        return {p[0], p[1], p[2]};
    }
};

int CountIn(const Picture& pic, int x0, int y0, int x1, int y1, bool (*match)(glm::ivec3)) {
    int n = 0;
    for (int y = std::max(0, y0); y < std::min(pic.h, y1); ++y)
        for (int x = std::max(0, x0); x < std::min(pic.w, x1); ++x)
            if (match(pic.At(x, y))) ++n;
    return n;
}

bool Red(glm::ivec3 c) {
    return c.x > 170 && c.y < 90 && c.z < 90;
}
bool White(glm::ivec3 c) {
    return c.x > 235 && c.y > 235 && c.z > 235;
}

} // namespace

TEST(Screenshot, DemoObjectsAndLabelWhereTheCameraPutsThem) {
    const std::string dir = std::filesystem::temp_directory_path() / "quarrow-shot";
    std::filesystem::create_directories(dir);
    const std::string png = dir + "/demo.png";
    std::filesystem::remove(png);
    const std::string cmd = std::string("SDL_VIDEODRIVER=offscreen ") + QUARROW_BINARY_DIR +
                            "/quarrow --scene demo --frames 20 --store " + dir + "/s.db --log " + dir +
                            "/log.txt --screenshot " + png + " > " + dir + "/out.txt 2>&1";
    const int rc = std::system(cmd.c_str());
    if (rc != 0 && !std::filesystem::exists(png)) GTEST_SKIP() << "no OpenGL here: see " << dir << "/out.txt";

    Picture pic;
    pic.px = stbi_load(png.c_str(), &pic.w, &pic.h, nullptr, 4);
    ASSERT_NE(pic.px, nullptr);

    // The demo's camera: at (0, 9, -9), pitched down 42 degrees, 50 degrees of view.
    engine::RenderCamera cam;
    cam.position = {0, 9, -9};
    cam.rotation = engine::FromEuler({42, 0, 0});
    cam.fovDegrees = 50;
    const glm::vec2 viewport(pic.w, pic.h);

    const auto beacon = engine::WorldToScreen(cam, viewport, {3, 0.75f, 2.5f});
    ASSERT_TRUE(beacon.has_value());
    const int bx = static_cast<int>(beacon->pixel.x), by = static_cast<int>(beacon->pixel.y);
    EXPECT_GT(bx, pic.w / 2) << "+x is on the screen's right";
    EXPECT_GT(CountIn(pic, bx - 25, by - 25, bx + 25, by + 25, Red), 200) << "the red beacon";
    EXPECT_EQ(CountIn(pic, 0, 0, pic.w / 2, pic.h, Red), 0) << "nothing red on the left";

    const auto label = engine::WorldToScreen(cam, viewport, {0, 2.2f, 0});
    ASSERT_TRUE(label.has_value());
    const int lx = static_cast<int>(label->pixel.x), ly = static_cast<int>(label->pixel.y);
    EXPECT_GT(CountIn(pic, lx - 80, ly - 30, lx + 80, ly + 30, White), 30) << "the label's letters";
}
