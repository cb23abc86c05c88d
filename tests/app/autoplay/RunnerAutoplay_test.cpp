#include "app/autoplay/RunnerAutoplay.h"

#include "engine/components/Ui.h"
#include "engine/data/AssetDatabase.h"
#include "support/GameSceneFixture.h"

#include <algorithm>
#include <memory>
#include <set>
#include <string>

namespace {

using quarrow::RunnerAutoplay;

// The runner scene from the data files on a 540 x 960 screen, played by the autoplay through the pointer
// alone, a press on a button clicking it before the frame runs, as the application does.
class RunnerAutoplayTest : public GameSceneFixture {
protected:
    void SetUp() override {
        GameSceneFixture::SetUp();
        engine::Screen::Set(540, 960);
        db = std::make_unique<engine::AssetDatabase>(QUARROW_DATA_DIR);
        engine::AssetDatabase::SetCurrent(db.get());
        auto data = db->LoadScene("scenes/runner.json");
        ASSERT_TRUE(data);
        for (const auto& e : db->Errors())
            ADD_FAILURE() << e.Format();
        for (auto& root : data->roots)
            scene->Adopt(std::move(root));
    }
    void TearDown() override {
        GameSceneFixture::TearDown();
        engine::AssetDatabase::SetCurrent(nullptr);
    }

    // Plays until the autoplay is done or `seconds` of game time have passed.
    void Play(RunnerAutoplay& player, double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60.0); ++i) {
            player.BeforeFrame();
            engine::PressButtons();
            Frames(1);
            if (player.AfterFrame()) return;
        }
    }

    std::unique_ptr<engine::AssetDatabase> db;
};

TEST_F(RunnerAutoplayTest, APlayerWhoReactsLateAndDragsAnyLengthWinsMostRunsOnEveryTrack) {
    RunnerAutoplay player(8, 0.0, 5);
    Play(player, 8 * 60.0);
    const auto& runs = player.Results();
    ASSERT_EQ(runs.size(), 8u);
    const auto won = std::count_if(runs.begin(), runs.end(), [](const auto& r) { return r.won; });
    EXPECT_GE(won, 6);
    std::set<std::string> tracks;
    for (const auto& r : runs) {
        tracks.insert(r.track);
        if (r.won) {
            EXPECT_EQ(r.distance, 1.0f);
            EXPECT_GT(r.coins, 0);
        } else {
            EXPECT_LT(r.distance, 1.0f);
        }
    }
    EXPECT_EQ(tracks, (std::set<std::string>{"Track 1", "Track 2", "Track 3"})) << "each win leads on";
    EXPECT_EQ(engine::Log::CountErrors(), 0);
}

} // namespace
