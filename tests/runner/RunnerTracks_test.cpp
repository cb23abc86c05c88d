/*
 * Plays the runner scene from its data files through whole rounds: a track loads, the runner
 * finishes or hits a barrier, the end panel counts up, and Continue brings the next track. SetUp
 * adopts the scene and counts LevelLoaded events, and WaitForLevel compares that running total
 * with the expected one, so a test must wait for a load before it calls Run. Run ends when a new
 * outcome appears in the analytics list. The runner and the track are looked up anew on each call,
 * so no pointer to them is kept in the fixture across a track change.
 */
#include "core/GameManager.h"
#include "engine/components/Cameras.h"
#include "engine/components/Collider.h"
#include "engine/components/Ui.h"
#include "engine/data/AssetDatabase.h"
#include "level/LevelBehaviour.h"
#include "runner/RunnerPlayerBehaviour.h"
#include "runner/content/Barrier.h"
#include "support/GameSceneFixture.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using Kestrum::Runner::RunnerPlayerBehaviour;

// The runner scene from the data files, played headless through the primary pointer as the platform
// reports it: a press on an overlay button clicks it before the frame runs, as the application does.
class RunnerTracks : public GameSceneFixture {
protected:
    void SetUp() override {
        GameSceneFixture::SetUp();
        db = std::make_unique<engine::AssetDatabase>(QUARROW_DATA_DIR);
        engine::AssetDatabase::SetCurrent(db.get());
        auto data = db->LoadScene("scenes/runner.json");
        ASSERT_TRUE(data);
        // Each data error becomes its own test failure, so one run lists them all.
        for (const auto& e : db->Errors())
            ADD_FAILURE() << e.Format();
        for (auto& root : data->roots)
            scene->Adopt(std::move(root));
        loadedToken = Kestrum::GameManager::LevelLoaded.Add([this] { ++levelsLoaded; });
    }
    void TearDown() override {
        // The handler captures this fixture, and the static event outlives it, so the handler has
        // to go before the fixture does.
        Kestrum::GameManager::LevelLoaded.Remove(loadedToken);
        GameSceneFixture::TearDown();
        // The current database is a bare pointer to the object db owns; it is cleared while db
        // still exists, after the scene's own teardown.
        engine::AssetDatabase::SetCurrent(nullptr);
    }

    // All three pointer flags are set again on each call, so a press or release lasts exactly one
    // frame as long as tests advance through Frame or Idle.
    void Frame(bool down, bool up, bool held, glm::vec2 at) {
        engine::Input::SetPointer(down, up, held, at);
        engine::PressButtons();
        Frames(1);
    }
    void Idle(int frames) {
        for (int i = 0; i < frames; ++i)
            Frame(false, false, false, kAnchor);
    }
    // The count is the total number of loads since SetUp, not the number of further loads to wait
    // for.
    void WaitForLevel(int count) {
        for (int i = 0; i < 300 && levelsLoaded < count; ++i)
            Idle(1);
        // Equality also catches a track that loaded twice. A failure here leaves only this
        // function; the calling test carries on.
        ASSERT_EQ(levelsLoaded, count);
    }

