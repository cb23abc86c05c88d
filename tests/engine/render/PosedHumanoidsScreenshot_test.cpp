// Smoke test of the whole path on SDL's off-screen driver: humanoid models from the data folder, posed by
// their animators, built into a render list and drawn; the poses show in the picture where they should.
// The picture is also written out for a look (posed_humanoids.png in the temporary folder).
#include "GlTestWindow.h"
#include "support/SceneFixture.h"

#include "engine/components/Cameras.h"
#include "engine/components/Rendering.h"
#include "engine/data/AssetDatabase.h"
#include "engine/math/Math.h"
#include "engine/render/CameraProjection.h"
#include "engine/render/HumanoidPose.h"
#include "engine/render/SceneRenderer.h"

#include <filesystem>
#include <optional>

namespace {

using engine::testing::Frame;
using engine::testing::Rgba;

// Yellow: strong red and green with little blue. The blue limit of 90 keeps it apart from Skin,
// which needs more than 115.
bool Helmet(Rgba c) {
    return c.r > 170 && c.g > 130 && c.b < 90;
}
// Grey of middle brightness: the channels nearly agree, and red under 215 keeps out what White
// accepts from 226 up.
bool Steel(Rgba c) {
    return std::abs(c.r - c.g) < 22 && std::abs(c.g - c.b) < 28 && c.r > 70 && c.r < 215;
}
bool Skin(Rgba c) {
    return c.r > 170 && c.g > 140 && c.b > 115 && c.r - c.b > 40 && c.g > c.b;
}
bool White(Rgba c) {
    return c.r > 225 && c.g > 225 && c.b > 225;
}

// Opens a window, loads the humanoid template and sets up the same camera twice: as a scene
// object, from which the picture is built, and as a RenderCamera, with which Row finds where a
// model should appear.
class PosedHumanoidsScreenshot : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        engine::WindowOptions options;
        options.width = 540;
        options.height = 960;
        window = engine::testing::OpenTestWindow(options, &skip);
        // Where no window can be opened, the test is skipped with the reason in skip; GoogleTest
        // then leaves the test body out but still calls TearDown.
        if (!window) GTEST_SKIP() << skip;
        engine::Screen::Set(window->DrawableSize().x, window->DrawableSize().y);
        db = std::make_unique<engine::AssetDatabase>(QUARROW_DATA_DIR);
        model = db->Template("templates/models/humanoid.json");
        ASSERT_NE(model, nullptr);

        // Looking along +z as the game does, from a little above, at models turned to face the camera.
        camera.position = {0.0f, 1.5f, -7.5f};
        // Position, rotation and field of view are copied to the scene camera below; if one
        // differed, Row would search the wrong columns.
        camera.rotation = engine::FromEuler({12.0f, 0.0f, 0.0f});
        camera.fovDegrees = 50.0f;
        GameObject* cam = scene->CreateObject("Main Camera");
        cam->SetTag("MainCamera");
        cam->SetPosition(camera.position);
        cam->SetRotation(camera.rotation);
        cam->AddComponent<engine::Camera>()->FieldOfView = camera.fovDegrees;
    }
    void TearDown() override {
        window.reset();
        SceneFixture::TearDown();
    }

    using GameObject = engine::GameObject;

    // A null pose leaves the model at rest. The animator is returned so that a test can tune the
    // pose further, as is done with the miner's swing offset.
    engine::Animator* Place(float x, const char* pose) {
        GameObject* copy = scene->Instantiate(*model);
        copy->SetPosition({x, 0.0f, 0.0f});
        copy->SetRotation(engine::FromEuler({0.0f, 180.0f, 0.0f}));
        auto* animator = copy->GetComponent<engine::Animator>();
        if (pose) animator->SetBool(pose, true);
        return animator;
    }

    Frame Draw() {
        engine::RenderList list;
        engine::BuildRenderList(*scene, list);
        window->Render(list);
        return engine::testing::ReadFrame(*window);
    }

    // The highest (or lowest) screen row where the test holds, in the columns of a model standing at x.
    std::optional<int> Row(const Frame& f, float x, bool (*test)(Rgba), bool highest = true) const {
        // Projects points 0.4 to either side of the model at height 0.6 and scans the columns
        // between them, so that a neighbour 0.9 away stays out. The result is empty when a point
        // cannot be projected or the colour is not found.
        const glm::vec2 viewport(static_cast<float>(f.width), static_cast<float>(f.height));
        const auto left = engine::WorldToScreen(camera, viewport, {x + 0.4f, 0.6f, 0.0f});
        const auto right = engine::WorldToScreen(camera, viewport, {x - 0.4f, 0.6f, 0.0f});
        if (!left || !right) return std::nullopt;
        // Taking the smaller and larger x works whichever way the sides project, and the clamp
        // keeps At inside the picture.
        const int x0 = std::max(0, static_cast<int>(std::min(left->pixel.x, right->pixel.x)));
        const int x1 = std::min(f.width, static_cast<int>(std::max(left->pixel.x, right->pixel.x)));
        for (int i = 0; i < f.height; ++i) {
            // Rows count from the bottom of the picture, so the search for the highest one starts
            // at the last row.
            const int y = highest ? f.height - 1 - i : i;
            for (int px = x0; px < x1; ++px)
                if (test(f.At(px, y))) return y;
        }
        return std::nullopt;
    }
    std::optional<int> Top(const Frame& f, float x, bool (*test)(Rgba)) const {
        return Row(f, x, test, true);
    }
    std::optional<int> Bottom(const Frame& f, float x, bool (*test)(Rgba)) const {
        return Row(f, x, test, false);
    }

    std::string skip;
    std::unique_ptr<engine::GlWindow> window;
    std::unique_ptr<engine::AssetDatabase> db;
    GameObject* model = nullptr;
    engine::RenderCamera camera;
};

