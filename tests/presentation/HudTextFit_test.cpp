// The HUD's longer texts drawn on a narrow phone, upright and on its side: the upgrade panels' captions and
// the objective strip's lines stay inside the screen and their boxes, at a readable size.
#include "support/GameSceneLoad.h"

#include "engine/GameObject.h"
#include "engine/components/Ui.h"
#include "engine/render/GlTestWindow.h"
#include "engine/render/SceneRenderer.h"
#include "facilities/TaskUpgradeUI.h"
#include "player/PlayerBehaviour.h"

#include <algorithm>
#include <string>

namespace {

// Draws the game at several phone sizes and compares each text's drawn box with the screen, panel
// or strip round it, and its drawn size with this minimum in pixels. For each size a test opens
// the window first, so that the screen size is known before the scene loads, then opens a store,
// runs frames until the layout settles, and draws. Texts are matched by their words: the scene
// says what a UiText holds, and the window says where those words landed. The window belongs to
// this fixture, while the scene and its stepping come from the base class.
constexpr float kReadable = 12.0f;

class HudTextFit : public GameSceneLoad {
protected:
    // The base cleans up first, while the window is still open. The screen size is shared state,
    // so it goes back to 540 by 960 for whichever test runs next.
    void TearDown() override {
        GameSceneLoad::TearDown();
        window_.reset();
        engine::Screen::Set(540, 960, 1.0f);
    }

    // Closes the previous window before opening the next. On failure it returns false and leaves
    // the reason in skip_, which the caller passes to GTEST_SKIP, since skipping from in here
    // would leave only this function.
    bool OpenWindow(int width, int height) {
        window_.reset();
        engine::WindowOptions options;
        options.width = width;
        options.height = height;
        window_ = engine::testing::OpenTestWindow(options, &skip_);
        if (!window_) return false;
        const glm::ivec2 size = window_->DrawableSize();
        engine::Screen::Set(size.x, size.y);
        return true;
    }

    // The result refers to the window's own list, so it has to be used before the next Draw or
    // OpenWindow.
    const std::vector<engine::DrawnText>& Draw() {
        engine::RenderList list;
        engine::BuildRenderList(*scene, list);
        window_->Render(list);
        return window_->LastTexts();
    }

    // The drawn text that shows this UiText's words, if any.
    static const engine::DrawnText* Find(const std::vector<engine::DrawnText>& texts,
                                         const std::string& words) {
        // Takes the first exact match. Words that were altered on the way to the screen give null,
        // which the callers treat as a failure.
        const auto it = std::find_if(texts.begin(), texts.end(),
                                     [&](const engine::DrawnText& t) { return t.text == words; });
        return it == texts.end() ? nullptr : &*it;
    }

    // Allows half a pixel on each side for rounding: a box from 10 to 100 accepts a text from 9.5
    // to 100.5.
    static void ExpectInside(const engine::DrawnText& t, const engine::ScreenRect& r, const char* what) {
        EXPECT_TRUE(t.box.min.x >= r.min.x - 0.5f && t.box.max.x <= r.max.x + 0.5f &&
                    t.box.min.y >= r.min.y - 0.5f && t.box.max.y <= r.max.y + 0.5f)
            << '"' << t.text << "\" runs out of " << what << ": " << t.box.min.x << ".." << t.box.max.x
            << " x " << t.box.min.y << ".." << t.box.max.y << " in " << r.min.x << ".." << r.max.x << " x "
            << r.min.y << ".." << r.max.y;
    }

