// The HUD's band across the top of the screen (the money counter and the objective strip), upright and on
// its side: its texts and the world's labels keep a readable size, the camera frames the world below it, the
// guide's arrow never leaves a target under it, and world labels stay off it.
#include "support/GameSceneLoad.h"

#include "app/GameTypes.h"
#include "engine/EngineTypes.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/Settings.h"
#include "engine/Time.h"
#include "engine/components/Cameras.h"
#include "engine/components/Ui.h"
#include "engine/data/AssetDatabase.h"
#include "engine/render/GlTestWindow.h"
#include "engine/render/SceneRenderer.h"
#include "engine/services/Analytics.h"
#include "engine/store/SettingsStore.h"
#include "player/PlayerBehaviour.h"
#include "presentation/ObjectiveStrip.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

namespace {

// Part way through the game: three buildings bought and the iron mine on offer, so the strip is up.
std::unique_ptr<engine::SettingsStore> MidGame(glm::vec2 at) {
    auto s = engine::SettingsStore::InMemory();
    s->SetInt("Tier", 3);
    s->SetInt("Tutorial", 19);
    s->SetInt("Money", 140);
    s->SetInt("DiamondFoundDiamond", 1);
    s->SetFloat("PlayerPosX", at.x);
    s->SetFloat("PlayerPosZ", at.y);
    return s;
}

class HudBand : public GameSceneLoad {
protected:
    void TearDown() override {
        GameSceneLoad::TearDown();
        engine::Screen::Set(540, 960, 1.0f);
    }

    void Load(std::unique_ptr<engine::SettingsStore> store) {
        scene.reset();
        engine::Scene::SetActive(nullptr);
        Open(std::move(store));
        Run(150);
    }

    void Run(int frames) { Frames(frames); }

    engine::GameObject& Player() const {
        return scene->FindObjectOfType<Vantrel::Quarrow::PlayerBehaviour>()->Object();
    }

    const Vantrel::Quarrow::ObjectiveStrip& Objective() const {
        return *scene->FindObjectOfType<Vantrel::Quarrow::ObjectiveStrip>();
    }

