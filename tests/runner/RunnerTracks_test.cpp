/*
 * Plays whole runs of the data-file runner scene and checks tracks, outcomes, coins, cameras and
 * the end card. WaitForLevel() runs frames until the game manager has raised LevelLoaded often
 * enough, Run() then steers by dragging the pointer until the analytics log gains an outcome, and
 * EndScreenThenContinue() reads the end card and presses its button, which brings the next load.
 * Time passes only through Frame(), so a test moves on by the frames its helpers ask for. The
 * level count and the outcome list grow through a whole test, which is why the helpers compare
 * with totals or with a count taken beforehand.
 */
#include "core/GameManager.h"
#include "engine/components/Cameras.h"
#include "engine/components/Collider.h"
#include "engine/components/Ui.h"
#include "engine/data/AssetDatabase.h"
#include "level/LevelBehaviour.h"
#include "runner/RunnerPlayerBehaviour.h"
#include "runner/RunnerPlayerController.h"
#include "runner/content/Barrier.h"
#include "support/GameSceneFixture.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using Kestrum::Runner::RunnerPlayerBehaviour;

// The runner scene from the data files, played headless through the primary pointer as the platform
// reports it: a press on an overlay button clicks it before the frame runs, as the application does.
class RunnerTracks : public GameSceneFixture {
protected:
    // Problems in the data files are reported one by one and do not stop the test, while a scene
    // that cannot be loaded ends the set-up. The handler is added before the first frame, so the
    // first load is counted too.
    void SetUp() override {
        GameSceneFixture::SetUp();
        db = std::make_unique<engine::AssetDatabase>(QUARROW_DATA_DIR);
        engine::AssetDatabase::SetCurrent(db.get());
        auto data = db->LoadScene("scenes/runner.json");
        ASSERT_TRUE(data);
        for (const auto& e : db->Errors())
            ADD_FAILURE() << e.Format();
        for (auto& root : data->roots)
            scene->Adopt(std::move(root));
        loadedToken = Kestrum::GameManager::LevelLoaded.Add([this] { ++levelsLoaded; });
    }
    // The handler captures this fixture, so it must be gone before the fixture is. The current
    // database is a bare pointer to `db` and is cleared while `db` still exists.
    void TearDown() override {
        Kestrum::GameManager::LevelLoaded.Remove(loadedToken);
        GameSceneFixture::TearDown();
        engine::AssetDatabase::SetCurrent(nullptr);
    }

    // The buttons are handled between setting the pointer and running the frame, so the frame
    // already sees what a click changed. The press and release flags are not cleared afterwards;
    // the next call sets the whole pointer state again.
    void Frame(bool down, bool up, bool held, glm::vec2 at) {
        engine::Input::SetPointer(down, up, held, at);
        engine::PressButtons();
        Frames(1);
    }
    void Idle(int frames) {
        for (int i = 0; i < frames; ++i)
            Frame(false, false, false, kAnchor);
    }
    // `count` is the total since the test began, not the number of further loads. Equality also
    // catches a load too many that has already happened.
    void WaitForLevel(int count) {
        for (int i = 0; i < 300 && levelsLoaded < count; ++i)
            Idle(1);
        ASSERT_EQ(levelsLoaded, count);
    }

