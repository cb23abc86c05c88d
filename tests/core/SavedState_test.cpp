/*
 * Checks each value the game manager keeps in the settings store, driven by two tables. A row of
 * the first saves a value, compares the raw store entries and loads it back; the same rows also
 * run against an empty store and with saving disabled. The second table writes bad values straight
 * into the store and checks what the matching load makes of them. Results are compared as text, so
 * numbers, positions and flags can share one kind of row. A new saved value needs a row in the
 * first table to be covered here.
 */
#include "support/GameSceneFixture.h"

#include <cmath>
#include <functional>
#include <limits>
#include <ostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

using Kestrum::GameManager;
using Vantrel::Quarrow::OreType;

namespace {
// Tells Stored which typed getter to use. A row has a single kind, so the keys it writes must
// share one type.
enum class Kind { Int, Float, Text };

// Stream formatting drops trailing zeros, so 200 gives "200" and 1.5 gives "1.5", where
// std::to_string would give "200.000000".
std::string Text(float v) {
    std::ostringstream s;
    s << v;
    return s.str();
}
std::string Text(glm::vec3 v) {
    return "(" + Text(v.x) + ", " + Text(v.y) + ", " + Text(v.z) + ")";
}

// One saved key: what a save writes under which key, what the matching load reads back, and what an empty
// store gives.
struct SavedKey {
    // Also becomes the last part of the test's name, so it must be unique and use letters and
    // digits only.
    std::string name;
    std::function<void(GameManager&)> save;
    // A list, because one save may write several keys: a position goes to PlayerPosX and
    // PlayerPosZ.
    std::vector<std::pair<std::string, std::string>> stored; // key, value written
    Kind kind;
    std::function<std::string(GameManager&)> load;
    // Must differ from the value for an empty store, or a load that ignored the store would pass
    // unnoticed.
    std::string loaded; // what the load gives after the save
    std::string empty;  // what the load gives on an empty store
    // True if disabling saves holds this write back; false if it goes through all the same.
    bool guarded;

