/*
 * Drives a tutorial through its stages on a small hand-built level and checks what a stage shows,
 * saves and points the camera at. Build() makes the objects under an inactive root, wires them by
 * name and wakes them together. The tests then enter a starting stage with SetStage, move on with
 * NextStage and step frames of known length, so that the line's scroll and the camera's timing can
 * be worked out by hand. Gem finds arrive through a static event, and the close button calls back
 * into the tutorial by method name.
 */
#include "support/GameSceneFixture.h"

#include "engine/components/Cameras.h"
#include "engine/components/Rendering.h"
#include "facilities/OreCollect.h"
#include "presentation/ConfettiBehaviour.h"
#include "presentation/MoneyFeedback.h"
#include "presentation/TutorialArrow.h"
#include "presentation/TutorialController.h"

#include <string>
#include <vector>

using Vantrel::Quarrow::ConfettiBehaviour;
using Vantrel::Quarrow::OreCollect;
using Vantrel::Quarrow::OreType;
using Vantrel::Quarrow::TutorialArrow;
using Vantrel::Quarrow::TutorialController;
using Vantrel::Quarrow::TutorialStage;

namespace {
// Values copied into a marker's own fields, with times in seconds. The defaults describe a marker
// that asks for neither a camera shot nor the pointer line, so a test sets just what it is about.
struct MarkerSpec {
    float delay = 0.0f;
    float wait = 0.0f;
    bool camera = false;
    bool dash = false;
};
} // namespace

// A tutorial on a level-like root with one marker per stage but the last (19 markers), a pointer line, the
// gem-found screen with its five panels and close button, confetti and a player.
class TutorialTest : public GameSceneFixture {
protected:
    void SetUp() override {
        GameSceneFixture::SetUp();
        AddGameManager({});
    }

    // Stage n uses the marker at index n, so the default 19 cover stages 0 to 18 and stage 19 has
    // none. Tests that visit fewer stages pass a shorter list. Call it once per SetUp: it appends
    // to markers, cameras and panels without clearing them.
    void Build(std::vector<MarkerSpec> specs = std::vector<MarkerSpec>(19)) {
        DataFields f;
        root = scene->CreateObject("Level");
        root->SetActive(false); // wakes with its fields set, as a copied level does
        player = scene->CreateObject("Player", root);
        f.Name("player", player);

        nlohmann::json arrows = nlohmann::json::array();
        for (std::size_t i = 0; i < specs.size(); ++i) {
            const std::string id = "arrow" + std::to_string(i);
            engine::GameObject* marker = scene->CreateObject(id, root);
            marker->SetPosition({static_cast<float>(i), 0.0f, 10.0f});
            TutorialArrow* arrow = marker->AddComponent<TutorialArrow>();
            engine::VirtualCamera* camera =
                scene->CreateObject("Cam", marker)->AddComponent<engine::VirtualCamera>();
            // A name registered here is referred to elsewhere with a leading #. For i = 3 the
            // marker is "arrow3" and its camera "arrow3cam", which the marker's _camera field gets
            // as "#arrow3cam".
            f.Name(id, marker);
            f.Name(id + "cam", &camera->Object());
            f.Set(*arrow, "_delay", specs[i].delay);
            f.Set(*arrow, "_waitDuration", specs[i].wait);
            f.Set(*arrow, "_activateCamera", specs[i].camera);
            f.Set(*arrow, "_activateDash", specs[i].dash);
            f.Set(*arrow, "_camera", "#" + id + "cam");
            arrows.push_back("#" + id);
            markers.push_back(arrow);
            cameras.push_back(camera);
        }

        line = scene->CreateObject("Line", root)->AddComponent<engine::LineRenderer>();
        line->LineMaterial.texture = "dashes";
        // Both parts start away from zero so that the scroll test can tell an offset moved from
        // its starting x, with y left alone, from one that is simply overwritten.
        line->LineMaterial.textureOffset = {0.5f, 0.25f};
        f.Name("line", &line->Object());

        canvas = scene->CreateObject("DiamondCanvas", root);
        canvas->AddComponent<engine::Canvas>();
        f.Name("canvas", canvas);
        nlohmann::json panelRefs = nlohmann::json::array();
        // This order fixes the panel indices the tests expect, such as 0 for Diamond and 2 for
        // Ruby. The panels start hidden but the canvas stays active, so finding it hidden later
        // shows that the tutorial did it.
        for (const char* kind : {"Diamond", "Sapphire", "Ruby", "Emerald", "Aquamarine"}) {
            engine::GameObject* panel = scene->CreateObject(kind, canvas);
            panel->SetActive(false);
            f.Name(kind, panel);
            panelRefs.push_back(std::string("#") + kind);
            panels.push_back(panel);
        }

        confetti = scene->CreateObject("Confetti", root);
        particles = confetti->AddComponent<engine::ParticleSystem>();
        confetti->AddComponent<ConfettiBehaviour>();

        tutorial = root->AddComponent<TutorialController>();
        f.Name("tutorial", root);
        f.Set(*tutorial, "_arrows", arrows);
        f.Set(*tutorial, "_diamondFoundCanvas", "#canvas");
        f.Set(*tutorial, "_diamondFoundPanels", panelRefs);
        f.Set(*tutorial, "_lineRenderer", "#line");
        f.Set(*tutorial, "_playerTransform", "#player");

        close = scene->CreateObject("Close", canvas)->AddComponent<engine::UiButton>();
        f.Set(*close, "Target", "#tutorial");
        f.Set(*close, "Method", "DiamondFoundOnClick");

        root->SetActive(true);
    }