    // Looked up afresh on each call, because a load replaces the track and its runner; a kept
    // pointer would outlive them. Null while no track is loaded, so Run() needs a loaded level.
    engine::GameObject* Runner() const {
        auto* b = scene->FindObjectOfType<RunnerPlayerBehaviour>();
        return b ? &b->Object() : nullptr;
    }
    std::string TrackName() const {
        auto* level = scene->FindObjectOfType<Kestrum::LevelBehaviour>();
        return level ? level->Object().Name() : "";
    }
    // Start events are dropped, so a run adds nothing here until it has ended.
    std::vector<engine::ProgressionStatus> Outcomes() const {
        std::vector<engine::ProgressionStatus> out;
        for (const auto& e : engine::Analytics::Recent())
            if (e.status != engine::ProgressionStatus::Start) out.push_back(e.status);
        return out;
    }
    // By name, hidden or not.
    engine::GameObject* Named(const std::string& name) const {
        // The search relies on unique names: the loop goes on to the remaining roots after a
        // match, and a later root of the same name would replace it. A missing name is reported
        // and comes back as null.
        engine::GameObject* found = nullptr;
        for (const auto& root : scene->Roots())
            root->Visit([&](engine::GameObject& o) {
                if (o.Name() == name) found = &o;
                return found == nullptr;
            });
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    // Holds the pointer from the press to the end of the run, dragging towards the lane that `lane` gives
    // for the runner's place.
    void Run(const std::function<float(glm::vec3)>& lane) {
        // The end of the run shows as one more outcome than before, which also works for the
        // second and third run of a test.
        const std::size_t before = Outcomes().size();
        Frame(true, false, true, kAnchor);
        // The limit of 2400 frames keeps a runner that never arrives from hanging the test; the
        // caller then finds no new outcome.
        for (int i = 0; i < 60 * 40 && Outcomes().size() == before; ++i) {
            const glm::vec3 p = Runner()->Position();
            // The drag is proportional to the distance still to go, so the pointer comes back to
            // the anchor as the runner reaches the lane. A runner 0.2 to the left of it gets 150 *
            // 0.2 = 30 pixels to the right; from two thirds of a unit on, the drag stays at 100.
            const float drag = std::clamp(150.0f * (lane(p) - p.x), -100.0f, 100.0f);
            Frame(false, false, true, kAnchor + glm::vec2(drag, 0.0f));
        }
        Frame(false, true, false, kAnchor);
    }
    void Run(bool steer) {
        // Without steering the wanted lane is the runner's own x, so the drag is zero and the
        // pointer rests on the anchor.
        Run([this, steer](glm::vec3 p) { return steer ? OpenLane(p) : p.x; });
    }
    float ClampX() const {
        return scene->FindObjectOfType<Kestrum::Runner::RunnerPlayerController>()->ClampX();
    }
    // The lane nearest to the runner that the next row of barriers leaves open: the centre line or one of
    // the track's edges, where the steering stops.
    float OpenLane(glm::vec3 runner) const {
        struct Span {
            float z, left, right;
        };
        // Each barrier is reduced to its extent across the track. One that is up to 0.6 behind the
        // runner still counts, so the runner does not turn into a barrier it is just passing.
        std::vector<Span> ahead;
        for (const auto* barrier : scene->FindObjectsOfType<Vantrel::Quarrow::Barrier>()) {
            const auto* box = barrier->GetComponent<engine::BoxCollider>();
            const glm::vec3 at = barrier->Object().Position();
            const float half = 0.5f * box->Size.x * barrier->Object().LossyScale().x;
            if (at.z > runner.z - 0.6f) ahead.push_back({at.z, at.x - half, at.x + half});
        }
        // The nearest z marks the next row; barriers less than 1 beyond it belong to the same row,
        // and those further on are ignored for now.
        float nearest = 1e9f;
        for (const Span& s : ahead)
            nearest = std::min(nearest, s.z);
        float lane = 0.0f;
        float best = 1e9f;
        const float edge = ClampX();
        // A lane is open if the strip 0.45 to either side of it misses the whole row. With a
        // barrier from 0.2 to 1.8, the centre's strip ends at 0.45 and is blocked, while a left
        // edge at -1.5 ends at -1.05 and is open. With no barriers ahead all three are open and
        // the nearest wins; with none open the answer stays the centre line.
        for (float candidate : {-edge, 0.0f, edge}) {
            bool open = true;
            for (const Span& s : ahead)
                if (s.z < nearest + 1.0f && candidate + 0.45f > s.left && candidate - 0.45f < s.right)
                    open = false;
            if (open && std::abs(candidate - runner.x) < best) {
                best = std::abs(candidate - runner.x);
                lane = candidate;
            }
        }
        return lane;
    }
    // Waits for the end panel, watching its percentage count up to `percent`, checks that the card says
    // what happened and what the run collected, then presses its button.
    void EndScreenThenContinue(bool success, int percent = 100) {
        engine::GameObject* panel = Named("End Panel");
        auto* shownPercent = Named("Percentage")->GetComponent<engine::UiText>();
        // Read before the panel opens, to show later that the end card leaves the counter alone.
        const std::string coins = Coins();
        for (int i = 0; i < 180 && !panel->ActiveSelf(); ++i)
            Idle(1);
        ASSERT_TRUE(panel->ActiveSelf());
        // A percentage that jumped straight to its final value would be sorted as well, so at
        // least one value strictly between 0 and 100 must have been seen on the way.
        std::vector<int> shown;
        for (int i = 0; i < 150; ++i) {
            Idle(1);
            shown.push_back(std::stoi(shownPercent->GetText()));
        }
        EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end())) << "the percentage counts up";
        EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [](int v) { return v > 0 && v < 100; }));
        EXPECT_EQ(shown.back(), percent);
        EXPECT_EQ(Named("Success")->ActiveSelf(), success);
        EXPECT_EQ(Named("Fail")->ActiveSelf(), !success);
        EXPECT_EQ(Text(success ? "Success Title" : "Fail Title"),
                  success ? "Track complete!" : "You hit a barrier");
        EXPECT_EQ(Text("Distance Label"), "Distance run") << "the bar says what it measures";
        EXPECT_EQ(Coins(), coins) << "the run's coins stay on the screen";
        EXPECT_EQ(Text("Run Coins"), "Coins collected: " + coins);
        EXPECT_EQ(LiveCamera(), Named("End Camera"));

        EXPECT_EQ(Text(success ? "Next Track" : "Try Again"), success ? "Next track" : "Try again");
        // The centre is taken from the laid-out rectangle, so the press goes through the same hit
        // test as a finger and fails if the button is not where it is drawn.
        const glm::vec2 button =
            Named(success ? "Next Track" : "Try Again")->GetComponent<engine::UiRect>()->Rect().Center();
        Frame(true, false, true, button);
        Frame(false, true, false, button);
        EXPECT_FALSE(panel->ActiveSelf());
    }
    std::string Text(const std::string& name) const {
        return Named(name)->GetComponent<engine::UiText>()->GetText();
    }
    // Gives the object that carries the live virtual camera, to be compared with Named(); null if
    // the brain has none.
    engine::GameObject* LiveCamera() const {
        const engine::VirtualCamera* live =
            engine::Camera::Main()->GetComponent<engine::CameraBrain>()->LiveCamera();
        return live ? &live->Object() : nullptr;
    }
    // -1 stands for a level that was never stored, so expecting 0 also proves that the value was
    // written.
    int PlayerLevel() { return Store().GetInt("PlayerLevel", -1); }
    std::string Coins() const { return Named("Coin Count")->GetComponent<engine::UiText>()->GetText(); }

    static constexpr glm::vec2 kAnchor{270.0f, 300.0f};
    std::unique_ptr<engine::AssetDatabase> db;
    int levelsLoaded = 0;
    std::uint64_t loadedToken = 0;
};

