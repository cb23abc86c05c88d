// The game scene drawn through SDL's offscreen driver: the world labels of a mid-game site stay whole on the
// screen and clear of the money counter, the objective strip and the character, wherever the character
// stands; and the joystick shows under the finger during a drag and is gone after it.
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
#include "engine/components/Collider.h"
#include "engine/components/Rendering.h"
#include "engine/components/Ui.h"
#include "engine/data/AssetDatabase.h"
#include "engine/render/CameraProjection.h"
#include "engine/render/GlTestWindow.h"
#include "engine/render/SceneRenderer.h"
#include "engine/services/Analytics.h"
#include "engine/store/SettingsStore.h"
#include "player/PlayerBehaviour.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

// Runs the whole game scene in a test window and checks what reached the screen, from the label
// boxes the window reports and from pixels read back. A test passes a store to Load, which lets
// the scene settle, then calls Draw, and only then reads the labels or the frame, because both
// belong to the last list rendered. Screen size, input, active scene and asset database are set
// through static calls shared by all the tests, so SetUp and TearDown put them back around each
// loaded scene. Frames advance by this fixed step, so a run does not depend on how fast the
// machine draws.
constexpr float kDt = 1.0f / 60.0f;

// The comparisons are strict, so boxes that only share an edge do not overlap: one ending at x =
// 100 and one starting there are clear of each other. An inverted box, with its min above its max
// as the searches below start out, overlaps nothing.
bool Overlap(const engine::LabelBox& a, glm::vec2 min, glm::vec2 max) {
    return a.min.x < max.x && min.x < a.max.x && a.min.y < max.y && min.y < a.max.y;
}

class HudFrame : public ::testing::Test {
protected:
    void SetUp() override {
        std::string skip;
        window_ = engine::testing::OpenTestWindow(engine::WindowOptions{}, &skip);
        // Without a window there is nothing to measure, so the test is skipped with the reason
        // given. TearDown still runs after a skip and has to cope with an empty scene_.
        if (!window_) GTEST_SKIP() << skip;
        engine::RegisterEngineTypes();
        Vantrel::Quarrow::RegisterGameTypes();
        engine::Analytics::SetFile("");
        engine::Time::Reset();
        // A fixed seed gives each loaded case the same random sequence.
        engine::Random::Seed(1);
        // The size in real pixels is used, not the one asked for in the options, so that projected
        // points and drawn boxes share one scale.
        const glm::ivec2 size = window_->DrawableSize();
        engine::Screen::Set(size.x, size.y);
        engine::Input::Reset();
    }

    void TearDown() override {
        // The scene is destroyed while its asset database is still current; the pointer to it is
        // cleared right after.
        scene_.reset();
        engine::Scene::SetActive(nullptr);
        engine::AssetDatabase::SetCurrent(nullptr);
        engine::Input::Reset();
        engine::Log::Clear();
    }

    // The game scene over a store, run until the level has loaded and the camera has caught up.
    void Load(std::unique_ptr<engine::SettingsStore> store) {
        // The keys are committed while the store is still owned here; after the move below this
        // pointer is empty.
        store->Commit();
        engine::Settings::SetStore(std::move(store));
        db_ = std::make_unique<engine::AssetDatabase>(QUARROW_DATA_DIR);
        engine::AssetDatabase::SetCurrent(db_.get());
        auto data = db_->LoadScene("scenes/game.json");
        // ASSERT_TRUE needs a function that returns void, so Load cannot hand back a value.
        ASSERT_TRUE(data && db_->Errors().empty());
        scene_ = std::make_unique<engine::Scene>(data->name);
        // Made active before the roots are adopted, so that anything asking for the active scene
        // during adoption finds this one.
        engine::Scene::SetActive(scene_.get());
        scene_->AdoptAll(std::move(data->roots));
        // 150 frames of 1/60 s are 2.5 seconds of game time.
        Run(150);
    }

    void Run(int frames) {
        for (int i = 0; i < frames; ++i)
            scene_->Frame(kDt);
    }

    // Takes a snapshot of the scene without advancing it, so two draws with no Run between them
    // show the same moment.
    void Draw() {
        engine::RenderList list;
        engine::BuildRenderList(*scene_, list);
        window_->Render(list);
    }