    // Null while no runner is in the scene; Run and the tests dereference the result, so they wait
    // for a level first.
    engine::GameObject* Runner() const {
        auto* b = scene->FindObjectOfType<RunnerPlayerBehaviour>();
        return b ? &b->Object() : nullptr;
    }
    std::string TrackName() const {
        auto* level = scene->FindObjectOfType<Kestrum::LevelBehaviour>();
        return level ? level->Object().Name() : "";
    }
    std::vector<engine::ProgressionStatus> Outcomes() const {
        std::vector<engine::ProgressionStatus> out;
        for (const auto& e : engine::Analytics::Recent())
            if (e.status != engine::ProgressionStatus::Start) out.push_back(e.status);
        return out;
    }
    // By name, hidden or not.
    engine::GameObject* Named(const std::string& name) const {
        engine::GameObject* found = nullptr;
        for (const auto& root : scene->Roots())
            root->Visit([&](engine::GameObject& o) {
                if (o.Name() == name) found = &o;
                return found == nullptr;
            });
        // ASSERT_NE needs a function returning void, so a missing name is recorded here and null
        // still goes back to the caller.
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    // Holds the pointer from the press to the end of the run. With `steer`, picks the lane nearest to the
    // runner that the next row of barriers leaves open and drags towards it; otherwise runs straight.
    void Run(bool steer) {
        // Outcomes of earlier runs stay in the list, so the end of this run shows as growth in its
        // size.
        const std::size_t before = Outcomes().size();
        Frame(true, false, true, kAnchor);
        // The limit is 1800 frames, or 30 seconds of play, in case the run never ends.
        for (int i = 0; i < 60 * 30 && Outcomes().size() == before; ++i) {
            const glm::vec3 p = Runner()->Position();
            const float lane = steer ? OpenLane(p) : p.x;
            // The drag shrinks with the distance left: 30 pixels per unit, so 1 unit off gives 30
            // pixels and anything beyond about 2.7 units is held at 80. When running straight,
            // lane equals p.x and the drag is 0.
            const float drag = std::clamp(30.0f * (lane - p.x), -80.0f, 80.0f);
            Frame(false, false, true, kAnchor + glm::vec2(drag, 0.0f));
        }
        Frame(false, true, false, kAnchor);
    }
    float OpenLane(glm::vec3 runner) const {
        struct Span {
            float z, left, right;
        };
        std::vector<Span> ahead;
        for (const auto* barrier : scene->FindObjectsOfType<Vantrel::Quarrow::Barrier>()) {
            const auto* box = barrier->GetComponent<engine::BoxCollider>();
            const glm::vec3 at = barrier->Object().Position();
            // Half the width in world units: a box of size 1 on an object scaled by 2 reaches 1
            // unit to each side.
            const float half = 0.5f * box->Size.x * barrier->Object().LossyScale().x;
            // Barriers up to 0.6 behind the runner still count, so it does not cut back into one
            // it is just passing.
            if (at.z > runner.z - 0.6f) ahead.push_back({at.z, at.x - half, at.x + half});
        }
        float nearest = 1e9f;
        for (const Span& s : ahead)
            nearest = std::min(nearest, s.z);
        // The centre lane is the fallback when each candidate is blocked. With no barrier ahead,
        // all three are open and the nearest wins.
        float lane = 0.0f;
        float best = 1e9f;
        for (float candidate : {-2.0f, 0.0f, 2.0f}) {
            bool open = true;
            // Barriers less than 1 unit beyond the nearest one form a single row. A lane needs 0.6
            // clear on both sides: a barrier from 0.5 to 2.5 closes lane 0, since 0.6 > 0.5 and
            // -0.6 < 2.5, but leaves lane -2 open.
            for (const Span& s : ahead)
                if (s.z < nearest + 1.0f && candidate + 0.6f > s.left && candidate - 0.6f < s.right)
                    open = false;
            // The strict comparison lets the earlier candidate win a tie: at x = -1, lanes -2 and
            // 0 are equally near and -2 is taken.
            if (open && std::abs(candidate - runner.x) < best) {
                best = std::abs(candidate - runner.x);
                lane = candidate;
            }
        }
        return lane;
    }
    // Waits for the end panel, watching its percentage count up, then presses Continue.
    void EndScreenThenContinue(bool success) {
        engine::GameObject* panel = Named("End Panel");
        auto* percent = Named("Percentage")->GetComponent<engine::UiText>();
        for (int i = 0; i < 180 && !panel->ActiveSelf(); ++i)
            Idle(1);
        ASSERT_TRUE(panel->ActiveSelf());
        std::vector<int> shown;
        for (int i = 0; i < 150; ++i) {
            Idle(1);
            shown.push_back(std::stoi(percent->GetText()));
        }
        EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end())) << "the percentage counts up";
        // A value strictly between 0 and 100 must be seen, since a jump straight to 100 would also
        // pass the sorted check.
        EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [](int v) { return v > 0 && v < 100; }));
        EXPECT_EQ(shown.back(), 100);
        EXPECT_EQ(Named("Success")->ActiveSelf(), success);
        EXPECT_EQ(Named("Fail")->ActiveSelf(), !success);
        EXPECT_EQ(LiveCamera(), Named("End Camera"));

        const glm::vec2 button = Named("Continue")->GetComponent<engine::UiRect>()->Rect().Center();
        Frame(true, false, true, button);
        Frame(false, true, false, button);
        EXPECT_FALSE(panel->ActiveSelf());
    }
    engine::GameObject* LiveCamera() const {
        const engine::VirtualCamera* live =
            engine::Camera::Main()->GetComponent<engine::CameraBrain>()->LiveCamera();
        return live ? &live->Object() : nullptr;
    }
    int PlayerLevel() { return Store().GetInt("PlayerLevel", -1); }
    std::string Coins() const { return Named("Coin Count")->GetComponent<engine::UiText>()->GetText(); }

    static constexpr glm::vec2 kAnchor{270.0f, 300.0f};
    std::unique_ptr<engine::AssetDatabase> db;
    int levelsLoaded = 0;
    std::uint64_t loadedToken = 0;
};