TEST_F(RunnerTracks, SteeringAroundTheBarriersFinishesEachTrackAndNextTrackLoadsTheNext) {
    WaitForLevel(1);
    EXPECT_EQ(TrackName(), "Track 1");
    EXPECT_EQ(LiveCamera(), Named("Player Camera"));
    int level = 0;
    // Each entry is the track expected after the run. The stored level goes on to 3 while the
    // tracks wrap round, so level 3 brings Track 1 again.
    for (const std::string next : {"Track 2", "Track 3", "Track 1"}) {
        SCOPED_TRACE(TrackName());
        Run(true);
        ASSERT_EQ(Outcomes().back(), engine::ProgressionStatus::Complete);
        EXPECT_EQ(PlayerLevel(), ++level);
        EXPECT_GT(std::stoi(Coins()), 0) << "coins on the way";
        EndScreenThenContinue(true);
        // The first load counts as well, so after `level` finished runs there have been level + 1
        // loads.
        WaitForLevel(level + 1);
        EXPECT_EQ(TrackName(), next);
        EXPECT_EQ(Coins(), "0") << "a new run counts afresh";
        // Gives the view time to return from the end camera to the player's.
        Idle(60);
        EXPECT_EQ(LiveCamera(), Named("Player Camera"));
    }
    using engine::ProgressionStatus;
    EXPECT_EQ(Outcomes(), std::vector<ProgressionStatus>(3, ProgressionStatus::Complete));
    EXPECT_EQ(engine::Log::CountErrors(), 0);
}