    // The character's standing box, from its collider, as the camera sees it.
    std::pair<glm::vec2, glm::vec2> CharacterOnScreen() const {
        const auto* player = scene_->FindObjectOfType<Vantrel::Quarrow::PlayerBehaviour>();
        const auto* capsule = player->Object().GetComponent<engine::CapsuleCollider>();
        const engine::Camera* camera = engine::Camera::Main();
        // Starts inverted, so the first projected corner sets both ends. If no corner projects,
        // the box stays inverted and Overlap is false for it.
        glm::vec2 lo(1e9f), hi(-1e9f);
        const glm::vec3 base = player->Object().Position() + capsule->Center;
        // The three low bits of the number pick the signs of x, y and z: corner 5, binary 101, is
        // (+, -, +).
        for (int corner = 0; corner < 8; ++corner) {
            const glm::vec3 sign((corner & 1) ? 1.0f : -1.0f, (corner & 2) ? 1.0f : -1.0f,
                                 (corner & 4) ? 1.0f : -1.0f);
            // The capsule is taken as its enclosing box, which is wider than the body at the
            // rounded ends, so labels must keep a little more distance than the shape itself
            // needs.
            const glm::vec3 half(capsule->Radius, capsule->Height * 0.5f, capsule->Radius);
            const auto at = camera->WorldToScreenPoint(base + sign * half);
            if (!at) continue;
            lo = glm::min(lo, *at);
            hi = glm::max(hi, *at);
        }
        return {lo, hi};
    }

    glm::vec2 Screen() const {
        return {static_cast<float>(engine::Screen::Width()), static_cast<float>(engine::Screen::Height())};
    }

    // Members are destroyed in reverse order: the scene, then the database, then the window.
    std::unique_ptr<engine::GlWindow> window_;
    std::unique_ptr<engine::AssetDatabase> db_;
    std::unique_ptr<engine::Scene> scene_;
};

// Part way through the game: the first three buildings bought, the iron mine on offer and too little money
// for it, so that prices, captions, counters, the strip's two lines and its arrow are all up.
std::unique_ptr<engine::SettingsStore> MidGame(glm::vec2 at) {
    auto s = engine::SettingsStore::InMemory();
    s->SetInt("Tier", 3);
    s->SetInt("Tutorial", 19);
    s->SetInt("Money", 140);
    s->SetInt("DiamondFoundDiamond", 1);
    s->SetFloat("PlayerPosX", at.x);
    // The second coordinate of the place is the world's z, not its height: {-6, 4} means x = -6, z
    // = 4.
    s->SetFloat("PlayerPosZ", at.y);
    return s;
}

