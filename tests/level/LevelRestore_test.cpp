/*
 * Restores levels from saved progress and checks what comes back: which facilities are shown,
 * bought, levelled and staffed, which tutorial stage results, and what the store holds afterwards.
 * A test puts keys into Store, calls Load with a description of the level, often runs frames, then
 * reads the objects, Kestrum::DumpState or the store again. Saved keys are set before Load, since
 * they stand for what an earlier session left. Some tests then raise the static game events to
 * move the tutorial on, and parameterised fixtures repeat a test over start orders and tables of
 * goals.
 */
#include "LevelScene.h"

#include "engine/Input.h"
#include "level/StateDump.h"

#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace level {
namespace {

class LevelRestoreTest : public LevelScene {};

TEST_F(LevelRestoreTest, ANewPlayerSeesTierZeroUnboughtAndTheFirstStage) {
    int loaded = 0;
    // Added before Load so that an event raised during the load is counted too. The handler refers
    // to the local counter, so it is removed before the counter goes out of scope.
    const auto token = GameManager::LevelLoaded.Add([&] { ++loaded; });
    // The number beside each kind and those in the spawner, refinery and sell lists are unlock
    // tiers: at tier 0 the entries with 0 are shown and the higher ones hidden.
    Load({.tasks = {{Kind::School, 0}, {Kind::Mine, 1}, {Kind::Facility, 2}},
          .spawners = {0, 1},
          .refineries = {0, 1},
          .sells = {0, 1},
          .markers = 19});
    Frames(2);
    GameManager::LevelLoaded.Remove(token);

    EXPECT_EQ(loaded, 1);
    EXPECT_TRUE(Shown(Task(0)));
    EXPECT_FALSE(Task(0)->Active);
    EXPECT_FALSE(Shown(Task(1)));
    EXPECT_FALSE(Shown(Task(2)));
    EXPECT_TRUE(Shown(Spawner(0)));
    EXPECT_FALSE(Shown(Spawner(1)));
    EXPECT_TRUE(Shown(Refinery(0)));
    EXPECT_FALSE(Refinery(0)->Active);
    EXPECT_FALSE(Shown(Refinery(1)));
    EXPECT_TRUE(Shown(Sell(0)));
    EXPECT_FALSE(Shown(Sell(1)));
    EXPECT_EQ(Stage(), 0);
    ASSERT_NE(Tutorial()->CurrentArrow(), nullptr);
    EXPECT_TRUE(Tutorial()->CurrentArrow()->Object().ActiveSelf());
    EXPECT_FALSE(Tutorial()->CameraRoutineRunning());
}

// The restore at tier 2 ends in the same state whichever of the level and its facilities takes its first
// frame first.
class RestoreOrderTest : public LevelScene, public ::testing::WithParamInterface<bool> {};

TEST_P(RestoreOrderTest, TierTwoBringsBackTheBoughtFacilitiesWithTheirLevelsAndWorkers) {
    scene->SetReverseStartOrder(GetParam());
    // Tier 2 means that the tasks unlocking at 0 and 1 are bought, the one at 2 is on offer and
    // the one at 3 is hidden. The levels and counts fit what the level allows, so the comparison
    // with the store at the end can ask for the same numbers.
    const std::vector<std::pair<std::string, int>> saved{{"Tier", 2},
                                                         {"Tutorial", 9},
                                                         {"TaskLevel0", 2},
                                                         {"TaskWaitingCount0", 2},
                                                         {"TaskLevel1", 1},
                                                         {"TaskCount1", 2},
                                                         {"TaskWaitingCount1", 3},
                                                         {"StoneCount1", 40},
                                                         {"TaskDiamondCount1", 1},
                                                         {"SpawnLevel0", 2},
                                                         {"SpawnSpeed0", 2},
                                                         {"SpawnCount0", 2},
                                                         {"SpawnLevel1", 3},
                                                         {"PlayerCarryLevel", 2},
                                                         {"RefineryActive0", 1}};
    for (const auto& [key, value] : saved)
        Store().SetInt(key, value);
    Store().SetString("PlayerOres", "AA");
    config->PlayerOreCapacityBase = 4; // a load is restored up to the capacity
    Store().SetFloat("PlayerPosX", 3.0f);
    Store().SetFloat("PlayerPosZ", -2.0f);
    Load({.tasks = {{Kind::School, 0}, {Kind::Mine, 1}, {Kind::School, 2}, {Kind::Facility, 3}},
          .spawners = {0, 1},
          .refineries = {3},
          .sells = {0, 3}});
    Frames(2);

    const nlohmann::json state = Kestrum::DumpState();
    const auto task = [&](int i) { return state["tasks"][static_cast<std::size_t>(i)]; };
    EXPECT_EQ(state["tier"], 2);
    EXPECT_EQ(state["tutorialStage"], 9);
    EXPECT_EQ(state["player"]["ores"], "AA");
    EXPECT_EQ(state["player"]["carryLevel"], 2);
    EXPECT_EQ(state["player"]["position"], nlohmann::json::array({3.0, -2.0}));

    EXPECT_EQ(task(0)["kind"], "school");
    EXPECT_EQ(task(0)["shown"], true);
    EXPECT_EQ(task(0)["active"], true);
    EXPECT_EQ(task(0)["level"], 2);
    EXPECT_EQ(task(0)["waitingCount"], 2);

    EXPECT_EQ(task(1)["kind"], "mine");
    EXPECT_EQ(task(1)["active"], true);
    EXPECT_EQ(task(1)["level"], 1);
    EXPECT_EQ(task(1)["workerCount"], 2);
    EXPECT_EQ(task(1)["waitingCount"], 3);
    EXPECT_EQ(task(1)["stoneCount"], 40);
    EXPECT_EQ(task(1)["diamondCount"], 1);

    EXPECT_EQ(task(2)["shown"], true) << "the next purchase";
    EXPECT_EQ(task(2)["active"], false);
    EXPECT_EQ(task(3)["shown"], false);
    EXPECT_EQ(task(3)["active"], false);

    EXPECT_EQ(state["spawners"][0]["level"], 2);
    EXPECT_EQ(state["spawners"][0]["speedLevel"], 2);
    EXPECT_EQ(state["spawners"][0]["pickable"], 2);
    EXPECT_EQ(state["spawners"][1]["shown"], true);
    EXPECT_EQ(state["spawners"][1]["level"], 3);
    // Shown and bought are separate: this refinery unlocks at tier 3 and stays hidden at tier 2,
    // yet its saved flag makes it active.
    EXPECT_EQ(state["refineries"][0]["shown"], false);
    EXPECT_EQ(state["refineries"][0]["active"], true);
    EXPECT_EQ(state["sellPoints"],
              nlohmann::json::parse(R"([{"index":0,"shown":true},{"index":1,"shown":false}])"));

    // The change events the restore sets off write back the values just read.
    for (const auto& [key, value] : saved)
        EXPECT_EQ(Store().GetInt(key, -1), value) << key;
}

INSTANTIATE_TEST_SUITE_P(StartOrders, RestoreOrderTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "FacilitiesFirst" : "LevelFirst");
                         });