TEST_F(PosedHumanoidsScreenshot, SittingIsLowerAndARaisedPickaxeRisesOverTheHead) {
    Place(-1.35f, nullptr);
    Place(-0.45f, "Sitting");
    engine::Animator* miner = Place(0.45f, "Mining");
    Place(1.35f, "Carrying");
    // After 30 frames the phase is 0.5 s: put the swing at its highest point then.
    miner->SetFloat("MiningOffset", 0.6f - 0.5f * engine::kSwingCyclesPerSecond);
    // Half a second also outlasts the easing into each pose, so the picture shows them at full
    // weight.
    Frames(30);
    const Frame f = Draw();
    window->SaveScreenshot((std::filesystem::temp_directory_path() / "posed_humanoids.png").string());

    const auto standing = Top(f, -1.35f, Helmet);
    const auto sitting = Top(f, -0.45f, Helmet);
    ASSERT_TRUE(standing && sitting) << "both helmets in the picture";
    const glm::vec2 viewport(static_cast<float>(f.width), static_cast<float>(f.height));
    // Turns kSitDrop into pixels by projecting two points that far apart near the helmet's height,
    // because the scale depends on the distance from the camera.
    const float dropPixels =
        engine::WorldToScreen(camera, viewport, {0.0f, 1.2f, 0.0f})->pixel.y -
        engine::WorldToScreen(camera, viewport, {0.0f, 1.2f - engine::kSitDrop, 0.0f})->pixel.y;
    EXPECT_NEAR(static_cast<float>(*standing - *sitting), dropPixels, 6.0f) << "sitting lowers the model";

    const auto minerHelmet = Top(f, 0.45f, Helmet);
    const auto minerSteel = Top(f, 0.45f, Steel);
    ASSERT_TRUE(minerHelmet && minerSteel);
    EXPECT_GT(*minerSteel, *minerHelmet + 10) << "the pick's head over the helmet at the top of the swing";
    const auto idleSteel = Top(f, -1.35f, Steel);
    ASSERT_TRUE(idleSteel.has_value());
    EXPECT_LT(*idleSteel, *standing) << "at rest the pick stays below the head";
    // Carrying: both hands held out in front at chest height, well above where they hang at rest.
    const auto carrierHands = Bottom(f, 1.35f, Skin);
    const auto idleHands = Bottom(f, -1.35f, Skin);
    ASSERT_TRUE(carrierHands && idleHands);
    EXPECT_GT(*carrierHands, *idleHands + 30);
}

TEST_F(PosedHumanoidsScreenshot, ADashedLineOnTheGroundDrawsAsDashesThatScroll) {
    GameObject* line = scene->CreateObject("Pointer Line");
    auto* l = line->AddComponent<engine::LineRenderer>();
    l->Positions = {{1.5f, 0.01f, 0.0f}, {-1.5f, 0.01f, 0.0f}};
    l->Width = 0.4f;
    l->Alignment = "Ground";
    l->LineMaterial.color = {1.0f, 1.0f, 1.0f, 1.0f};
    l->LineMaterial.texture = "dashes";
    // Walks one pixel row through the middle of the line and counts the changes from not white to
    // white; starts, when given, receives the column of each.
    const auto whiteRuns = [&](const Frame& f, std::vector<int>* starts) {
        const glm::vec2 viewport(static_cast<float>(f.width), static_cast<float>(f.height));
        const int y = static_cast<int>(engine::WorldToScreen(camera, viewport, {0.0f, 0.01f, 0.0f})->pixel.y);
        int runs = 0;
        bool inside = false;
        for (int x = 0; x < f.width; ++x) {
            const bool white = White(f.At(x, y));
            if (white && !inside) {
                ++runs;
                if (starts) starts->push_back(x);
            }
            inside = white;
        }
        return runs;
    };
    Frames(1);
    std::vector<int> before;
    const int dashes = whiteRuns(Draw(), &before);
    // The period is one unit, a half-unit dash and an equal gap, so a line from -1.5 to 1.5 holds
    // three.
    EXPECT_EQ(dashes, 3) << "three units: three half-unit dashes with gaps between them";

    l->LineMaterial.textureOffset.x -= 0.25f; // a quarter of a dash period along
    std::vector<int> after;
    // No frame runs between the two pictures, so the offset alone can move the dashes.
    whiteRuns(Draw(), &after);
    // Without these checks, a second picture with no dashes would count as moved.
    ASSERT_FALSE(before.empty());
    ASSERT_FALSE(after.empty());
    EXPECT_NE(before, after) << "the dashes move with the texture offset";
}

} // namespace
