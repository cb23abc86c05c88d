/*
 * Checks what a loaded level does when its parts raise events: what it saves, whether the tutorial
 * moves on, and what a purchase reveals. A table raises one event per case on the same site and
 * compares the store and the stage afterwards. The later tests buy facilities and check which
 * spawners, refineries, sell points and facilities are shown for the bought tier and the player's
 * tier. Progress a test starts from is either written to the store before Load, which restores it,
 * or set on the tutorial afterwards.
 */
#include "LevelScene.h"

#include "engine/services/Analytics.h"

#include <climits>
#include <functional>
#include <ostream>

namespace level {
namespace {

// The parts of the loaded level that raise events, and a facility that no list names.
struct Parts {
    PlayerBehaviour* player;
    TaskBehaviour* school;
    MineBehaviour* mine;
    // A listed facility that is neither school nor mine; a worker added to it must leave the
    // tutorial alone.
    TaskBehaviour* other;
    // Created after loading and on no list, so its events are saved under position -1.
    TaskBehaviour* unlisted;
    SpawnBehaviour* spawner0;
    SpawnBehaviour* spawner1;
    RefineryBehaviour* refinery0;
    RefineryBehaviour* refinery1;
};

// One row of the table: the event to raise, the tutorial stage before and after it, and the saved
// value it must leave.
struct HandlerCase {
    const char* name;
    // Receives the parts when the test runs, since none exist yet when the table is built.
    std::function<void(const Parts&)> raise;
    int before;
    int after;
    const char* key; // null: the event saves nothing of its own
    // Ignored when key is null.
    int value;
    // GoogleTest finds this by argument-dependent lookup and prints the case's name instead of its
    // raw bytes.
    friend void PrintTo(const HandlerCase& c, std::ostream* os) { *os << c.name; }
};

// A task's number is its tier, the others' numbers are the tiers that unlock them. Keys use the
// position in the list instead: the mine is second among the tasks, so its stones are saved as
// StoneCount1.
const Site kSite{.tasks = {{Kind::School, 0}, {Kind::Mine, 1}, {Kind::Facility, 2}},
                 .spawners = {0, 1},
                 .refineries = {3, 4},
                 .sells = {0}};

class LevelEventTest : public LevelScene, public ::testing::WithParamInterface<HandlerCase> {};

TEST_P(LevelEventTest, EachEventIsSavedUnderItsListPositionAndStepsOnlyItsOwnStage) {
    Load(kSite);
    const Parts p{level->Player(),
                  Task(0),
                  dynamic_cast<MineBehaviour*>(Task(1)),
                  Task(2),
                  scene->CreateObject("Stray")->AddComponent<TaskBehaviour>(),
                  Spawner(0),
                  Spawner(1),
                  Refinery(0),
                  Refinery(1)};
    ASSERT_NE(p.mine, nullptr);
    const HandlerCase& c = GetParam();
    Tutorial()->SetStage(c.before, true);
    if (c.key) {
        // The value must not be there yet, or the check after the event would pass without
        // anything being written. INT_MIN stands for a missing key and is no case's value.
        ASSERT_NE(Store().GetInt(c.key, INT_MIN), c.value) << "written before the event";
    }

    c.raise(p);

    EXPECT_EQ(Stage(), c.after);
    // Stage 12 is never written; the stage before it stays.
    EXPECT_EQ(Store().GetInt("Tutorial", -1), c.after == 12 ? 11 : c.after);
    if (c.key) {
        EXPECT_EQ(Store().GetInt(c.key, INT_MIN), c.value) << c.key;
    }
}

// A name ending in "At" and a number gives the stage the case starts from. Many events appear both
// at a stage they complete and at one they must not touch: the school's purchase moves 0 to 1 but
// leaves 3 alone, though it saves its tier both times. Some complete two stages, as a sale does at
// 8 and at 15. Tier is saved as the bought tier plus one: 1 for the school of tier 0, 2 for the
// mine of tier 1.
INSTANTIATE_TEST_SUITE_P(
    Handlers, LevelEventTest,
    ::testing::Values(
        HandlerCase{"CarryLevel", [](const Parts& p) { p.player->CarryLevelUpdate.Raise(3); }, 5, 5,
                    "PlayerCarryLevel", 3},
        HandlerCase{"SpeedLevel", [](const Parts& p) { p.player->SpeedLevelUpdate.Raise(4); }, 5, 5,
                    "PlayerSpeedLevel", 4},
        HandlerCase{"OreCollectedAt12", [](const Parts& p) { p.player->OreCollected.Raise(); }, 12, 13,
                    nullptr, 0},
        HandlerCase{"OreCollectedAt11", [](const Parts& p) { p.player->OreCollected.Raise(); }, 11, 11,
                    nullptr, 0},
        HandlerCase{"SchoolBoughtAt0", [](const Parts& p) { TaskBehaviour::TaskActivated.Raise(p.school); },
                    0, 1, "Tier", 1},
        HandlerCase{"MineBoughtAt3", [](const Parts& p) { TaskBehaviour::TaskActivated.Raise(p.mine); }, 3, 4,
                    "Tier", 2},
        HandlerCase{"SchoolBoughtAt3", [](const Parts& p) { TaskBehaviour::TaskActivated.Raise(p.school); },
                    3, 3, "Tier", 1},
        HandlerCase{"WaitingCount",
                    [](const Parts& p) { TaskBehaviour::WaitingCountUpdate.Raise(p.mine, 7); }, 5, 5,
                    "TaskWaitingCount1", 7},
        HandlerCase{"WorkerCount",
                    [](const Parts& p) { TaskBehaviour::WorkerCountUpdate.Raise(p.school, 3); }, 2, 2,
                    "TaskCount0", 3},
        HandlerCase{"UnlistedWorkerCount",
                    [](const Parts& p) { TaskBehaviour::WorkerCountUpdate.Raise(p.unlisted, 5); }, 2, 2,
                    "TaskCount-1", 5},
        HandlerCase{"MineLevelAt9", [](const Parts& p) { TaskBehaviour::LevelUpdate.Raise(p.mine, 2); }, 9,
                    10, "TaskLevel1", 2},
        HandlerCase{"SchoolLevelAt9", [](const Parts& p) { TaskBehaviour::LevelUpdate.Raise(p.school, 2); },
                    9, 9, "TaskLevel0", 2},
        HandlerCase{"SchoolWorkerAddAt2", [](const Parts& p) { TaskBehaviour::WorkerAdd.Raise(p.school); }, 2,
                    3, nullptr, 0},
        HandlerCase{"MineWorkerAddAt5", [](const Parts& p) { TaskBehaviour::WorkerAdd.Raise(p.mine); }, 5, 6,
                    nullptr, 0},
        HandlerCase{"MineWorkerAddAt2", [](const Parts& p) { TaskBehaviour::WorkerAdd.Raise(p.mine); }, 2, 2,
                    nullptr, 0},
        HandlerCase{"OtherWorkerAddAt2", [](const Parts& p) { TaskBehaviour::WorkerAdd.Raise(p.other); }, 2,
                    2, nullptr, 0},
        HandlerCase{"SchoolPickupAt4", [](const Parts& p) { TaskBehaviour::WorkerPickup.Raise(p.school); }, 4,
                    5, nullptr, 0},
        HandlerCase{"MinePickupAt7", [](const Parts& p) { TaskBehaviour::WorkerPickup.Raise(p.mine); }, 7, 8,
                    nullptr, 0},
        HandlerCase{"SchoolPickupAt7", [](const Parts& p) { TaskBehaviour::WorkerPickup.Raise(p.school); }, 7,
                    7, nullptr, 0},
        HandlerCase{"StoneCount", [](const Parts& p) { MineBehaviour::StoneCountUpdate.Raise(p.mine, 42); },
                    7, 7, "StoneCount1", 42},
        HandlerCase{"DiamondCount",
                    [](const Parts& p) { MineBehaviour::DiamondCountUpdate.Raise(p.mine, 2); }, 7, 7,
                    "TaskDiamondCount1", 2},
        HandlerCase{"DiamondPickupAt7", [](const Parts& p) { MineBehaviour::DiamondPickup.Raise(p.mine); }, 7,
                    8, nullptr, 0},
        HandlerCase{"DiamondPickupAt6", [](const Parts& p) { MineBehaviour::DiamondPickup.Raise(p.mine); }, 6,
                    6, nullptr, 0},
        HandlerCase{"SpawnCount",
                    [](const Parts& p) { SpawnBehaviour::WorkerCountUpdate.Raise(p.spawner1, 2); }, 1, 1,
                    "SpawnCount1", 2},
        HandlerCase{"SpawnLevel", [](const Parts& p) { SpawnBehaviour::LevelUpdate.Raise(p.spawner1, 3); }, 1,
                    1, "SpawnLevel1", 3},
        HandlerCase{"SpawnSpeed", [](const Parts& p) { SpawnBehaviour::SpeedUpdate.Raise(p.spawner0, 2); }, 1,
                    1, "SpawnSpeed0", 2},
        HandlerCase{"SpawnPickupAt1", [](const Parts&) { SpawnBehaviour::WorkerPickup.Raise(); }, 1, 2,
                    nullptr, 0},
        HandlerCase{"SpawnPickupAt18", [](const Parts&) { SpawnBehaviour::WorkerPickup.Raise(); }, 18, 19,
                    nullptr, 0},
        HandlerCase{"SpawnPickupAt0", [](const Parts&) { SpawnBehaviour::WorkerPickup.Raise(); }, 0, 0,
                    nullptr, 0},
        HandlerCase{"RefineryBoughtAt11",
                    [](const Parts& p) { RefineryBehaviour::Activated.Raise(p.refinery1); }, 11, 12,
                    "RefineryActive1", 1},
        HandlerCase{"RefineryBoughtAt17",
                    [](const Parts& p) { RefineryBehaviour::Activated.Raise(p.refinery0); }, 17, 18,
                    "RefineryActive0", 1},
        HandlerCase{"RefineryBoughtAt10",
                    [](const Parts& p) { RefineryBehaviour::Activated.Raise(p.refinery0); }, 10, 10,
                    "RefineryActive0", 1},
        HandlerCase{"OreAddedAt13", [](const Parts& p) { RefineryBehaviour::OreAdded.Raise(p.refinery0, 1); },
                    13, 14, nullptr, 0},
        HandlerCase{"OreAddedAt14", [](const Parts& p) { RefineryBehaviour::OreAdded.Raise(p.refinery0, 2); },
                    14, 14, nullptr, 0},
        HandlerCase{"OreRemovedAt14",
                    [](const Parts& p) { RefineryBehaviour::OreRemoved.Raise(p.refinery0, 0); }, 14, 15,
                    nullptr, 0},
        HandlerCase{"OreRemovedAt13",
                    [](const Parts& p) { RefineryBehaviour::OreRemoved.Raise(p.refinery0, 0); }, 13, 13,
                    nullptr, 0},
        HandlerCase{"SellAt8", [](const Parts&) { SellBehaviour::Sell.Raise(); }, 8, 9, nullptr, 0},
        HandlerCase{"SellAt15", [](const Parts&) { SellBehaviour::Sell.Raise(); }, 15, 16, nullptr, 0},
        HandlerCase{"SellAt3", [](const Parts&) { SellBehaviour::Sell.Raise(); }, 3, 3, nullptr, 0}),
    [](const ::testing::TestParamInfo<HandlerCase>& info) { return std::string(info.param.name); });

class LevelTierTest : public LevelScene {};

// Copies the recent reports into a vector, so a test can count and index them; each call takes a
// new copy.
std::vector<engine::ProgressionEvent> Reports() {
    const auto& recent = engine::Analytics::Recent();
    return {recent.begin(), recent.end()};
}

// With the tier going from 0 to 1, whatever unlocks at 0 or 1 must be visible and whatever unlocks
// at 2 or 3 must stay hidden.
TEST_F(LevelTierTest, BuyingATierZeroSchoolOpensTierOne) {
    Load({.tasks = {{Kind::School, 0}, {Kind::Mine, 1}, {Kind::Facility, 2}},
          .spawners = {0, 1, 2},
          .refineries = {1, 2},
          .sells = {0, 1, 3}});
    ASSERT_EQ(Stage(), 0);
    // Cleared after loading, so only reports caused by the purchase are counted.
    engine::Analytics::ClearRecent();

    // Goes through the task's own activation, where the table raises the event directly.
    Task(0)->ActivateTask();

    EXPECT_EQ(game->PlayerTier(), 1);
    ASSERT_EQ(Reports().size(), 1u);
    EXPECT_EQ(Reports()[0].name, "MineUnlocked1");
    EXPECT_EQ(Spawner(0)->CollectArea()->Count(), Spawner(0)->Capacity())
        << "the first spawner fills at once";
    EXPECT_TRUE(Shown(Spawner(1)));
    // Unlocks at tier 2, one above the tier just opened.
    EXPECT_FALSE(Shown(Spawner(2)));
    EXPECT_TRUE(Shown(Refinery(0)));
    EXPECT_FALSE(Shown(Refinery(1)));
    EXPECT_TRUE(Shown(Sell(0)));
    EXPECT_TRUE(Shown(Sell(1)));
    EXPECT_FALSE(Shown(Sell(2)));
    EXPECT_TRUE(Shown(Task(1)));
    EXPECT_FALSE(Shown(Task(2)));
    // The purchase of the school also completes stage 0, as in the table.
    EXPECT_EQ(Stage(), 1);
}

TEST_F(LevelTierTest, BuyingBelowTheTierShowsItsNextTierButKeepsTheTier) {
    // Must be in the store before Load, which restores the level from it.
    Store().SetInt("Tier", 3);
    Load({.tasks =
              {{Kind::School, 0}, {Kind::Mine, 1}, {Kind::School, 2}, {Kind::Mine, 3}, {Kind::Facility, 4}},
          .spawners = {0, 2, 3},
          .refineries = {2, 3},
          .sells = {0, 3}});
    // Undo what the restore showed, to see what the purchase shows again.
    Spawner(1)->Object().SetActive(false);
    Spawner(2)->Object().SetActive(false);
    Refinery(0)->Object().SetActive(false);
    Task(3)->Object().SetActive(false);
    // Taken before the purchase, because the restore may already have put workers in the area.
    const int waiting = Spawner(0)->CollectArea()->Count();
    engine::Analytics::ClearRecent();

    // Task 1 is of tier 1, so its purchase leads to tier 2, below the player's 3: the tier must
    // not fall back and there is no new one to report.
    TaskBehaviour::TaskActivated.Raise(Task(1));

    EXPECT_EQ(game->PlayerTier(), 3);
    EXPECT_TRUE(Reports().empty());
    EXPECT_EQ(Spawner(0)->CollectArea()->Count(), waiting)
        << "only a tier-0 purchase fills the first spawner";
    EXPECT_TRUE(Shown(Spawner(1))) << "unlock tier 2 = the bought tier + 1";
    // This spawner unlocks at 3, which the player has reached, yet it stays as hidden above
    // because the purchase shows only unlock tier 2.
    EXPECT_FALSE(Shown(Spawner(2))) << "other unlock tiers are left as they are";
    EXPECT_TRUE(Shown(Refinery(0)));
    EXPECT_TRUE(Shown(Sell(0)));
    EXPECT_FALSE(Shown(Sell(1))) << "sell points above the bought tier + 1 are hidden until the next restore";
    EXPECT_TRUE(Shown(Task(3))) << "the facilities of the player's tier";
    // Tier 4 lies beyond the player's 3.
    EXPECT_FALSE(Shown(Task(4)));
}

// The parameter is the tutorial stage at which the refineries are revealed.
class TwoRefineriesTest : public LevelScene, public ::testing::WithParamInterface<int> {};

TEST_P(TwoRefineriesTest, TwoRefineriesOfOneUnlockTierMoveTheTutorialOneStage) {
    const int stage = GetParam();
    // The player starts at tier 2, so buying the school of tier 2 opens tier 3, where both
    // refineries unlock together.
    Store().SetInt("Tier", 2);
    Store().SetInt("Tutorial", stage);
    Load({.tasks = {{Kind::School, 0}, {Kind::Mine, 1}, {Kind::School, 2}},
          .spawners = {0},
          .refineries = {3, 3}});
    // Makes sure the restore itself has not moved the tutorial, so the step below comes from the
    // purchase.
    ASSERT_EQ(Stage(), stage);

    Task(2)->ActivateTask();

    EXPECT_TRUE(Shown(Refinery(0)));
    EXPECT_TRUE(Shown(Refinery(1)));
    // One stage for the pair: a step for each refinery shown would end at stage + 2.
    EXPECT_EQ(Stage(), stage + 1);
}

// In the table, buying a refinery completes stages 11 and 17; 10 and 16 are the stages just
// before, completed when a refinery appears.
INSTANTIATE_TEST_SUITE_P(RevealStages, TwoRefineriesTest, ::testing::Values(10, 16));

} // namespace
} // namespace level