// The keys carry no level number: a value above what this level offers may be another level's progress.
TEST_F(LevelRestoreTest, SavedValuesAboveWhatTheLevelOffersAreReadLoweredAndLeftInTheStore) {
    // Tasks at tiers 0, 1 and 2 make 3 the highest tier, so 9 is read as 3. Saved levels from 4 to
    // 7 are read as the top level 3, while the 2 of TaskLevel2 is in range and stays.
    const std::vector<std::pair<std::string, int>> saved{
        {"Tier", 9},        {"TaskLevel0", 5},  {"TaskLevel1", 4},       {"TaskLevel2", 2},
        {"SpawnLevel0", 6}, {"SpawnSpeed0", 5}, {"PlayerCarryLevel", 7}, {"PlayerSpeedLevel", 4},
        {"SpawnLevel1", 2}};
    for (const auto& [key, value] : saved)
        Store().SetInt(key, value);
    Load({.tasks = {{Kind::School, 0}, {Kind::Mine, 1}, {Kind::School, 2}}, .spawners = {0, 0}});
    Frames(2);

    const nlohmann::json state = Kestrum::DumpState();
    EXPECT_EQ(state["tier"], 3);
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(state["tasks"][static_cast<std::size_t>(i)]["level"], 3) << i;
    EXPECT_EQ(state["tasks"][2]["level"], 2);
    EXPECT_EQ(state["spawners"][0]["level"], 3);
    EXPECT_EQ(state["spawners"][0]["speedLevel"], 3);
    EXPECT_EQ(state["player"]["carryLevel"], 3);
    EXPECT_EQ(state["player"]["speedLevel"], 3);
    EXPECT_GT(engine::Log::Count("past the level's last facility"), 0u);
    for (const auto& [key, value] : saved)
        EXPECT_EQ(Store().GetInt(key, -1), value) << key;

    // What play changes afterwards is written as usual.
    Task(2)->UpgradeTaskLevel();
    // Goes from the lowered 3 to 2, and the store now takes 2 in place of the saved 5. The upgrade
    // before it takes task 2 from 2 to 3.
    Task(0)->SetLevel(2);
    EXPECT_EQ(Store().GetInt("TaskLevel2", -1), 3);
    EXPECT_EQ(Store().GetInt("TaskLevel0", -1), 2);
}