TEST_F(RunnerTracks, RunningIntoABarrierFailsSaysHowFarAndWhatWasCollectedAndReplaysTheSameTrack) {
    WaitForLevel(1);
    // Along the left edge: its coins, then the first row that leaves only the right edge open.
    Run([this](glm::vec3) { return -ClampX(); });
    ASSERT_EQ(Outcomes(), std::vector<engine::ProgressionStatus>{engine::ProgressionStatus::Fail});
    EXPECT_EQ(PlayerLevel(), 0);
    const auto barriers = scene->FindObjectsOfType<Vantrel::Quarrow::Barrier>();
    // Exactly one: the run must end at the first barrier touched, without going on into another.
    EXPECT_EQ(std::count_if(barriers.begin(), barriers.end(), [](auto* b) { return b->Tackled(); }), 1);
    EXPECT_GT(std::stoi(Coins()), 0) << "coins on the way";
    const float finish = Named("Finish Line")->Position().z;
    const float progress = Runner()->GetComponent<RunnerPlayerBehaviour>()->Progress();
    EXPECT_NEAR(progress, Runner()->Position().z / finish, 1e-4f) << "the share of the way run";
    // The card rounds up, so a progress of 0.412 is shown as 42. The bounds below keep the value
    // well away from both ends, where the count could hardly be told from an empty or a full bar.
    const int percent = static_cast<int>(std::ceil(progress * 100.0f));
    ASSERT_GT(percent, 10);
    ASSERT_LT(percent, 90);

    EndScreenThenContinue(false, percent);
    WaitForLevel(2);
    EXPECT_EQ(TrackName(), "Track 1");
    EXPECT_EQ(PlayerLevel(), 0);
    EXPECT_EQ(Coins(), "0") << "a new run counts afresh";
    Idle(60);
    EXPECT_EQ(LiveCamera(), Named("Player Camera"));
    EXPECT_EQ(engine::Log::CountErrors(), 0);
}