    // The index of the one marker shown, or -1 when none is.
    int ShownMarker() const {
        // A second active marker records a failure but does not stop the loop, so the highest
        // active index is what comes back.
        int shown = -1;
        for (std::size_t i = 0; i < markers.size(); ++i)
            if (markers[i]->Object().ActiveSelf()) {
                EXPECT_EQ(shown, -1) << "two markers shown";
                shown = static_cast<int>(i);
            }
        return shown;
    }
    std::vector<int> ShownPanels() const {
        std::vector<int> shown;
        for (std::size_t i = 0; i < panels.size(); ++i)
            if (panels[i]->ActiveSelf()) shown.push_back(static_cast<int>(i));
        return shown;
    }

    engine::GameObject* root = nullptr;
    engine::GameObject* player = nullptr;
    std::vector<TutorialArrow*> markers;
    std::vector<engine::VirtualCamera*> cameras;
    engine::LineRenderer* line = nullptr;
    engine::GameObject* canvas = nullptr;
    std::vector<engine::GameObject*> panels;
    engine::GameObject* confetti = nullptr;
    engine::ParticleSystem* particles = nullptr;
    engine::UiButton* close = nullptr;
    TutorialController* tutorial = nullptr;
};

TEST_F(TutorialTest, OnCreationTheScreenMarkersAndTheirCamerasAreOff) {
    Build();

    EXPECT_FALSE(canvas->ActiveSelf());
    EXPECT_EQ(ShownMarker(), -1);
    for (auto* camera : cameras)
        EXPECT_FALSE(camera->Enabled());
    // The first marker is already the current one although it stays hidden until a stage is set.
    EXPECT_EQ(tutorial->CurrentArrow(), markers[0]);
}

TEST_F(TutorialTest, EachStageShowsItsOwnMarkerAndIsSavedExceptTheOreCollectStage) {
    Build();
    tutorial->SetStage(0, true);
    EXPECT_EQ(ShownMarker(), 0);
    EXPECT_EQ(Store().GetInt("Tutorial", -1), 0);

    // Nineteen steps from stage 0 end at stage 19, one past the last marker, which is why the last
    // pass expects no marker and the current arrow is null afterwards.
    for (int stage = 1; stage <= 19; ++stage) {
        tutorial->NextStage();
        EXPECT_EQ(tutorial->Stage(), static_cast<TutorialStage>(stage));
        // Stage 12 is never written: the stage before it stays, so a restart resumes at 11.
        EXPECT_EQ(Store().GetInt("Tutorial", -1), stage == 12 ? 11 : stage) << "stage " << stage;
        EXPECT_EQ(ShownMarker(), stage < 19 ? stage : -1) << "stage " << stage;
    }
    EXPECT_EQ(tutorial->CurrentArrow(), nullptr);
    Frames(1);
    EXPECT_FALSE(line->Object().ActiveSelf()) << "nothing is pointed at once the tutorial is over";
}