// Workers in a school's line come back to it, but what does not fit a pick-up area, an output area or a
// rock face is left out: the first frame after the restore writes the counts that came back.
TEST_P(RestoreOrderTest, TheFirstFrameCorrectsSavedCountsThatDidNotComeBack) {
    scene->SetReverseStartOrder(GetParam());
    const std::vector<std::pair<std::string, int>> saved{{"Tier", 2},       {"Tutorial", 9},
                                                         {"TaskCount0", 2}, {"TaskWaitingCount0", 9},
                                                         {"TaskCount1", 8}, {"TaskWaitingCount1", 30}};
    for (const auto& [key, value] : saved)
        Store().SetInt(key, value);
    Load({.tasks = {{Kind::School, 0}, {Kind::Mine, 1}}, .spawners = {0}});
    Frames(2);

    EXPECT_EQ(Store().GetInt("TaskCount0", -1), 2) << "the workers in training";
    // Unlike a level above what is offered, a count that did not fit is replaced in the store,
    // here 9 by 4, so that the stored number agrees with the workers that came back.
    EXPECT_EQ(Store().GetInt("TaskWaitingCount0", -1), 4) << "the pick-up area's slots";
    EXPECT_EQ(Store().GetInt("TaskCount1", -1), 5) << "the rock face's spots";
    EXPECT_EQ(Store().GetInt("TaskWaitingCount1", -1), 6) << "the output area's places";
}

TEST_F(LevelRestoreTest, BothFacilitiesOfABoughtTierComeBackBought) {
    Store().SetInt("Tier", 1); // one of the two tier-0 facilities was bought before the stop
    // The saved tier does not tell which of the two tier-0 tasks was bought. Tier 1 makes both
    // active and puts the mine on offer.
    Load({.tasks = {{Kind::School, 0}, {Kind::Facility, 0}, {Kind::Mine, 1}}, .spawners = {0}});
    Frames(1);

    EXPECT_TRUE(Task(0)->Active);
    EXPECT_TRUE(Task(1)->Active);
    EXPECT_TRUE(Shown(Task(2)));
    EXPECT_FALSE(Task(2)->Active);
}

TEST_F(LevelRestoreTest, ARefinerySavedAsBoughtIsBoughtEvenWhileHidden) {
    Store().SetInt("Tier", 1);
    Store().SetInt("RefineryActive0", 2); // only exactly 1 counts
    // Refinery 1 unlocks at tier 4, so at tier 1 it is hidden and the flag alone makes it active.
    // Refinery 0 is the reverse: shown but not bought.
    Store().SetInt("RefineryActive1", 1);
    Load({.tasks = {{Kind::School, 0}, {Kind::Mine, 1}}, .spawners = {0}, .refineries = {0, 4}});
    Frames(1);

    EXPECT_TRUE(Shown(Refinery(0)));
    EXPECT_FALSE(Refinery(0)->Active);
    EXPECT_FALSE(Shown(Refinery(1)));
    EXPECT_TRUE(Refinery(1)->Active);
}

TEST_F(LevelRestoreTest, ARestartWhileTheGemScreenWasOpenShowsItAgain) {
    // Stage 6 with the diamond already found is what a stop leaves behind while the screen is
    // open. The click handler ends it, closing the canvas and moving on to 7.
    Store().SetInt("Tutorial", 6);
    Store().SetInt("DiamondFoundDiamond", 1);
    Load({.tasks = {{Kind::School, 0}}, .spawners = {0}});
    engine::GameObject* canvas = level->Object().FindChild("gemCanvas");

    ASSERT_TRUE(canvas->ActiveSelf());
    EXPECT_TRUE(canvas->FindChild("Diamond")->ActiveSelf());
    Tutorial()->DiamondFoundOnClick();
    EXPECT_EQ(Stage(), 7);
    EXPECT_FALSE(canvas->ActiveSelf());
}