TEST_F(RunnerTracks, SteeringAroundTheBarriersFinishesEachTrackAndContinueLoadsTheNext) {
    WaitForLevel(1);
    EXPECT_EQ(TrackName(), "Track 1");
    EXPECT_EQ(LiveCamera(), Named("Player Camera"));
    int level = 0;
    // Finishing the third track leads back to the first, while the stored level keeps rising to 3.
    for (const std::string next : {"Track 2", "Track 3", "Track 1"}) {
        SCOPED_TRACE(TrackName());
        Run(true);
        ASSERT_EQ(Outcomes().back(), engine::ProgressionStatus::Complete);
        EXPECT_EQ(PlayerLevel(), ++level);
        EXPECT_GT(std::stoi(Coins()), 0) << "coins on the way";
        EndScreenThenContinue(true);
        // The scene's first load is already counted, so after the first finished track the total
        // must be 2.
        WaitForLevel(level + 1);
        EXPECT_EQ(TrackName(), next);
        EXPECT_EQ(Coins(), "0") << "a new run counts afresh";
        Idle(60);
        EXPECT_EQ(LiveCamera(), Named("Player Camera"));
    }
    using engine::ProgressionStatus;
    EXPECT_EQ(Outcomes(), std::vector<ProgressionStatus>(3, ProgressionStatus::Complete));
    EXPECT_EQ(engine::Log::CountErrors(), 0);
}

TEST_F(RunnerTracks, RunningIntoABarrierFailsAndContinueReplaysTheSameTrack) {
    WaitForLevel(1);
    Run(false);
    ASSERT_EQ(Outcomes(), std::vector<engine::ProgressionStatus>{engine::ProgressionStatus::Fail});
    EXPECT_EQ(PlayerLevel(), 0);
    EXPECT_LT(Runner()->Position().z, 10.0f) << "stopped at the first barrier";
    const auto barriers = scene->FindObjectsOfType<Vantrel::Quarrow::Barrier>();
    // Exactly one tackled barrier shows that the runner did not carry on into another after the
    // failure.
    EXPECT_EQ(std::count_if(barriers.begin(), barriers.end(), [](auto* b) { return b->Tackled(); }), 1);
    EXPECT_EQ(Coins(), "3") << "the coins on the centre line before it";

    EndScreenThenContinue(false);
    WaitForLevel(2);
    EXPECT_EQ(TrackName(), "Track 1");
    EXPECT_EQ(PlayerLevel(), 0);
    Idle(60);
    EXPECT_EQ(LiveCamera(), Named("Player Camera"));
    EXPECT_EQ(engine::Log::CountErrors(), 0);
}

// The tap on Continue is the button's: the next run neither starts nor loses its hint until the screen is
// touched again, however long the tap lasts.
TEST_F(RunnerTracks, TheTapOnContinueReachesNeitherTheNextRunnerNorItsHint) {
    WaitForLevel(1);
    // With 0, press and release fall in the same frame; with 20, the pointer goes down, stays down
    // for 20 frames and is then lifted.
    for (const int held : {0, 20}) {
        SCOPED_TRACE(held);
        Run(false);
        engine::GameObject* panel = Named("End Panel");
        for (int i = 0; i < 300 && !(panel->ActiveSelf() && Named("Fail")->ActiveSelf()); ++i)
            Idle(1);
        ASSERT_TRUE(Named("Fail")->ActiveSelf());
        // Read before the tap, because the next track may load while the button is still held.
        const int loaded = levelsLoaded;
        const glm::vec2 button = Named("Continue")->GetComponent<engine::UiRect>()->Rect().Center();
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

} // namespace
