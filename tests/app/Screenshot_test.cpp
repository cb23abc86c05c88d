// Scenes rendered by the real executable through SDL's offscreen driver: the demo's objects and label
// where its camera puts them, and the mine site of a new game with its overlay and the player in view.
#include "engine/math/Math.h"
#include "engine/render/CameraProjection.h"

#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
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

struct Shot {
    int rc = 0;
    std::string output;
    std::string png;
};

// Runs the game windowed on a fresh store for a number of frames and keeps the last one.
Shot TakeShot(const std::string& name, const std::string& args) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("quarrow-shot-" + name + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    Shot shot;
    shot.png = (dir / "shot.png").string();
    const std::string d = dir.string();
    const std::string cmd = std::string("SDL_VIDEODRIVER=offscreen ") + QUARROW_BINARY_DIR + "/quarrow " +
                            args + " --mute --store " + d + "/s.db --log " + d + "/log.txt --analytics " + d +
                            "/a.jsonl --screenshot " + shot.png + " > " + d + "/out.txt 2>&1";
    shot.rc = std::system(cmd.c_str());
    std::ifstream out(d + "/out.txt");
    std::stringstream ss;
    ss << out.rdbuf();
    shot.output = ss.str();
    return shot;
}

bool NoGraphics(const Shot& shot) {
    return shot.rc != 0 && shot.output.find("cannot open a window") != std::string::npos;
}

bool Red(glm::ivec3 c) {
    return c.x > 170 && c.y < 90 && c.z < 90;
}
bool White(glm::ivec3 c) {
    return c.x > 235 && c.y > 235 && c.z > 235;
}
bool CoinYellow(glm::ivec3 c) {
    return c.x > 220 && c.y > 160 && c.y < 230 && c.z < 110;
}
bool PanelDark(glm::ivec3 c) {
    return c.x < 90 && c.y < 90 && c.z < 100;
}
bool ShirtBlue(glm::ivec3 c) {
    return c.z > 140 && c.z > c.x + 60;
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

TEST(Screenshot, NewGameShowsTheSiteTheOverlayAndThePlayer) {
    // Boot scene, game scene, the one-second load, then a second and a half of the level.
    const Shot shot = TakeShot("game", "--frames 150 --width 540 --height 960");
    if (NoGraphics(shot)) GTEST_SKIP() << "no OpenGL here:\n" << shot.output;
    ASSERT_EQ(shot.rc, 0) << shot.output;

    Picture pic;
    pic.px = stbi_load(shot.png.c_str(), &pic.w, &pic.h, nullptr, 4);
    ASSERT_NE(pic.px, nullptr) << shot.output;
    // The overlay is laid out for 540 x 960 and scales with the height.
    const float s = static_cast<float>(pic.h) / 960.0f;
    const auto px = [s](float v) { return static_cast<int>(std::lround(v * s)); };
    const int top = pic.h;

    // Money in the top left corner: the coin, and the amount in white on the dark bar.
    EXPECT_GT(CountIn(pic, px(24), top - px(70), px(68), top - px(26), CoinYellow), px(25) * px(25))
        << "the coin";
    EXPECT_GT(CountIn(pic, px(78), top - px(78), px(200), top - px(18), White), 40) << "the amount";
    EXPECT_GT(CountIn(pic, px(70), top - px(78), px(200), top - px(18), PanelDark), px(60) * px(40))
        << "the money bar";

    // The hint to a new player near the bottom: a dark panel with white words.
    const int cx = pic.w / 2;
    EXPECT_GT(CountIn(pic, cx - px(220), px(145), cx + px(220), px(215), PanelDark), px(300) * px(50))
        << "the hint panel";
    EXPECT_GT(CountIn(pic, cx - px(220), px(145), cx + px(220), px(215), White), 300) << "the hint's words";

    // The camera follows the player: the blue shirt is near the middle of the screen.
    EXPECT_GT(CountIn(pic, cx - px(50), pic.h / 2 - px(90), cx + px(50), pic.h / 2 + px(90), ShirtBlue), 40)
        << "the player";

    // The ground, not the sky, fills the middle of the world, and the picture has many colours.
    std::map<int, int> counts;
    int band = 0;
    for (int y = pic.h / 3; y < pic.h * 2 / 3; ++y)
        for (int x = 0; x < pic.w; ++x, ++band) {
            const glm::ivec3 c = pic.At(x, y) / 16;
            ++counts[(c.x * 16 + c.y) * 16 + c.z];
        }
    const auto [common, n] = *std::max_element(
        counts.begin(), counts.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    const glm::ivec3 ground(common / 256 * 16, common / 16 % 16 * 16, common % 16 * 16);
    EXPECT_GT(n, band / 5) << "one colour covers much of the middle";
    EXPECT_GT(ground.x, ground.z) << "and it is warm, like earth, not sky blue";
    EXPECT_GT(counts.size(), 40u) << "a picture, not a few flat areas";
}