TEST_F(LevelRestoreTest, StageSixBeforeTheFirstDiamondWaitsForIt) {
    Store().SetInt("Tutorial", 6);
    // A sapphire has its own key and does not stand in for the diamond, so the screen stays closed
    // and the stage remains 6.
    Store().SetInt("DiamondFoundSapphire", 1);
    Load({.tasks = {{Kind::School, 0}}, .spawners = {0}});

    EXPECT_FALSE(level->Object().FindChild("gemCanvas")->ActiveSelf());
    EXPECT_EQ(Stage(), 6);
}

struct GoalCase {
    const char* name;
    int tier;
    int stage;
    std::vector<int> bought; // refinery indexes saved as bought
    int expected;
    friend void PrintTo(const GoalCase& c, std::ostream* os) { *os << c.name; }
};

// One task unlocks at each tier from 0 to 4, so the saved tier equals the number of tasks bought.
// Task 0 is the first school and task 1 the first mine, as the goal tests rely on. No refinery is
// shown at tier 2, one at tier 3 and both at tier 4.
Site FiveTiers() {
    return {
        .tasks = {{Kind::School, 0}, {Kind::Mine, 1}, {Kind::School, 2}, {Kind::Mine, 3}, {Kind::School, 4}},
        .spawners = {0},
        .refineries = {3, 4},
        .sells = {0}};
}

class ReachedGoalTest : public LevelScene, public ::testing::WithParamInterface<GoalCase> {};

TEST_P(ReachedGoalTest, ARestoredRefineryStageWhoseGoalIsMetPassesAtOnce) {
    const GoalCase& c = GetParam();
    Store().SetInt("Tier", c.tier);
    Store().SetInt("Tutorial", c.stage);
    for (const int i : c.bought)
        Store().SetInt("RefineryActive" + std::to_string(i), 1);
    Load(FiveTiers());

    EXPECT_EQ(Stage(), c.expected);
    // For stage 12 the store holds 11, also when the restore began at 10. The other expected
    // stages are stored as they are.
    EXPECT_EQ(Store().GetInt("Tutorial", -1), c.expected == 12 ? 11 : c.expected);
}

// Passing one stage begins the next, whose goal may be met as well. RefineryBoughtAt10 has
// refinery 0 shown at tier 3, which passes 10, and bought, which passes 11, so it ends at 12.
// TwoShownAt16 has both shown at tier 4 but one bought, so it passes 16 and stops at 17.
INSTANTIATE_TEST_SUITE_P(Restored, ReachedGoalTest,
                         ::testing::Values(GoalCase{"RefineryShownAt10", 3, 10, {}, 11},
                                           GoalCase{"NoRefineryShownAt10", 2, 10, {}, 10},
                                           GoalCase{"RefineryBoughtAt11", 3, 11, {0}, 12},
                                           GoalCase{"RefineryBoughtAt10", 3, 10, {0}, 12},
                                           GoalCase{"NoRefineryBoughtAt11", 3, 11, {}, 11},
                                           GoalCase{"TwoShownAt16", 4, 16, {0}, 17},
                                           GoalCase{"OneShownAt16", 3, 16, {0}, 16},
                                           GoalCase{"TwoBoughtAt17", 4, 17, {0, 1}, 18},
                                           GoalCase{"OneBoughtAt17", 4, 17, {0}, 17}),
                         [](const ::testing::TestParamInfo<GoalCase>& info) {
                             return std::string(info.param.name);
                         });

// A goal that can only be met once (a purchase, a level, the first find, a crew handed on) met ahead of its
// stage, then a restart or play reaching that stage: the stage passes at once instead of waiting for good.
struct EarlyGoalCase {
    const char* name;
    int tier;
    int stage;
    std::vector<std::pair<std::string, int>> saved;
    // What play raises after the load, on the level's first school and mine; none: the restore alone.
    std::function<void(TaskBehaviour* school, TaskBehaviour* mine)> play;
    int expected;
    friend void PrintTo(const EarlyGoalCase& c, std::ostream* os) { *os << c.name; }
};

class EarlyGoalTest : public LevelRestoreTest, public ::testing::WithParamInterface<EarlyGoalCase> {};