TEST_F(HudFrame, WorldLabelsStayWholeOnTheScreenAndOffTheCounterTheStripAndTheCharacter) {
    struct Case {
        const char* where;
        glm::vec2 at;
        std::vector<std::string> seen; // what a player standing there reads, among the rest
    };
    // Among the buildings, below them (their captions come up under the counter) and at the site's edge.
    const Case cases[] = {
        {"by the stone school", {-6, 4}, {"STONE SCHOOL", "0/3"}},
        {"below the stone mine", {-4, 12}, {"STONE MINE", "0/5", "STONE SCHOOL"}},
        {"by the first sell point", {4, -3}, {"SELL", "RECRUITS"}},
        {"by the spawner", {6, 0}, {"RECRUITS", "IRON SCHOOL", "SELL"}},
        {"below the refinery", {0, 24}, {"IRON MINE", "400", "200"}},
        {"below the iron mine", {-8, 28}, {"IRON MINE", "400", "0/5"}},
        {"at the site's right edge", {18, 8}, {"IRON SCHOOL", "RECRUITS"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        Load(MidGame(c.at));
        Draw();
        const auto& labels = window_->LastLabels();
        // With no labels the loop over them would pass without checking anything.
        ASSERT_GE(labels.size(), 3u) << "a site full of prices and captions";
        // The whole text has to match, so a longer caption that merely contains "SELL" does not
        // count.
        for (const std::string& text : c.seen)
            EXPECT_TRUE(std::any_of(labels.begin(), labels.end(),
                                    [&](const engine::DrawnLabel& l) { return l.text == text; }))
                << '"' << text << "\" is not drawn";

        const auto* money = scene_->Find("Money")->GetComponent<engine::UiRect>();
        const engine::ScreenRect counter = money->Rect();
        const engine::GameObject* stripObject = scene_->Find("Objective Strip");
        // A hidden strip would make the overlap check below meaningless.
        ASSERT_TRUE(stripObject && stripObject->ActiveInHierarchy()) << "the strip shows the next purchase";
        const engine::ScreenRect strip = stripObject->GetComponent<engine::UiRect>()->Rect();
        const auto [lo, hi] = CharacterOnScreen();
        const glm::vec2 screen = Screen();
        // Goes over all the drawn labels, not just the ones the case names.
        for (const engine::DrawnLabel& label : labels) {
            EXPECT_FALSE(Overlap(label.box, counter.min, counter.max))
                << '"' << label.text << "\" on the counter";
            EXPECT_FALSE(Overlap(label.box, strip.min, strip.max)) << '"' << label.text << "\" on the strip";
            EXPECT_FALSE(Overlap(label.box, lo, hi)) << '"' << label.text << "\" on the character";
            // There is no tolerance here: a box may touch the edge, but not pass it by a fraction
            // of a pixel.
            EXPECT_TRUE(label.box.min.x >= 0 && label.box.min.y >= 0 && label.box.max.x <= screen.x &&
                        label.box.max.y <= screen.y)
                << '"' << label.text << "\" cut at the screen's edge";
        }
        // The framework calls this pair once per test, so the loop does it for each place. The
        // last SetUp leaves a fresh fixture for the framework's own TearDown.
        TearDown();
        SetUp();
    }
}

TEST_F(HudFrame, NoWorldLabelHidesARingOneStandsOn) {
    // Where captions, prices and the character's load crowd round pads and hand-over rings.
    const glm::vec2 places[] = {{-6, 4}, {-4, 12}, {4, -3}, {6, 0}, {0, 24}, {-8, 28}, {-9, 9}};
    for (const glm::vec2 at : places) {
        SCOPED_TRACE(testing::Message() << "standing at " << at.x << ", " << at.y);
        Load(MidGame(at));
        Draw();
        const engine::Camera* camera = engine::Camera::Main();
        int rings = 0;
        for (const auto* mesh : scene_->FindObjectsOfType<engine::MeshRenderer>()) {
            const engine::GameObject& ring = mesh->Object();
            if (mesh->Mesh != "Ring" || ring.Name().find("Border") == std::string::npos) continue;
            // A ring spans -0.5 to 0.5 in its own x and z, and this matrix brings in its size and
            // place: unrotated, with scale 3 at x = 10, it runs from 8.5 to 11.5.
            const glm::mat4 world = ring.LocalToWorld();
            glm::vec2 lo(1e9f), hi(-1e9f);
            for (const glm::vec2 corner : {glm::vec2(-0.5f, -0.5f), glm::vec2(0.5f, -0.5f),
                                           glm::vec2(-0.5f, 0.5f), glm::vec2(0.5f, 0.5f)}) {
                const auto point =
                    camera->WorldToScreenPoint(glm::vec3(world * glm::vec4(corner.x, 0.0f, corner.y, 1.0f)));
                if (!point) continue;
                lo = glm::min(lo, *point);
                hi = glm::max(hi, *point);
            }
            // Rings wholly off the screen are passed over, and so are those with no projected
            // corner, whose hi is still far below zero.
            if (hi.x < 0 || hi.y < 0 || lo.x > Screen().x || lo.y > Screen().y) continue;
            ++rings;
            for (const engine::DrawnLabel& label : window_->LastLabels())
                EXPECT_FALSE(Overlap(label.box, lo, hi))
                    << '"' << label.text << "\" on a ring at " << lo.x << ", " << lo.y;
        }
        // Guards against a pass in which no ring was compared at all.
        EXPECT_GE(rings, 1) << "a ring in sight";
        TearDown();
        SetUp();
    }
}

TEST_F(HudFrame, TheJoystickShowsUnderTheFingerDuringADragAndFadesAfterIt) {
    Load(engine::SettingsStore::InMemory());
    // The finger ends 36 pixels across and 18 along from the press, about 40 in all.
    const glm::vec2 press(270.0f, 300.0f), finger(306.0f, 318.0f);
    const auto knobPixels = [&] {
        const engine::testing::Frame frame = engine::testing::ReadFrame(*window_);
        const int x = static_cast<int>(finger.x), y = static_cast<int>(finger.y);
        // Counts nearly white pixels in a square of about 16 by 16 round the finger, some 256 in
        // all. The limits of 40 and 200 leave room for bright scenery and for the knob's edges.
        return frame.Count(x - 8, y - 8, x + 8, y + 8,
                           [](engine::testing::Rgba p) { return p.r > 225 && p.g > 225 && p.b > 225; });
    };
    Draw();
    EXPECT_LT(knobPixels(), 40) << "no knob before the press";

    // The first flag is set for the press frame alone, the second for the release frame, the third
    // while the finger is down. One frame runs after each call, so the scene sees each change
    // once.
    engine::Input::SetPointer(true, false, true, press);
    Run(1);
    for (int i = 1; i <= 20; ++i) {
        // The finger reaches its end at step 10 and rests there: step 5 is halfway, at (288, 309),
        // and steps 10 to 20 stay at (306, 318).
        engine::Input::SetPointer(false, false, true, glm::mix(press, finger, std::min(i / 10.0f, 1.0f)));
        Run(1);
    }
    Draw();
    EXPECT_GT(knobPixels(), 200) << "the knob under the finger";

    engine::Input::SetPointer(false, true, false, finger);
    Run(1);
    engine::Input::SetPointer(false, false, false, finger);
    // Half a second for the fade to finish.
    Run(30);
    Draw();
    EXPECT_LT(knobPixels(), 40) << "faded out after the release";
}

} // namespace