    friend void PrintTo(const SavedKey& k, std::ostream* os) { *os << k.name; }
};

std::string I(int v) {
    return std::to_string(v);
}

// The rows are built on the first call and then kept, so the table does not depend on the order in
// which static objects are initialised.
const std::vector<SavedKey>& Table() {
    using G = GameManager;
    // The spawn saves take the value first and the index second, the task and stone saves the
    // other way round: SaveSpawnLevel(5, 2) writes SpawnLevel2 = 5, while SaveTaskLevel(0, 3)
    // writes TaskLevel0 = 3. Value and index differ within each of these rows, so swapped
    // arguments would show up as a wrong key.
    static const std::vector<SavedKey> rows = {
        {"Tutorial",
         [](G& g) { g.SaveTutorialStage(11); },
         {{"Tutorial", "11"}},
         Kind::Int,
         [](G& g) { return I(g.LoadTutorialStage()); },
         "11",
         "0",
         true},
        {"CarryLevel",
         [](G& g) { g.SavePlayerCarryLevel(4); },
         {{"PlayerCarryLevel", "4"}},
         Kind::Int,
         [](G& g) { return I(g.LoadPlayerCarryLevel()); },
         "4",
         "1",
         true},
        {"SpeedLevel",
         [](G& g) { g.SavePlayerSpeedLevel(3); },
         {{"PlayerSpeedLevel", "3"}},
         Kind::Int,
         [](G& g) { return I(g.LoadPlayerSpeedLevel()); },
         "3",
         "1",
         true},
        {"SpawnLevel",
         [](G& g) { g.SaveSpawnLevel(5, 2); },
         {{"SpawnLevel2", "5"}},
         Kind::Int,
         [](G& g) { return I(g.LoadSpawnLevel(2)); },
         "5",
         "1",
         true},
        {"SpawnSpeed",
         [](G& g) { g.SaveSpawnSpeed(6, 0); },
         {{"SpawnSpeed0", "6"}},
         Kind::Int,
         [](G& g) { return I(g.LoadSpawnSpeed(0)); },
         "6",
         "1",
         true},
        {"SpawnCount",
         [](G& g) { g.SaveSpawnWorkerCount(2, 1); },
         {{"SpawnCount1", "2"}},
         Kind::Int,
         [](G& g) { return I(g.LoadSpawnWorkerCount(1)); },
         "2",
         "0",
         true},
        {"TaskLevel",
         [](G& g) { g.SaveTaskLevel(0, 3); },
         {{"TaskLevel0", "3"}},
         Kind::Int,
         [](G& g) { return I(g.LoadTaskLevel(0)); },
         "3",
         "1",
         true},
        {"TaskCount",
         [](G& g) { g.SaveTaskCount(12, 9); },
         {{"TaskCount12", "9"}},
         Kind::Int,
         [](G& g) { return I(g.LoadTaskCount(12)); },
         "9",
         "0",
         true},
        // A component missing from its list saves under position -1.
        {"TaskCountUnlisted",
         [](G& g) { g.SaveTaskCount(-1, 4); },
         {{"TaskCount-1", "4"}},
         Kind::Int,
         [](G& g) { return I(g.LoadTaskCount(-1)); },
         "4",
         "0",
         true},
        {"TaskWaitingCount",
         [](G& g) { g.SaveTaskWaitingCount(3, 8); },
         {{"TaskWaitingCount3", "8"}},
         Kind::Int,
         [](G& g) { return I(g.LoadTaskWaitingCount(3)); },
         "8",
         "0",
         true},
        {"TaskDiamondCount",
         [](G& g) { g.SaveTaskDiamondCount(1, 2); },
         {{"TaskDiamondCount1", "2"}},
         Kind::Int,
         [](G& g) { return I(g.LoadTaskDiamondCount(1)); },
         "2",
         "0",
         true},
        {"StoneCount",
         [](G& g) { g.SaveStoneCount(0, 17); },
         {{"StoneCount0", "17"}},
         Kind::Int,
         [](G& g) { return I(g.LoadStoneCount(0)); },
         "17",
         "40",
         true},
        {"Position",
         [](G& g) {
             // The height of 9 has no key and is lost: the load gives 0 for y.
             g.SavePlayerPosition({1.5f, 9.0f, -2.5f});
         },
         {{"PlayerPosX", "1.5"}, {"PlayerPosZ", "-2.5"}},
         Kind::Float,
         [](G& g) { return Text(g.LoadPlayerPosition()); },
         "(1.5, 0, -2.5)",
         "(0, 0, 0)",
         true},
        {"Rotation",
         [](G& g) {
             // Only the heading around y is kept; the 10 and 30 of the other axes come back as 0.
             g.SavePlayerRotation({10.0f, 200.0f, 30.0f});
         },
         {{"PlayerRotY", "200"}},
         Kind::Float,
         [](G& g) { return Text(g.LoadPlayerRotation()); },
         "(0, 200, 0)",
         "(0, 0, 0)",
         true},
        {"Crowd",
         [](G& g) { g.SavePlayerCrowdData("XYZ"); },
         {{"PlayerCrowd", "XYZ"}},
         Kind::Text,
         [](G& g) { return g.LoadPlayerCrowdData(); },
         "XYZ",
         "",
         true},
        {"Ores",
         [](G& g) { g.SavePlayerOreData("ABD"); },
         {{"PlayerOres", "ABD"}},
         Kind::Text,
         [](G& g) { return g.LoadPlayerOreData(); },
         "ABD",
         "",
         true},
        {"Diamonds",
         [](G& g) { g.SavePlayerDiamondData("GH"); },
         {{"PlayerDiamonds", "GH"}},
         Kind::Text,
         [](G& g) { return g.LoadPlayerDiamondData(); },
         "GH",
         "",
         true},
        {"Refinery",
         [](G& g) { g.SaveRefineryActive(1); },
         {{"RefineryActive1", "1"}},
         Kind::Int,
         [](G& g) { return g.LoadRefineryActive(1) ? std::string("bought") : std::string("not"); },
         "bought",
         "not",
         true},
        // Written by the game manager's own operations; read at game start or at a level load.
        {"Money",
         [](G& g) { g.AddMoney(5); },
         {{"Money", "5"}},
         Kind::Int,
         [](G& g) {
             // No level was loaded before the save, so AddMoney(5) started from 0 and stored 5.
             // This load reads the 5 back, or takes the starting money of 70 if the key is absent.
             g.LoadLevel();
             return I(g.MoneyAmount());
         },
         "5",
         "70",
         true},
        {"Tier",
         [](G& g) { g.UpdateTier(2); },
         {{"Tier", "2"}},
         Kind::Int,
         [](G& g) {
             // The tier is read from the store during a level load, so the row needs one before
             // asking for it.
             g.LoadLevel();
             return I(g.PlayerTier());
         },
         "2",
         "0",
         true},
        {"PlayerLevel",
         [](G& g) { g.FinishGame(true); },
         {{"PlayerLevel", "1"}},
         Kind::Int,
         [](G& g) {
             // FinishGame has already set the number in memory. Overwriting it with -1 makes sure
             // that the result comes from the store through Start.
             g.CurrentLevel = -1;
             g.Start(); // the game start reads it
             return I(g.CurrentLevel);
         },
         "1",
         "0",
         false},
        {"DiamondFound",
         [](G& g) { g.SetDiamondFound(OreType::Ruby); },
         {{"DiamondFoundRuby", "1"}},
         Kind::Int,
         [](G& g) {
             // Loads the level first, so the flag is asked for after the manager has gone through
             // its reading of the store.
             g.LoadLevel();
             return g.GetDiamondFound(OreType::Ruby) ? std::string("found") : std::string("not");
         },
         "found",
         "not",
         false},
    };
    return rows;
}
} // namespace