TEST_P(EarlyGoalTest, PassesItsStageAtOnce) {
    const EarlyGoalCase& c = GetParam();
    Store().SetInt("Tier", c.tier);
    Store().SetInt("Tutorial", c.stage);
    for (const auto& [key, value] : c.saved)
        Store().SetInt(key, value);
    Load(FiveTiers());
    // A nullptr in the table makes an empty function, which skips this block and leaves the
    // restore alone to pass the stage.
    if (c.play) {
        c.play(Task(0), Task(1));
        scene->Frame(kFrame);
    }
    EXPECT_EQ(Stage(), c.expected);
    EXPECT_EQ(Store().GetInt("Tutorial", -1), c.expected);
    EXPECT_FALSE(Shown(Refinery(0)) || Shown(Refinery(1))) << "no refinery below its unlock tier";
}

// This helper and the two after it raise the static events directly, with no worker walked or
// piece carried, so a case depends on how the event is handled and not on movement. They share one
// signature to fit the play field.
void SchoolTakesAWorker(TaskBehaviour* school, TaskBehaviour*) {
    TaskBehaviour::WorkerAdd.Raise(school);
}
void MineTakesAWorker(TaskBehaviour*, TaskBehaviour* mine) {
    TaskBehaviour::WorkerAdd.Raise(mine);
}
void APieceIsSold(TaskBehaviour*, TaskBehaviour*) {
    SellBehaviour::Sell.Raise();
}

// Several stages can pass in one go. In MineBoughtDuringStage2 the school's worker passes 2 and
// the mine, already bought at tier 2, passes 3, giving 4. In MineCrewedBeforeRestartAt3 the bought
// mine passes 3 and its two workers pass 4 and 5, so the stage waits at 6 for a diamond. At stage
// 9 a mine level of 2 or 3 counts as upgraded and 1 does not.
INSTANTIATE_TEST_SUITE_P(
    Goals, EarlyGoalTest,
    ::testing::Values(
        EarlyGoalCase{"SchoolBoughtBeforeRestartAt0", 1, 0, {}, nullptr, 1},
        EarlyGoalCase{"MineBoughtBeforeRestartAt3", 2, 3, {}, nullptr, 4},
        EarlyGoalCase{"MineBoughtDuringStage2", 2, 2, {}, SchoolTakesAWorker, 4},
        EarlyGoalCase{"TrainedWorkersWaitingAt2", 1, 2, {{"TaskWaitingCount0", 2}}, nullptr, 3},
        EarlyGoalCase{"MineCrewedBeforeRestartAt3", 2, 3, {{"TaskCount1", 2}}, nullptr, 6},
        EarlyGoalCase{"DiamondFoundBeforeRestartAt5",
                      2,
                      5,
                      {{"TaskCount1", 1}, {"DiamondFoundDiamond", 1}},
                      nullptr,
                      7},
        EarlyGoalCase{"DiamondFoundBeforeStage6", 2, 5, {{"DiamondFoundDiamond", 1}}, MineTakesAWorker, 7},
        EarlyGoalCase{"NoDiamondAtStage6", 2, 5, {}, MineTakesAWorker, 6},
        EarlyGoalCase{"MineUpgradedBeforeRestartAt9", 2, 9, {{"TaskLevel1", 2}}, nullptr, 10},
        EarlyGoalCase{"MineAtTopLevelBeforeRestartAt9", 2, 9, {{"TaskLevel1", 3}}, nullptr, 10},
        EarlyGoalCase{"MineAtTopLevelWhenStage9Begins", 2, 8, {{"TaskLevel1", 3}}, APieceIsSold, 10},
        EarlyGoalCase{"MineAtLevel1WhenStage9Begins", 2, 8, {}, APieceIsSold, 9}),
    [](const ::testing::TestParamInfo<EarlyGoalCase>& info) { return std::string(info.param.name); });

// Stage 4 asks for a trained worker taken from the school: rookies in the crowd are not that.
TEST_F(LevelRestoreTest, OnlyATrainedWorkerCarriedPassesTheSchoolPickUpStage) {
    struct Case {
        const char* crowd; // saved items: W a rookie, X a stone miner
        int expected;
    };
    const Case cases[] = {{"", 4}, {"W", 4}, {"WWW", 4}, {"X", 5}, {"WX", 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.crowd);
        Store().SetInt("Tier", 2);
        Store().SetInt("Tutorial", 4);
        Store().SetString("PlayerCrowd", c.crowd);
        Load(FiveTiers());
        // Confirms that each saved letter became a worker; a crowd that was not restored would
        // also leave the stage at 4.
        ASSERT_EQ(level->Player()->Workers().size(), std::string(c.crowd).size());
        EXPECT_EQ(Stage(), c.expected);
        // One test body runs several loads, so the fixture is torn down and set up by hand after
        // each. This order leaves it set up after the last case, ready for the TearDown that
        // googletest calls itself.
        TearDown();
        SetUp();
    }
}

