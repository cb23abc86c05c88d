// The real game on a store whose counts the level cannot bring back in full: more trained workers than the
// school's pick-up area's slots, more ore and gems than the mine's output area holds.
// The first frames after the restore write what came back, so that the store and the game agree; what was
// left out was not taken by the player, so the stage that waits for ore taken from the mine stays.
#include "GameProcess.h"
#include "HandMadeStore.h"
#include "Playthrough.h"
#include "StoreSnapshot.h"
#include "support/ScratchDir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace robustness {
namespace {

TEST(RestoredCounts, TheStoreTakesTheCountsThatCameBack) {
    const ScratchDir dir("restored-counts");
    const std::string store = dir.File("s.db");
    // Tier 2: the stone school (facility 0) and the stone mine (facility 1) are bought.
    ASSERT_EQ(WriteStore(store, {{"Tier", "int", std::int64_t{2}},
                                 {"Tutorial", "int", std::int64_t{7}},
                                 {"TaskCount0", "int", std::int64_t{2}},
                                 {"TaskWaitingCount0", "int", std::int64_t{9}},
                                 {"TaskWaitingCount1", "int", std::int64_t{30}},
                                 {"TaskDiamondCount1", "int", std::int64_t{9}}}),
              "");
    const GameRun run = RunGame({"--headless", "--frames", "120", "--store", store, "--log",
                                 dir.File("game.log"), "--analytics", dir.File("game.jsonl")},
                                dir.File("game.err"));
    ASSERT_EQ(run.status, 0);

    const StoreSnapshot after = ReadStore(store, dir.File("after"));
    ASSERT_TRUE(after.opened) << after.openError;
    EXPECT_EQ(after.Int("TaskCount0", -1), 2) << "workers in the line come back to it";
    EXPECT_EQ(after.Int("TaskWaitingCount0", -1), 6) << "the school's pick-up slots";
    EXPECT_EQ(after.Int("TaskWaitingCount1", -1), 12) << "the mine's ore places";
    EXPECT_EQ(after.Int("TaskDiamondCount1", -1), 3) << "the mine's gem places";
    EXPECT_EQ(after.Int("Tutorial", -1), 7) << "nothing was taken from the mine";
}

// Recruits handed to the school and still in training when the game stopped come back in its line and go
// through their training: the stage that waits for them at the school's pick-up area ends as soon as they
// come out, not when the marker player gives up waiting and goes to do other work.
TEST(RestoredCounts, RecruitsInTrainingAreTrainedAfterARestartForTheStageThatWaitsForThem) {
    const ScratchDir dir("restored-trainees");
    const std::string store = dir.File("s.db");
    // Stage 4, picking up the first miners, as a game closed right after buying the stone mine.
    ASSERT_EQ(WriteStore(store, {{"Money", "int", std::int64_t{0}},
                                 {"Tier", "int", std::int64_t{2}},
                                 {"Tutorial", "int", std::int64_t{4}},
                                 {"PlayerPosX", "float", -6.5},
                                 {"PlayerPosZ", "float", 14.6},
                                 {"TaskCount0", "int", std::int64_t{3}}}),
              "");
    std::vector<std::string> args = AutoplayArgs(dir, store, "game");
    args.insert(args.end(), {"--until", "stage:5", "--seconds", "40"});
    const Playthrough run = Play(args, dir.File("game.err"));
    ASSERT_EQ(run.status, 0);
    const std::optional<double> end = run.StageEnd(4);
    ASSERT_TRUE(end.has_value()) << run.lines.back();
    // Training takes about ten seconds; the marker player's own patience is forty.
    EXPECT_LT(*end, 20.0);
}

} // namespace
} // namespace robustness