class SavedKeyTest : public GameSceneFixture, public ::testing::WithParamInterface<SavedKey> {
protected:
    void SetUp() override {
        GameSceneFixture::SetUp();
        // The starting money and the stone count are the two defaults that come from the tuning
        // record; 70 and 40 are what their rows expect from an empty store.
        config->PlayerStartingMoney = 70;
        config->MineStoneCount = 40;
        // One template is needed because some rows call LoadLevel. No frames run, so the start
        // routine does not load anything by itself.
        game = AddGameManager({MakeLevelTemplate("Level0")});
    }

    // Reads the store directly, without the manager, so an error shared by a save and its load
    // cannot hide. A missing key gives "absent", which no getter's fallback could be mistaken for.
    std::string Stored(const std::string& key, Kind kind) {
        if (!Store().HasKey(key)) return "absent";
        switch (kind) {
        case Kind::Int:
            return I(Store().GetInt(key, 0));
        case Kind::Float:
            return Text(Store().GetFloat(key, 0.0f));
        case Kind::Text:
            return Store().GetString(key, "");
        }
        // Each kind returns inside the switch; this line only gives the function a value on every
        // path the compiler sees.
        return "";
    }

    GameManager* game = nullptr;
};

TEST_P(SavedKeyTest, AnEmptyStoreGivesTheDefault) {
    const SavedKey& row = GetParam();
    EXPECT_EQ(row.load(*game), row.empty);
}

TEST_P(SavedKeyTest, TheSaveWritesItsKeyAndTheLoadReadsItBack) {
    const SavedKey& row = GetParam();
    row.save(*game);
    // The store is compared before the load, since some loads go through LoadLevel or Start, and a
    // level load can write keys of its own.
    for (const auto& [key, value] : row.stored)
        EXPECT_EQ(Stored(key, row.kind), value) << key;
    EXPECT_EQ(row.load(*game), row.loaded);
}

TEST_P(SavedKeyTest, DisableSaveSkipsOnlyTheGuardedWrites) {
    const SavedKey& row = GetParam();
    // Must be set before the save. A guarded row such as TaskLevel then leaves its key absent,
    // while FinishGame still writes PlayerLevel.
    game->SetDisableSaveForTests(true);
    row.save(*game);
    for (const auto& [key, value] : row.stored)
        EXPECT_EQ(Stored(key, row.kind), row.guarded ? "absent" : value) << key;
}

INSTANTIATE_TEST_SUITE_P(Keys, SavedKeyTest, ::testing::ValuesIn(Table()),
                         [](const auto& info) { return info.param.name; });

// Values a damaged or foreign store may hold: each reads as its default or is brought into range.
struct Damaged {
    std::string name;
    // Takes the store instead of the manager, so it can put in values and types that the save
    // methods would not write.
    std::function<void(engine::SettingsStore&)> write;
    std::function<std::string(GameManager&)> load;
    std::string expected;

    friend void PrintTo(const Damaged& d, std::ostream* os) { *os << d.name; }
};

class DamagedValueTest : public GameSceneFixture, public ::testing::WithParamInterface<Damaged> {};