TEST_F(TutorialTest, ThePointerLineRunsFlatFromNearThePlayerToTheMarkerAndScrolls) {
    std::vector<MarkerSpec> specs(3);
    specs[1].dash = true;
    specs[2].dash = true;
    Build(specs);
    player->SetPosition({1.0f, 0.5f, 1.0f});
    markers[1]->Object().SetPosition({4.0f, 2.0f, 5.0f});

    tutorial->SetStage(0, true); // a marker without the line
    Frames(1, 0.25f);
    EXPECT_FALSE(line->Object().ActiveSelf());

    tutorial->NextStage();
    Frames(2, 0.25f);
    ASSERT_TRUE(line->Object().ActiveSelf());
    // The flat direction to the marker is (3, 0, 4) / 5; the line starts 0.1 along it.
    EXPECT_NEAR(line->GetPosition(0).x, 1.06f, 1e-5f);
    // The line keeps to a fixed height of 0.01, whatever the heights of its ends: here the player
    // is at 0.5 and the marker at 2.
    EXPECT_NEAR(line->GetPosition(0).y, 0.01f, 1e-6f);
    EXPECT_NEAR(line->GetPosition(0).z, 1.08f, 1e-5f);
    EXPECT_EQ(line->GetPosition(1), glm::vec3(4.0f, 0.01f, 5.0f));
    // Two frames of 0.25 s at 3 units a second take 1.5 off the starting 0.5, giving -1.
    EXPECT_FLOAT_EQ(line->LineMaterial.textureOffset.x, 0.5f - 2 * 3.0f * 0.25f);
    EXPECT_FLOAT_EQ(line->LineMaterial.textureOffset.y, 0.25f);

    // Standing on the marker: no direction, the line starts right at the player.
    tutorial->NextStage();
    markers[2]->Object().SetPosition({1.0f, 0.0f, 1.0f});
    Frames(1, 0.25f);
    // Player and marker differ in height alone, so the flat difference has zero length. Dividing
    // by that length would give NaN, which equals nothing and would fail here. The marker was
    // moved after its stage began, so the line must read its position during the frame.
    EXPECT_EQ(line->GetPosition(0), glm::vec3(1.0f, 0.01f, 1.0f));
    EXPECT_EQ(line->GetPosition(1), glm::vec3(1.0f, 0.01f, 1.0f));
}

TEST_F(TutorialTest, ACameraShotWaitsItsDelayThenHoldsForItsDuration) {
    std::vector<MarkerSpec> specs(3);
    specs[1] = {1.0f, 2.0f, true, false};
    specs[2] = {0.0f, 5.0f, true, false};
    Build(specs);
    tutorial->SetStage(0, true);
    Frames(1, 0.25f);

    tutorial->NextStage(); // at 0.25 s
    std::vector<bool> held;
    std::vector<bool> cameraOn;
    // Pass i ends at 0.5 + 0.25 * i seconds, so the shot is first seen at i = 3 (1.25 s) and last
    // at i = 10 (3 s). Stage 2 begins at 1.25 s, and its marker asks for 5 s with no delay, so a
    // shot of its own would keep the later entries true.
    for (int i = 0; i < 14; ++i) {         // frames at 0.5 s to 3.75 s
        if (i == 4) tutorial->NextStage(); // entered during the shot: no shot of its own
        Frames(1, 0.25f);
        held.push_back(tutorial->CameraActive());
        cameraOn.push_back(cameras[1]->Enabled());
    }
    // From 1 s after the stage began (1.25 s) to 3 s after it (3.25 s).
    const std::vector<bool> expected{false, false, false, true, true,  true,  true,
                                     true,  true,  true,  true, false, false, false};
    EXPECT_EQ(held, expected);
    EXPECT_EQ(cameraOn, expected) << "the marker's own camera, switched off again at the end";
    EXPECT_FALSE(cameras[2]->Enabled());
    EXPECT_FALSE(tutorial->CameraRoutineRunning());
}