// The tap on the end card's button is the button's: the next run neither starts nor loses its hint until the
// screen is touched again, however long the tap lasts.
TEST_F(RunnerTracks, TheTapOnTheEndCardsButtonReachesNeitherTheNextRunnerNorItsHint) {
    WaitForLevel(1);
    // With 0 the press and the release fall in the same frame; with 20 the finger stays down for
    // 20 more frames and may still be down when the next track arrives.
    for (const int held : {0, 20}) {
        SCOPED_TRACE(held);
        Run(false);
        engine::GameObject* panel = Named("End Panel");
        // Running straight on ends at a barrier, so the wait is for the fail card inside an open
        // panel.
        for (int i = 0; i < 300 && !(panel->ActiveSelf() && Named("Fail")->ActiveSelf()); ++i)
            Idle(1);
        ASSERT_TRUE(Named("Fail")->ActiveSelf());
        // Taken before the click, because the load may already happen during a long hold;
        // WaitForLevel() then returns at once.
        const int loaded = levelsLoaded;
        const glm::vec2 button = Named("Try Again")->GetComponent<engine::UiRect>()->Rect().Center();
        Frame(true, held == 0, held > 0, button);
        for (int i = 0; i < held; ++i)
            Frame(false, false, true, button);
        if (held > 0) Frame(false, true, false, button);
        WaitForLevel(loaded + 1);
        const float start = Runner()->Position().z;
        Idle(60);
        EXPECT_FLOAT_EQ(Runner()->Position().z, start) << "the runner waits for a touch";
        EXPECT_TRUE(Named("Tutorial Hint")->ActiveSelf());
        Frame(true, false, true, kAnchor);
        Idle(30);
        EXPECT_GT(Runner()->Position().z, start) << "the next touch starts it";
        EXPECT_FALSE(Named("Tutorial Hint")->ActiveSelf());
    }
}

// Every track, seen from the runner's camera on a phone held upright: its whole width is on the screen
// from the runner's feet to far ahead, wherever the runner is on it.
class RunnerTrackView : public RunnerTracks, public ::testing::WithParamInterface<int> {};

TEST_P(RunnerTrackView, TheWholeWidthOfTheTrackIsOnTheScreen) {
    engine::Screen::Set(540, 960);
    // Stored before the first frame, since the stored level decides which track the first load
    // brings.
    Store().SetInt("PlayerLevel", GetParam());
    WaitForLevel(1);
    // The outermost edge of the track, measured from the centre line: a kerb at x = -2 that is 0.2
    // wide gives 2.1.
    float half = 0.0f;
    for (const char* side : {"Kerb Left", "Kerb Right", "Ground"}) {
        const engine::GameObject* o = Named(side);
        half = std::max(half, std::abs(o->Position().x) + 0.5f * o->LossyScale().x);
    }
    const float clamp = ClampX();
    const auto* camera = engine::Camera::Main();
    // Standing, then on the run at either edge, once the camera has caught up.
    for (const float lane : {0.0f, -clamp, clamp}) {
        SCOPED_TRACE(lane);
        const std::size_t before = Outcomes().size();
        Frame(true, false, true, kAnchor);
        for (int i = 0; i < 45 && Outcomes().size() == before; ++i) {
            const glm::vec3 p = Runner()->Position();
            Frame(false, false, true,
                  kAnchor + glm::vec2(std::clamp(150.0f * (lane - p.x), -100.0f, 100.0f), 0.0f));
        }
        Frame(false, true, false, kAnchor);
        Idle(60);
        // An ended run would switch to the end camera, and the points below would be checked
        // against the wrong view.
        ASSERT_EQ(Outcomes().size(), before) << "the run goes on";
        const float z = Runner()->Position().z;
        // Both edges at ground level at four distances, eight points for each lane. An empty
        // result stops the test, because the point is read right after.
        for (const float ahead : {0.0f, 3.0f, 10.0f, 30.0f})
            for (const float x : {-half, half}) {
                const auto at = camera->WorldToScreenPoint({x, 0.0f, z + ahead});
                ASSERT_TRUE(at.has_value());
                EXPECT_GE(at->x, 0.0f) << "x " << x << ", " << ahead << " ahead";
                EXPECT_LE(at->x, 540.0f) << "x " << x << ", " << ahead << " ahead";
                EXPECT_GE(at->y, 0.0f) << ahead << " ahead";
                EXPECT_LE(at->y, 960.0f) << ahead << " ahead";
            }
    }
}

// Stored level numbers: 0, 1 and 2 stand for Track 1, Track 2 and Track 3.
INSTANTIATE_TEST_SUITE_P(Tracks, RunnerTrackView, ::testing::Values(0, 1, 2));

} // namespace