    engine::ScreenRect Strip() const {
        return scene->Find("Objective Strip")->GetComponent<engine::UiRect>()->Rect();
    }
};

struct Screen {
    const char* name;
    int width, height;
};

TEST_F(HudBand, TextsAreSizedByTheScreensShorterSideAndNoTextIsTooSmallToRead) {
    constexpr float kReadable = 12.0f;
    const Screen screens[] = {{"a phone upright", 540, 960},
                              {"the phone on its side", 960, 540},
                              {"a narrower phone upright", 390, 844},
                              {"the narrower phone on its side", 844, 390},
                              {"a small window", 320, 240}};
    std::map<std::string, float> upright;
    for (const Screen& s : screens) {
        SCOPED_TRACE(s.name);
        engine::Screen::Set(s.width, s.height);
        Load(MidGame({-4.0f, 12.0f}));
        ASSERT_TRUE(scene->Find("Objective Strip")->ActiveInHierarchy());
        engine::RenderList list;
        engine::BuildRenderList(*scene, list);
        std::map<std::string, float> sizes;
        for (const engine::OverlayItem& item : list.overlay)
            if (const auto* text = std::get_if<engine::OverlayText>(&item)) {
                EXPECT_GE(text->pixelSize, kReadable) << '"' << text->text << "\" too small to read";
                sizes[text->text] = text->pixelSize;
            }
        ASSERT_TRUE(sizes.count(Objective().Current().text)) << "the strip's text is drawn";
        // So are the prices and captions over the world, those at full size (farther ones step back).
        int full = 0;
        for (const engine::WorldLabel& label : list.labels)
            if (label.emphasis >= 1.0f) {
                ++full;
                EXPECT_GE(label.pixelSize, kReadable) << '"' << label.text << "\" too small to read";
            }
        EXPECT_GT(full, 0);
        // A screen turned on its side keeps the sizes it has upright.
        if (s.width == 540 || s.width == 390) upright = sizes;
        if (s.width == 960 || s.width == 844)
            for (const auto& [text, size] : upright)
                if (sizes.count(text)) {
                    EXPECT_FLOAT_EQ(sizes[text], size) << '"' << text << '"';
                }
        // The band leaves most of the screen to the world.
        EXPECT_GT(Strip().min.y, 0.5f * static_cast<float>(s.height));
        TearDown();
        SetUp();
    }
}

TEST_F(HudBand, TheCameraFramesTheCharacterInTheMiddleOfTheScreenBelowTheStrip) {
    for (const Screen& s : {Screen{"upright", 540, 960}, Screen{"on its side", 844, 390}}) {
        SCOPED_TRACE(s.name);
        engine::Screen::Set(s.width, s.height);
        Load(MidGame({-4.0f, 12.0f}));
        const auto at = engine::Camera::Main()->WorldToScreenPoint(Player().Position());
        ASSERT_TRUE(at);
        const float below = Strip().min.y;
        EXPECT_NEAR(at->y, below * 0.5f, 3.0f) << "the character's feet, with the strip's edge at " << below;
        EXPECT_NEAR(at->x, s.width * 0.5f, 3.0f);
        TearDown();
        SetUp();
    }
}

TEST_F(HudBand, TheGuidesArrowShowsForATargetUnderTheStripAndNotForOneBelowIt) {
    for (const Screen& s : {Screen{"upright", 540, 960}, Screen{"on its side", 844, 390}}) {
        SCOPED_TRACE(s.name);
        engine::Screen::Set(s.width, s.height);
        // A new game: the tutorial's first stage points at the stone school's pad, wherever the character is.
        auto store = engine::SettingsStore::InMemory();
        store->SetFloat("PlayerPosX", -6.0f);
        store->SetFloat("PlayerPosZ", -4.0f);
        Load(std::move(store));
        const engine::GameObject* arrow = nullptr;
        for (auto* image : scene->FindObjectsOfType<engine::UiImage>(true))
            if (image->Object().Name() == "Objective Arrow") arrow = &image->Object();
        ASSERT_TRUE(arrow);
        ASSERT_TRUE(Objective().HasObjective());
        const glm::vec3 first = Objective().Current().target;
        const engine::ScreenRect strip = Strip();
        bool under = false, below = false;
        // Put the character ever farther from the pad (off it), down the screen: the pad rises through the
        // room below the strip, under the strip and off the screen.
        for (float back = 3.0f; back < 30.0f; back += 0.5f) {
            Player().SetPosition(first - glm::vec3(0.0f, 0.0f, back));
            Run(90);
            ASSERT_EQ(Objective().Current().target, first);
            const auto at = engine::Camera::Main()->WorldToScreenPoint(first);
            // The pad's far rim (the camera looks along +z): a ring half under the strip is hidden too.
            const auto rim = engine::Camera::Main()->WorldToScreenPoint(first + glm::vec3(0.0f, 0.0f, 1.3f));
            ASSERT_TRUE(at && rim);
            if (at->y > s.height) break;
            const bool shown = arrow->ActiveInHierarchy();
            const bool across = at->x >= 0.0f && at->x <= static_cast<float>(s.width);
            if (!across) continue;
            if (rim->y >= strip.min.y) {
                under = true;
                EXPECT_TRUE(shown) << "the pad's rim is under the strip at " << rim->y << ", " << back
                                   << " m away";
                if (shown) {
                    const engine::ScreenRect a = arrow->GetComponent<engine::UiRect>()->Rect();
                    EXPECT_LE(a.max.y, strip.min.y) << "the arrow itself is under the strip";
                }
            } else if (at->y > 0.0f && rim->y < strip.min.y - 10.0f) {
                below = true;
                EXPECT_FALSE(shown) << "the pad is in sight at " << at->x << ", " << at->y << ", " << back
                                    << " m away";
            }
        }
        EXPECT_TRUE(under && below);
        TearDown();
        SetUp();
    }
}

// World labels drawn over the strip would hide it; on a screen on its side the band is a larger share of it.
class HudBandDrawn : public HudBand {
protected:
    void Open(int width, int height) {
        std::string skip;
        engine::WindowOptions options;
        options.width = width;
        options.height = height;
        window_ = engine::testing::OpenTestWindow(options, &skip);
        if (!window_) GTEST_SKIP() << skip;
        const glm::ivec2 size = window_->DrawableSize();
        engine::Screen::Set(size.x, size.y);
    }
    void TearDown() override {
        HudBand::TearDown();
        window_.reset();
    }
    std::unique_ptr<engine::GlWindow> window_;
};

TEST_F(HudBandDrawn, OnAScreenOnItsSideWorldLabelsStayOffTheCounterAndTheStrip) {
    Open(844, 390);
    if (!window_) return;
    for (const glm::vec2 at : {glm::vec2(-4, 12), glm::vec2(4, -3), glm::vec2(0, 24), glm::vec2(-8, 28)}) {
        SCOPED_TRACE(std::to_string(at.x) + ", " + std::to_string(at.y));
        Load(MidGame(at));
        engine::RenderList list;
        engine::BuildRenderList(*scene, list);
        window_->Render(list);
        const auto& labels = window_->LastLabels();
        EXPECT_GE(labels.size(), 3u);
        const engine::ScreenRect counter = scene->Find("Money")->GetComponent<engine::UiRect>()->Rect();
        const engine::ScreenRect strip = Strip();
        for (const engine::DrawnLabel& label : labels)
            for (const engine::ScreenRect& r : {counter, strip})
                EXPECT_FALSE(label.box.min.x < r.max.x && r.min.x < label.box.max.x &&
                             label.box.min.y < r.max.y && r.min.y < label.box.max.y)
                    << '"' << label.text << "\" on the HUD";
    }
}

} // namespace