// The payoff of what ended the last stage (coins landing on the counter) is seen before the camera moves
// away: the shot waits for the money to stand still, but not for ever.
TEST_F(TutorialTest, ACameraShotWaitsForTheMoneyCounterToSettle) {
    struct Case {
        const char* what;
        float moneyRisesFor; // seconds after the stage begins
        float shotFrom, shotBy;
    };
    // Delay 0.5 s; the counter counts as settled 0.3 s after the money last changed; 2 s at most.
    const Case cases[] = {
        {"no money coming in", 0.0f, 0.5f, 0.55f},
        {"money rising for a second and a half", 1.5f, 1.8f, 1.9f},
        {"money rising all the while", 100.0f, 2.5f, 2.6f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<MarkerSpec> specs(2);
        specs[1] = {0.5f, 1.0f, true, false};
        Build(specs);
        scene->CreateObject("Money Counter")->AddComponent<Vantrel::Quarrow::MoneyFeedback>();
        tutorial->SetStage(0, true);
        Frames(20);
        auto* game = Kestrum::GameManager::Instance();
        tutorial->NextStage();
        float shot = -1.0f;
        // Stops at the first frame with the camera active, or after 4 s. Without a shot the value
        // stays -1 and fails the lower bound below.
        for (float t = 0.0f; t < 4.0f && shot < 0.0f;) {
            if (t < c.moneyRisesFor) game->AddMoney(1);
            Frames(1, 0.02f);
            t += 0.02f;
            if (tutorial->CameraActive()) shot = t;
        }
        EXPECT_GE(shot, c.shotFrom);
        EXPECT_LE(shot, c.shotBy);
        // Gives the next case a fresh scene, and leaves one for the framework's own TearDown after
        // the last case. The vectors must be emptied too: Build() appends, so index 0 would still
        // be a marker of the scene just torn down.
        TearDown();
        SetUp();
        markers.clear();
        cameras.clear();
        panels.clear();
    }
}

TEST_F(TutorialTest, ARestoredStageTakesNoCameraShot) {
    std::vector<MarkerSpec> specs(2);
    specs[1] = {0.0f, 1.0f, true, false};
    Build(specs);

    // Marker 1 asks for a shot with no delay, yet entering its stage through SetStage starts none,
    // unlike arriving there by NextStage.
    tutorial->SetStage(1, true);
    Frames(4, 0.25f);

    EXPECT_FALSE(tutorial->CameraActive());
    EXPECT_FALSE(tutorial->CameraRoutineRunning());
    EXPECT_FALSE(cameras[1]->Enabled());
}

TEST_F(TutorialTest, TheFirstFindOfAGemKindShowsItsPanelOnceAndClosingItEndsStageSix) {
    Build();
    tutorial->SetStage(static_cast<int>(TutorialStage::MineDropComplete), true);
    Frames(1);

    OreCollect::DiamondFound.Raise(nullptr, OreType::Ruby);
    EXPECT_TRUE(canvas->ActiveSelf());
    EXPECT_EQ(ShownPanels(), std::vector<int>{2});
    EXPECT_TRUE(particles->IsPlaying());
    // The find is recorded under the kind's name as soon as it is raised, before the screen is
    // closed. A later find of the same kind then stays quiet.
    EXPECT_EQ(Store().GetInt("DiamondFoundRuby", 0), 1);

    close->Click();
    EXPECT_FALSE(canvas->ActiveSelf());
    EXPECT_TRUE(ShownPanels().empty());
    EXPECT_EQ(tutorial->Stage(), TutorialStage::MineCollect);
    EXPECT_EQ(Store().GetInt("Tutorial", -1), 7);

    // The same kind again: nothing shown, no confetti. Closing outside stage 6 only hides.
    particles->Stop();
    OreCollect::DiamondFound.Raise(nullptr, OreType::Ruby);
    EXPECT_FALSE(canvas->ActiveSelf());
    EXPECT_FALSE(particles->IsPlaying());

    OreCollect::DiamondFound.Raise(nullptr, OreType::Diamond);
    EXPECT_EQ(ShownPanels(), std::vector<int>{0});
    close->Click();
    EXPECT_EQ(tutorial->Stage(), TutorialStage::MineCollect);
    EXPECT_FALSE(canvas->ActiveSelf());
}

TEST_F(TutorialTest, OreThatIsNoGemIsNeitherShownNorRecorded) {
    Build();
    auto* game = Kestrum::GameManager::Instance();

    // GoldRef goes through the same event as the gems, so the tutorial itself has to tell them
    // apart: no screen, no confetti, no flag in the game and no stored key.
    OreCollect::DiamondFound.Raise(nullptr, OreType::GoldRef);

    EXPECT_FALSE(canvas->ActiveSelf());
    EXPECT_FALSE(particles->IsPlaying());
    EXPECT_FALSE(game->DiamondFound());
    EXPECT_EQ(Store().GetInt("DiamondFoundGoldRef", 0), 0);
}

TEST_F(TutorialTest, ADisabledTutorialHearsNoFindsAndDropsARunningShot) {
    std::vector<MarkerSpec> specs(2);
    // Ten seconds is far longer than the half second run below, so the shot cannot have ended by
    // itself when the tutorial is disabled.
    specs[1] = {0.0f, 10.0f, true, false};
    Build(specs);
    tutorial->SetStage(0, true);
    tutorial->NextStage();
    Frames(2, 0.25f);
    ASSERT_TRUE(tutorial->CameraActive());

    tutorial->SetEnabled(false);
    EXPECT_FALSE(tutorial->CameraActive());
    EXPECT_FALSE(cameras[1]->Enabled());
    // No emerald was found before in this test, so a tutorial still listening to this static event
    // would open the canvas.
    OreCollect::DiamondFound.Raise(nullptr, OreType::Emerald);
    EXPECT_FALSE(canvas->ActiveSelf());
}
