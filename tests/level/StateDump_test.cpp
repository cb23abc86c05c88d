/*
 * Checks the JSON returned by Kestrum::DumpState for a loaded level and for a scene without a game
 * manager. Exact key sets are compared, so an added or dropped field fails the test even when the
 * values stay right. The store is filled before Load, and the dump is then read without stepping a
 * frame in between.
 */
#include "LevelScene.h"

#include "level/StateDump.h"

#include <set>
#include <string>

namespace level {
namespace {

std::set<std::string> Keys(const nlohmann::json& object) {
    std::set<std::string> keys;
    for (const auto& [key, value] : object.items())
        keys.insert(key);
    return keys;
}

class StateDumpTest : public LevelScene {};

TEST_F(StateDumpTest, OneEntryPerListPositionWithTheFieldsOfItsKind) {
    Store().SetInt("Money", 345);
    Store().SetString("PlayerCrowd", "W");
    Load(
        {.tasks = {{Kind::School, 0}, {Kind::Mine, 1}}, .spawners = {0, 1}, .refineries = {1}, .sells = {0}});

    const nlohmann::json state = Kestrum::DumpState();

    EXPECT_EQ(Keys(state), (std::set<std::string>{"money", "moneyInPayments", "tier", "tutorialStage",
                                                  "player", "tasks", "spawners", "refineries", "sellPoints",
                                                  "saveWarning", "objective", "pads", "siteFinished"}));
    EXPECT_EQ(state["money"], 345);
    EXPECT_EQ(state["tier"], 0);
    EXPECT_EQ(state["tutorialStage"], 0);
    EXPECT_EQ(Keys(state["player"]),
              (std::set<std::string>{"workers", "ores", "diamonds", "carryLevel", "speedLevel", "position"}));
    EXPECT_EQ(state["player"]["workers"], "W");
    ASSERT_EQ(state["tasks"].size(), 2u);
    const std::set<std::string> task{"id",     "kind",  "tier",        "shown",
                                     "active", "level", "workerCount", "waitingCount"};
    EXPECT_EQ(Keys(state["tasks"][0]), task);
    // A mine entry carries the common task fields plus two counts, so its set is built from the
    // school's.
    std::set<std::string> mine = task;
    mine.insert({"stoneCount", "diamondCount"});
    EXPECT_EQ(Keys(state["tasks"][1]), mine);
    EXPECT_EQ(state["tasks"][1]["id"], 1);
    // This is the 1 of the {Kind::Mine, 1} pair given to Load; with the level at tier 0 the entry
    // is still listed, but not shown.
    EXPECT_EQ(state["tasks"][1]["tier"], 1);
    EXPECT_EQ(state["tasks"][1]["shown"], false);
    EXPECT_EQ(state["tasks"][1]["stoneCount"], 100);
    ASSERT_EQ(state["spawners"].size(), 2u);
    EXPECT_EQ(Keys(state["spawners"][1]),
              (std::set<std::string>{"index", "shown", "level", "speedLevel", "pickable", "count"}));
    EXPECT_EQ(state["spawners"][1]["index"], 1);
    EXPECT_EQ(Keys(state["refineries"][0]), (std::set<std::string>{"index", "shown", "active", "count"}));
    EXPECT_EQ(state["refineries"][0]["count"], 0);
    EXPECT_EQ(state["sellPoints"][0]["shown"], true);
}

TEST_F(StateDumpTest, WithoutAGameThereIsNothingToReport) {
    const nlohmann::json state = Kestrum::DumpState();

    // The object is const, so operator[] cannot add a missing key: money and player have to be
    // present with a null value.
    EXPECT_EQ(state["money"], nullptr);
    EXPECT_EQ(state["player"], nullptr);
    EXPECT_TRUE(state["tasks"].empty());
    EXPECT_EQ(scene->FindObjectOfType<GameManager>(true), nullptr) << "the dump creates no game manager";
}

} // namespace
} // namespace level