TEST_P(DamagedValueTest, ReadsInRange) {
    // Used by two rows with different outcomes: a stone count of the wrong type reads as this
    // default of 40, while a negative one is present but out of range and reads as 0.
    config->MineStoneCount = 40;
    // Needs no level templates, because these rows only call the load methods, which read the
    // store when they are called. That is also why the value can be written after the manager
    // exists.
    GameManager* game = AddGameManager({});
    GetParam().write(Store());
    EXPECT_EQ(GetParam().load(*game), GetParam().expected);
}

namespace {
using G = GameManager;
using S = engine::SettingsStore;
// Each ordered comparison with NaN is false, so a plain range check can let it through; it needs a
// test of its own.
const float kNaN = std::numeric_limits<float>::quiet_NaN();
// An infinite heading cannot be wrapped into a full turn, because its remainder is not a number.
// The load gives 0 instead.
const float kInf = std::numeric_limits<float>::infinity();
} // namespace

// Numbers below their least value are raised to it, so a carry level of -5 reads as 1 and a worker
// count of -7 as 0. A value stored under another type reads as the default: the text "three" gives
// level 1, and a heading stored as the int 90 gives 0, not 90. A finite heading is wrapped instead
// of dropped, so -90 becomes 270.
INSTANTIATE_TEST_SUITE_P(
    Values, DamagedValueTest,
    ::testing::Values(Damaged{"CarryLevelBelowOne", [](S& s) { s.SetInt("PlayerCarryLevel", -5); },
                              [](G& g) { return I(g.LoadPlayerCarryLevel()); }, "1"},
                      Damaged{"SpawnLevelZero", [](S& s) { s.SetInt("SpawnLevel0", 0); },
                              [](G& g) { return I(g.LoadSpawnLevel(0)); }, "1"},
                      Damaged{"TaskLevelAsText", [](S& s) { s.SetString("TaskLevel1", "three"); },
                              [](G& g) { return I(g.LoadTaskLevel(1)); }, "1"},
                      Damaged{"NegativeWorkerCount", [](S& s) { s.SetInt("TaskCount2", -7); },
                              [](G& g) { return I(g.LoadTaskCount(2)); }, "0"},
                      Damaged{"NegativeSpawnCount", [](S& s) { s.SetInt("SpawnCount0", -1); },
                              [](G& g) { return I(g.LoadSpawnWorkerCount(0)); }, "0"},
                      Damaged{"NegativeStone", [](S& s) { s.SetInt("StoneCount0", -3); },
                              [](G& g) { return I(g.LoadStoneCount(0)); }, "0"},
                      Damaged{"StoneAsFloat", [](S& s) { s.SetFloat("StoneCount0", 2.5f); },
                              [](G& g) { return I(g.LoadStoneCount(0)); }, "40"},
                      Damaged{"PositionNaN",
                              [](S& s) {
                                  // Each coordinate is judged by itself: x falls back to 0 while
                                  // the good z of 3 is kept.
                                  s.SetFloat("PlayerPosX", kNaN);
                                  s.SetFloat("PlayerPosZ", 3.0f);
                              },
                              [](G& g) { return Text(g.LoadPlayerPosition()); }, "(0, 0, 3)"},
                      Damaged{"HeadingInfinite", [](S& s) { s.SetFloat("PlayerRotY", kInf); },
                              [](G& g) { return Text(g.LoadPlayerRotation()); }, "(0, 0, 0)"},
                      Damaged{"HeadingBelowZero", [](S& s) { s.SetFloat("PlayerRotY", -90.0f); },
                              [](G& g) { return Text(g.LoadPlayerRotation()); }, "(0, 270, 0)"},
                      Damaged{"HeadingAsInt", [](S& s) { s.SetInt("PlayerRotY", 90); },
                              [](G& g) { return Text(g.LoadPlayerRotation()); }, "(0, 0, 0)"},
                      Damaged{"RefineryTwo", [](S& s) { s.SetInt("RefineryActive0", 2); },
                              [](G& g) {
                                  // Only a stored 1 means bought; another number such as 2 does
                                  // not count.
                                  return g.LoadRefineryActive(0) ? std::string("bought") : std::string("not");
                              },
                              "not"},
                      Damaged{"CrowdAsInt", [](S& s) { s.SetInt("PlayerCrowd", 5); },
                              [](G& g) { return g.LoadPlayerCrowdData(); }, ""}),
    [](const auto& info) { return info.param.name; });