    std::string skip_;
    std::unique_ptr<engine::GlWindow> window_;
};

// Searches depth first and returns the first match, or null. A child is tested before its own
// children, and the root itself is not tested.
engine::GameObject* Descendant(engine::GameObject& root, const std::string& name) {
    for (std::size_t i = 0; i < root.ChildCount(); ++i) {
        engine::GameObject* child = root.Child(i);
        if (child->Name() == name) return child;
        if (engine::GameObject* found = Descendant(*child, name)) return found;
    }
    return nullptr;
}

struct PhoneScreen {
    const char* name;
    int width, height;
};
constexpr PhoneScreen kScreens[] = {{"upright", 390, 844}, {"on its side", 844, 390}};
// Smaller phones: the overlay does not scale below 0.6 of its size, so their texts are the widest for them.
constexpr PhoneScreen kNarrowScreens[] = {{"a small phone", 360, 780}, {"the smallest phone", 320, 568}};

TEST_F(HudTextFit, AnUpgradePanelsCaptionStaysInsideThePanelAndTheScreen) {
    for (const PhoneScreen& s : kScreens) {
        SCOPED_TRACE(s.name);
        if (!OpenWindow(s.width, s.height)) GTEST_SKIP() << skip_;
        auto store = engine::SettingsStore::InMemory();
        store->SetInt("Tier", 3);
        store->SetInt("Tutorial", 19);
        store->SetInt("Money", 140);
        store->SetInt("DiamondFoundDiamond", 1);
        // Comes after OpenWindow, so the scene loads with this phone's screen size already set.
        Open(std::move(store));
        Frames(150);
        // Each panel that has a caption: the character steps onto its area and it slides open.
        int panels = 0;
        for (auto* ui : scene->FindObjectsOfType<Vantrel::Quarrow::TaskUpgradeUI>()) {
            engine::GameObject* caption = Descendant(ui->Object(), "Owner");
            const auto* words = caption ? caption->GetComponent<engine::UiText>() : nullptr;
            // Panels without a caption object, without a text on it, or with empty words are
            // passed over and not counted.
            if (!words || words->Text.empty()) continue;
            SCOPED_TRACE(words->Text);
            ++panels;
            auto& player = scene->FindObjectOfType<Vantrel::Quarrow::PlayerBehaviour>()->Object();
            // The character is put straight onto the panel's area, and the frames that follow give
            // the panel time to open.
            player.SetPosition(ui->Object().Position());
            Frames(90);
            // A panel still closed would make the positions below say nothing about the opened
            // one.
            ASSERT_TRUE(ui->IsOpen());
            const auto& texts = Draw();
            const engine::DrawnText* drawn = Find(texts, words->Text);
            ASSERT_TRUE(drawn) << "the caption is drawn";
            const engine::ScreenRect screen{{0.0f, 0.0f},
                                            {static_cast<float>(s.width), static_cast<float>(s.height)}};
            // Both checks are needed, because the caption's box could itself reach past the
            // screen.
            ExpectInside(*drawn, screen, "the screen");
            ExpectInside(*drawn, caption->GetComponent<engine::UiRect>()->Rect(), "its box");
            EXPECT_GE(drawn->pixelSize, kReadable) << "readable";
            // Moves the character 8 units away along z, so that the next panel is approached from
            // outside this one's area.
            player.SetPosition(ui->Object().Position() + glm::vec3(0.0f, 0.0f, -8.0f));
            Frames(60);
        }
        // Fails if the filter above passed over nearly everything, which would otherwise look like
        // success.
        EXPECT_GE(panels, 2) << "the character's panel and the spawner's";
        TearDown();
        SetUp();
    }
}

TEST_F(HudTextFit, TheObjectiveStripsLinesStayInsideTheStrip) {
    struct State {
        const char* what;
        int tier;
        bool stoneMineStaffed;
    };
    const State states[] = {
        // Trained recruits wait and a mine is empty: "Pick up recruits for the stone school".
        {"a mine to staff", 3, false},
        // Ore at the pile and too little money: the second line says how much more, and where to get it.
        {"money to earn", 2, true},
    };
    // Four screens with two states each make eight separate loads.
    std::vector<PhoneScreen> screens(std::begin(kScreens), std::end(kScreens));
    screens.insert(screens.end(), std::begin(kNarrowScreens), std::end(kNarrowScreens));
    for (const PhoneScreen& s : screens)
        for (const State& state : states) {
            SCOPED_TRACE(std::string(s.name) + ", " + state.what);
            if (!OpenWindow(s.width, s.height)) GTEST_SKIP() << skip_;
            auto store = engine::SettingsStore::InMemory();
            store->SetInt("Tier", state.tier);
            store->SetInt("Tutorial", 19);
            store->SetInt("Money", 10);
            store->SetInt("DiamondFoundDiamond", 1);
            // Index 1 is the stone mine: five workers there and three pieces waiting turn the
            // strip from staffing to earning.
            if (state.stoneMineStaffed) {
                store->SetInt("TaskCount1", 5);
                store->SetInt("TaskWaitingCount1", 3);
            }
            Open(std::move(store));
            Frames(150);
            // Read after the frames have run, so that the strip's rectangle has been laid out for
            // this screen.
            const engine::ScreenRect strip =
                scene->Find("Objective Strip")->GetComponent<engine::UiRect>()->Rect();
            const auto& texts = Draw();
            int lines = 0;
            for (const char* name : {"Objective Text", "Objective Earn"}) {
                const auto* line = scene->Find(name)->GetComponent<engine::UiText>();
                // An empty line has nothing to fit. The count after the loop still catches a line
                // that should have had words.
                if (line->Text.empty()) continue;
                SCOPED_TRACE(line->Text);
                ++lines;
                const engine::DrawnText* drawn = Find(texts, line->Text);
                ASSERT_TRUE(drawn);
                ExpectInside(*drawn, strip, "the strip");
                EXPECT_GE(drawn->pixelSize, kReadable) << "readable";
            }
            // With money to earn both lines must be up; with a mine to staff only the first.
            EXPECT_EQ(lines, state.stoneMineStaffed ? 2 : 1);
            TearDown();
            SetUp();
        }
}

} // namespace