TEST_F(LevelRestoreTest, ARefineryStageBegunWithItsGoalMetPassesAtOnce) {
    Store().SetInt("Tier", 4);
    Store().SetInt("Tutorial", 9);
    Store().SetInt("RefineryActive0", 1);
    Load(FiveTiers());
    // The mine is still at level 1, so the load must not have passed stage 9; otherwise the jump
    // to 12 would not be due to the event raised next.
    ASSERT_EQ(Stage(), 9);

    TaskBehaviour::LevelUpdate.Raise(Task(1), 2); // 10 begins with refinery 0 shown and bought
    EXPECT_EQ(Stage(), 12);

    Tutorial()->SetStage(15, true);
    SellBehaviour::Sell.Raise(); // 16 begins with both refineries shown
    // Refinery 1 is shown at tier 4 but not bought, so the stages stop at 17.
    EXPECT_EQ(Stage(), 17);
}

TEST_F(LevelRestoreTest, TheCameraShotHoldsThePlayerAndTheNextFrameFreesIt) {
    scene->CreateObject("Input")->AddComponent<Kestrum::InputController>();
    Load({.tasks = {{Kind::School, 0}},
          .spawners = {0},
          .markers = 2,
          .shotStage = 1,
          .shotDelay = 0.5f,
          .shotWait = 1.0f});
    PlayerController* controller = level->Player()->Controller();
    // Held down through the whole shot, so the player moves in any frame where the controller is
    // free, and a still frame means it is held.
    engine::Input::SetKey(engine::Key::Right, true);
    Frames(2, kFrame);
    ASSERT_TRUE(controller->Active());

    Task(0)->ActivateTask(); // stage 1 and its shot
    ASSERT_EQ(Stage(), 1);
    int heldFrames = 0;
    int movedAfter = 0;
    // Sampled before the frame runs: a frame counts as held if the camera was active when it
    // began. In the frame that ends the shot the player is still held, and moves from the next one
    // on.
    bool heldBefore = Tutorial()->CameraActive();
    // At 0.1 s a frame this covers 2.5 s: the 0.5 s delay, in which the player still moves, the 1
    // s shot, and some time after it.
    for (int i = 0; i < 25; ++i) {
        const glm::vec3 before = level->Player()->Object().Position();
        Frames(1, kFrame);
        const float moved = glm::distance(before, level->Player()->Object().Position());
        if (heldBefore) {
            ++heldFrames;
            EXPECT_EQ(moved, 0.0f) << "frame " << i << " of the shot";
        } else {
            EXPECT_GT(moved, 0.0f) << "frame " << i << " outside the shot";
            // Movement during the delay before the shot is left out, so a count above 0 shows that
            // the player was freed again.
            if (heldFrames > 0) ++movedAfter;
        }
        heldBefore = Tutorial()->CameraActive();
        EXPECT_EQ(controller->Active(), !heldBefore);
    }
    EXPECT_EQ(heldFrames, 10) << "1 s of 0.1 s frames";
    EXPECT_GT(movedAfter, 0);
    // The key is set through static engine::Input and not on the fixture's scene, so it is
    // released before the test ends.
    engine::Input::SetKey(engine::Key::Right, false);
}

TEST_F(LevelRestoreTest, ATrackWithoutPlayerTutorialOrSpawnersSkipsThem) {
    int loaded = 0;
    const auto token = GameManager::LevelLoaded.Add([&] { ++loaded; });
    Load({.tasks = {{Kind::Facility, 0}}, .player = false, .tutorial = false});
    // Removed before the assertion, which returns from the test on failure and would leave a
    // handler referring to a counter that is gone.
    GameManager::LevelLoaded.Remove(token);
    ASSERT_EQ(loaded, 1);

    // With no tutorial or player to react, the purchase and the raised events must still go
    // through; the purchase moves the tier from 0 to 1.
    Task(0)->ActivateTask();
    TaskBehaviour::WorkerAdd.Raise(Task(0));
    SellBehaviour::Sell.Raise();
    Frames(2);

    EXPECT_EQ(game->PlayerTier(), 1);
    EXPECT_EQ(level->Player(), nullptr);
    EXPECT_EQ(Kestrum::DumpState()["tutorialStage"], nullptr);
}

} // namespace
} // namespace level
