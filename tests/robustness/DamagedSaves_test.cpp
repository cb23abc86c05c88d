// The real game on stores made by hand: every saved key with a value the game would never write, a file
// of random bytes, a cut-off file, a lock left by a killed process. Each time the game starts, names in
// its log what it could not use, plays (autoplay, exit 0) and ends in a state it can have. A store held
// by a running game is refused with a readable message, and the running game goes on unharmed.
#include "GameProcess.h"
#include "HandMadeStore.h"
#include "Playthrough.h"
#include "StoreSnapshot.h"
#include "player/PlayerBehaviour.h"
#include "support/ScratchDir.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cmath>
#include <csignal>
#include <fstream>
#include <limits>
#include <random>
#include <sstream>

#include <sys/wait.h>
#include <unistd.h>

namespace robustness {
namespace {

using Vantrel::Quarrow::PlayerBehaviour;

using Row = StoredRow;
using Blob = StoredRow::Blob;

// The integer limits are widened to std::int64_t because the rows below carry their integers in
// that type. Both still fit the game's 32-bit int, so a row with one of them gets past the size
// check and tests the range checks behind it.
constexpr std::int64_t kIntMax = std::numeric_limits<int>::max();
constexpr std::int64_t kIntMin = std::numeric_limits<int>::min();
// Finite as a double but far past the largest float, about 3.4e38. It tests the narrowing to
// float, whereas 1e38 in the far-away position case still fits a float and has to be caught by the
// check of the position itself.
constexpr double kHugeDouble = 1e300;
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// Three tiers bought (a school, a mine, the second school) so that facility values are restored.
std::vector<Row> ThreeTiers(std::vector<Row> rows) {
    // Tier goes in front of the caller's rows. Those rows must not hold a Tier of their own, or
    // the list would have two rows for one key.
    rows.insert(rows.begin(), Row{"Tier", "int", std::int64_t{3}});
    return rows;
}

// Returns the whole file as it stands, zero bytes included, so it serves for store files as well
// as logs. A file that cannot be opened gives an empty string and no error; a caller that needs
// the file to exist has to check that itself.
std::string ReadText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Both bounds are inclusive. The type is tested first because get<double>() throws on a value that
// is not a number; a null or a text therefore counts as out of range and does not end the test
// with an exception.
bool Within(const nlohmann::json& v, double lo, double hi) {
    return v.is_number() && std::isfinite(v.get<double>()) && v.get<double>() >= lo && v.get<double>() <= hi;
}

// What the dumped state has that no play can reach; one line per problem.
std::vector<std::string> Unreachable(const nlohmann::json& d) {
    // Problems are gathered and not returned at the first one, so that a single failing run shows
    // everything the damaged value has spoiled.
    std::vector<std::string> problems;
    // Adds a line such as "tier = 9" when the value lies outside the bounds. The value is printed
    // as JSON, so a null or a text where a number belongs can be read off the message too.
    auto check = [&](const std::string& what, const nlohmann::json& v, double lo, double hi) {
        if (!Within(v, lo, hi)) problems.push_back(what + " = " + v.dump());
    };
    // Has to come before any lookup: the lines below index the state by key, which needs an
    // object. A run that left no readable dump is reported as one problem here.
    if (d.is_discarded() || !d.is_object()) return {"no state dumped"};
    check("money", d["money"], 0, std::numeric_limits<int>::max());
    check("tier", d["tier"], 0, 6);
    // 19 is the stage of a completed playthrough, so a store that says 99 must have been brought
    // back into the range by the time the state is dumped.
    check("tutorialStage", d["tutorialStage"], 0, 19);
    const auto& player = d["player"];
    check("player carry level", player["carryLevel"], 1, 20);
    check("player speed level", player["speedLevel"], 1, 20);
    // Checks every coordinate in the dump against the same wide box. It is meant to catch a stored
    // position such as 1e38 that was taken over, not to tell whether the player stands on walkable
    // ground.
    for (const auto& p : player["position"])
        check("player position", p, -200, 200);
    // What a carried load may look like: one letter per piece, taken from the given letters, and
    // no more pieces than the given number.
    struct Load {
        const char* name;
        const char* letters;
        std::size_t most;
    };
    // The three letter sets do not overlap, so a piece that ended up in the wrong load shows as a
    // foreign letter: a G is fine among the diamonds and a problem among the ores.
    const Load loads[] = {{"workers", "WXYZ", 100},
                          {"ores", "ABCDEF", static_cast<std::size_t>(PlayerBehaviour::MaxCarriedOres)},
                          {"diamonds", "GHIJK", 100}};
    for (const auto& [load, letters, most] : loads) {
        // The default "?" is in none of the letter sets, so a load missing from the dump is
        // reported as a problem and does not pass as an empty one.
        const std::string text = player.value(load, std::string("?"));
        // Two separate tests, because each misses what the other finds. 100000 times 'W' has only
        // valid letters and fails by its size; "AG" as ores is short enough and fails by its G. An
        // empty load passes both.
        if (text.find_first_not_of(letters) != std::string::npos || text.size() > most)
            problems.push_back(std::string("player ") + load + " = " + text);
    }
    // The id goes into the message, as in "task 1 level = 12", so that the facility at fault can
    // be told from the others.
    for (const auto& t : d["tasks"]) {
        const std::string name = "task " + t["id"].dump();
        check(name + " level", t["level"], 1, 10);
        check(name + " workers", t["workerCount"], 0, 9999);
        check(name + " waiting", t["waitingCount"], 0, 100);
        // Not every task has stones or gems to report, so these two fields are checked only where
        // the dump has them.
        if (t.contains("stoneCount"))
            check(name + " stone", t["stoneCount"], 0, std::numeric_limits<int>::max());
        if (t.contains("diamondCount")) check(name + " gems", t["diamondCount"], 0, 100);
    }
    // Spawners have two levels with the same range, and both are checked: one of the cases below
    // damages the two together.
    for (const auto& s : d["spawners"]) {
        const std::string name = "spawner " + s["index"].dump();
        check(name + " level", s["level"], 1, 10);
        check(name + " speed level", s["speedLevel"], 1, 10);
        check(name + " waiting", s["count"], 0, 100);
    }
    return problems;
}

// Everything a test judges a run by, read from the run's files once the game has ended. The status
// starts at -1, which is not the 0 the tests expect.
struct StartedGame {
    int status = -1;
    std::string log;    // the game's log file
    std::string errors; // its standard error
    nlohmann::json end; // its dumped state
};

// Twenty seconds of autoplay on the store.
StartedGame Start(const ScratchDir& dir, const std::string& store) {
    // The arguments come in pairs. The loop leaves --dump as the last one, so the path pushed
    // right after it becomes its value; an argument added in between would be taken for the path.
    std::vector<std::string> args = AutoplayArgs(dir, store, "game");
    for (const char* a : {"--seconds", "20", "--dump"})
        args.push_back(a);
    args.push_back(dir.File("end.json"));
    StartedGame g;
    // RunGame gives back the exit status, so the game is over when the files are read below.
    // Reading them earlier could find a log or a dump only partly written.
    g.status = RunGame(args, dir.File("game.err")).status;
    g.log = ReadText(dir.File("game.log"));
    g.errors = ReadText(dir.File("game.err"));
    g.end = ReadJson(dir.File("end.json"));
    return g;
}

// One case: the rows the store is filled with and the text expected in the log. The name becomes
// part of the test's name, so it may hold only letters, digits and underscores and must be unique
// within the suite.
struct DamagedStore {
    std::string name;
    std::vector<Row> rows;
    std::string logged; // a part of the log line that names what was not used

    // GoogleTest finds this by argument lookup and uses it to print the parameter. Without it a
    // failure would show the raw bytes of the struct.
    friend void PrintTo(const DamagedStore& d, std::ostream* os) { *os << d.name; }
};

class DamagedStoreTest : public ::testing::TestWithParam<DamagedStore> {};

// Writes the rows, runs the game on them once and then judges three things: the exit status, the
// log and the dumped state. The checks on the run are EXPECTs, so that a wrong log text does not
// hide a wrong state.
TEST_P(DamagedStoreTest, TheGameStartsNamesWhatItIgnoredAndPlays) {
    ScratchDir dir("damaged");
    const std::string store = dir.File("s.db");
    // WriteStore returns its error as text. A store that could not be written ends the test here,
    // since the game's behaviour on it would say nothing about the damaged value.
    ASSERT_EQ(WriteStore(store, GetParam().rows), "");
    const StartedGame g = Start(dir, store);
    EXPECT_EQ(g.status, 0) << g.errors;
    EXPECT_NE(g.log.find(GetParam().logged), std::string::npos) << "log:\n" << g.log;
    for (const std::string& problem : Unreachable(g.end))
        ADD_FAILURE() << problem;
    // A damaged value is overwritten by the first change, never taken for the file's damage.
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
        EXPECT_EQ(entry.path().filename().string().find(".corrupt-"), std::string::npos) << entry.path();
}

// The expected text is searched as a substring, so it needs only the part that names key and
// value. For foreign characters the first offending byte is expected: in "A\xc3\xa4\x01Z" the A is
// a valid ore, so the log names 0xc3. 1 << 40 is 1099511627776, past the 2147483647 an int holds,
// hence "does not fit" and not a range message. The key with a zero byte is built with its length
// of 7, because a string made from the bare literal would end at the zero and be plain "Money".
INSTANTIATE_TEST_SUITE_P(
    Keys, DamagedStoreTest,
    ::testing::Values(
        // Of another type than the game writes.
        DamagedStore{"MoneyAsText", {{"Money", "string", std::string("lots")}}, "'Money' is not an integer"},
        DamagedStore{"TierAsFloat", {{"Tier", "float", 2.5}}, "'Tier' is not an integer"},
        DamagedStore{"StageAsBlob", {{"Tutorial", "int", Blob{"\x01\x02"}}}, "'Tutorial' does not fit"},
        DamagedStore{
            "PositionAsInt", {{"PlayerPosX", "int", std::int64_t{3}}}, "'PlayerPosX' is not a decimal"},
        DamagedStore{"CrowdAsInt", {{"PlayerCrowd", "int", std::int64_t{5}}}, "'PlayerCrowd' is not a text"},
        DamagedStore{"UnknownType", {{"PlayerCarryLevel", "double", 3.0}}, "'PlayerCarryLevel' does not fit"},
        DamagedStore{"NullValue", {{"Money", "int", nullptr}}, "'Money' does not fit"},
        DamagedStore{"LevelAsTextNumber", ThreeTiers({{"TaskLevel1", "string", std::string("2")}}),
                     "'TaskLevel1' is not an integer"},
        DamagedStore{
            "GemFlagAsFloat", {{"DiamondFoundRuby", "float", 1.0}}, "'DiamondFoundRuby' is not an integer"},
        // Negative.
        DamagedStore{"MoneyNegative", {{"Money", "int", std::int64_t{-100}}}, "'Money' is -100, below 0"},
        DamagedStore{"TierNegative", {{"Tier", "int", kIntMin}}, "'Tier' is -2147483648"},
        DamagedStore{"StageNegative", {{"Tutorial", "int", std::int64_t{-5}}}, "'Tutorial' is -5"},
        DamagedStore{"CarryLevelNegative",
                     {{"PlayerCarryLevel", "int", std::int64_t{-1}}},
                     "'PlayerCarryLevel' is -1"},
        DamagedStore{"WorkerCountNegative", ThreeTiers({{"TaskCount1", "int", std::int64_t{-7}}}),
                     "'TaskCount1' is -7"},
        DamagedStore{"SpawnCountNegative", {{"SpawnCount0", "int", std::int64_t{-1}}}, "'SpawnCount0' is -1"},
        DamagedStore{"StoneNegative", ThreeTiers({{"StoneCount1", "int", std::int64_t{-3}}}),
                     "'StoneCount1' is -3"},
        // Out of range and huge.
        DamagedStore{
            "TierHuge", {{"Tier", "int", kIntMax}}, "'Tier' is 2147483647, past the level's last facility"},
        DamagedStore{
            "WaitingHuge",
            ThreeTiers({{"TaskWaitingCount0", "int", kIntMax}, {"TaskWaitingCount1", "int", kIntMax}}),
            "2147483647 waiting workers, more than the pick-up area holds"},
        DamagedStore{
            "MinePilesHuge",
            ThreeTiers({{"TaskWaitingCount1", "int", kIntMax}, {"TaskDiamondCount1", "int", kIntMax}}),
            "2147483647 waiting gems, more than the output area holds"},
        DamagedStore{"OresLong",
                     {{"PlayerOres", "string", std::string(100000, 'A')}},
                     "the saved ore string holds more pieces than a character carries"},
        DamagedStore{"GemsLong",
                     {{"PlayerDiamonds", "string", std::string(100000, 'G')}},
                     "the saved gem string holds more pieces than the capacity"},
        DamagedStore{"StageBeyondComplete", {{"Tutorial", "int", std::int64_t{99}}}, "tutorial stage 99"},
        DamagedStore{"CarryLevelHuge", {{"PlayerCarryLevel", "int", kIntMax}}, "carry level 2147483647"},
        DamagedStore{"SpeedLevelHuge", {{"PlayerSpeedLevel", "int", kIntMax}}, "speed level 2147483647"},
        DamagedStore{"FacilityLevelHuge", ThreeTiers({{"TaskLevel0", "int", kIntMax}}),
                     "level of facility 0 2147483647"},
        DamagedStore{"MineLevelJustAbove", ThreeTiers({{"TaskLevel1", "int", std::int64_t{4}}}),
                     "level of facility 1 4"},
        DamagedStore{"OpenMineWorkersHuge",
                     ThreeTiers({{"TaskLevel1", "int", std::int64_t{2}}, {"TaskCount1", "int", kIntMax}}),
                     "2147483647 workers, more than the capacity"},
        DamagedStore{"SchoolWorkersHuge", ThreeTiers({{"TaskCount0", "int", kIntMax}}),
                     "2147483647 workers in training, more than the capacity"},
        DamagedStore{"RockFaceWorkersHuge", ThreeTiers({{"TaskCount1", "int", kIntMax}}),
                     "2147483647 workers, more than the capacity"},
        DamagedStore{"SpawnerLevelsHuge",
                     {{"SpawnLevel0", "int", kIntMax}, {"SpawnSpeed0", "int", kIntMax}},
                     "level of spawner 0 2147483647"},
        DamagedStore{"SpawnerWaitingHuge",
                     {{"SpawnCount0", "int", kIntMax}},
                     "2147483647 waiting workers, more than the capacity"},
        DamagedStore{"GemFlagTwo",
                     {{"DiamondFoundDiamond", "int", std::int64_t{2}}},
                     "'DiamondFoundDiamond' is 2, not 1"},
        DamagedStore{"RefineryFlagHuge", ThreeTiers({{"RefineryActive0", "int", kIntMax}}),
                     "'RefineryActive0' is 2147483647, not 1"},
        DamagedStore{"IntBeyond32Bits", {{"Money", "int", std::int64_t{1} << 40}}, "'Money' does not fit"},
        DamagedStore{"PositionFarAway",
                     {{"PlayerPosX", "float", 1e38}, {"PlayerPosZ", "float", -1e38}},
                     "'PlayerPosX' is"},
        DamagedStore{
            "PositionBeyondFloat", {{"PlayerPosZ", "float", kHugeDouble}}, "'PlayerPosZ' does not fit"},
        // Not finite.
        DamagedStore{"PositionNaN", {{"PlayerPosX", "float", kNaN}}, "'PlayerPosX' does not fit"},
        DamagedStore{"HeadingInfinite", {{"PlayerRotY", "float", kInf}}, "'PlayerRotY' does not fit"},
        DamagedStore{
            "HeadingNaNText", {{"PlayerRotY", "float", std::string("nan")}}, "'PlayerRotY' does not fit"},
        // Texts with characters the game never writes.
        DamagedStore{"OresForeign",
                     {{"PlayerOres", "string", std::string("A\xc3\xa4\x01Z")}},
                     "the saved ore string names no ore kind byte 0xc3"},
        DamagedStore{"OresHoldAGem",
                     {{"PlayerOres", "string", std::string("AG")}},
                     "the saved ore string names no ore kind 'G'"},
        DamagedStore{"GemsHoldOre",
                     {{"PlayerDiamonds", "string", std::string("GA")}},
                     "the saved gem string names no gem kind 'A'"},
        DamagedStore{"CrowdForeign",
                     {{"PlayerCrowd", "string", std::string("W\xe2\x82\xacV")}},
                     "the saved crowd string names no worker grade byte 0xe2"},
        DamagedStore{"CrowdLong",
                     {{"PlayerCrowd", "string", std::string(100000, 'W')}},
                     "the saved crowd string holds more workers than the capacity"},
        // A key the game does not read is left alone: nothing to say.
        DamagedStore{"KeyWithZeroByte", {{std::string("Money\0x", 7), "int", std::int64_t{5}}}, ""}),
    [](const auto& info) { return info.param.name; });

// A file that is no store at all, or a store cut off: it is moved aside, the game starts on a new one and
// says so.
struct DamagedFile {
    std::string name;
    // Puts the damaged file at the path before the game starts. It may leave helper files beside
    // it, as long as their names do not begin with "s.db.corrupt-", which the test counts.
    std::function<void(const std::string& path)> make;

    friend void PrintTo(const DamagedFile& d, std::ostream* os) { *os << d.name; }
};

class DamagedFileTest : public ::testing::TestWithParam<DamagedFile> {};

// The log, the directory and the new store are checked separately: the player must be told, the
// old file must be kept under another name, and saving must work again at the old path.
TEST_P(DamagedFileTest, IsMovedAsideAndTheGameStartsAfresh) {
    ScratchDir dir("damaged-file");
    const std::string store = dir.File("s.db");
    GetParam().make(store);
    const StartedGame g = Start(dir, store);
    EXPECT_EQ(g.status, 0) << g.errors;
    EXPECT_NE(g.log.find("was not a readable store"), std::string::npos) << "log:\n" << g.log;
    EXPECT_NE(g.log.find("moved it to"), std::string::npos) << "log:\n" << g.log;
    for (const std::string& problem : Unreachable(g.end))
        ADD_FAILURE() << problem;
    int asides = 0;
    // The prefix has to stand at the start of the name, so neither the new s.db nor a helper such
    // as s.db.whole is counted as a file moved aside.
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
        if (entry.path().filename().string().rfind("s.db.corrupt-", 0) == 0) ++asides;
    EXPECT_GE(asides, 1);
    // The new store takes what the game saves.
    const StoreSnapshot after = ReadStore(store, dir.File("after"));
    EXPECT_TRUE(after.opened && after.openError.empty()) << after.openError;
    // Autoplay saves its money during the run, so a missing key means the new store opened but
    // took no writes.
    EXPECT_EQ(after.values.count("Money"), 1u);
    // A JSON null compares equal to nullptr: the dump must carry no warning about saving, even
    // though the run began with a file that had to be replaced.
    EXPECT_EQ(g.end["saveWarning"], nullptr);
}

// A store of a few rows, as a game would leave it, with its log folded in.
std::string GoodStoreBytes(const std::string& scratch) {
    // Two hundred rows make the file larger than one 4096-byte page. The case that damages only
    // what follows the first page depends on that; with a handful of rows there could be too
    // little left to spoil.
    std::vector<Row> rows;
    for (int i = 0; i < 200; ++i)
        rows.push_back({"TaskCount" + std::to_string(i), "int", std::int64_t{i}});
    rows.push_back({"Money", "int", std::int64_t{500}});
    // An EXPECT, because an ASSERT returns without a value and cannot be used in a function that
    // returns a string.
    EXPECT_EQ(WriteStore(scratch, rows), "");
    return ReadText(scratch);
}

// Each maker fails the game at a different depth: no valid header at all, a valid header with the
// rest missing, a sound database with a table that cannot be written, and a sound first page with
// broken ones behind it.
INSTANTIATE_TEST_SUITE_P(
    Files, DamagedFileTest,
    ::testing::Values(DamagedFile{"RandomBytes",
                                  [](const std::string& path) {
                                      // The seed is fixed and the generator's sequence is laid
                                      // down by the standard, so the same 8192 bytes are written
                                      // on every run.
                                      std::mt19937 random(11);
                                      std::string bytes(8192, '\0');
                                      for (char& c : bytes)
                                          c = static_cast<char>(random());
                                      std::ofstream(path, std::ios::binary) << bytes;
                                  }},
                      DamagedFile{"CutOffAfterItsHeader",
                                  [](const std::string& path) {
                                      const std::string bytes = GoodStoreBytes(path + ".whole");
                                      // SQLite's file header takes the first 100 bytes, so it
                                      // survives whole, while 1000 bytes are less than the first
                                      // 4096-byte page. The file still looks like a database until
                                      // its content is read.
                                      std::ofstream(path, std::ios::binary) << bytes.substr(0, 1000);
                                  }},
                      // Reads like a store, but its extra column refuses every write.
                      DamagedFile{"ForeignTable",
                                  [](const std::string& path) {
                                      // The table has the columns key, type and value, so reading
                                      // them succeeds. T is NOT NULL without a default, so an
                                      // insert that does not name it is refused. The damage can
                                      // thus be noticed only by trying to write.
                                      sqlite3* db = nullptr;
                                      sqlite3_open(path.c_str(), &db);
                                      EXPECT_EQ(sqlite3_exec(db,
                                                             "CREATE TABLE settings(key TEXT PRIMARY KEY, "
                                                             "type TE, T NOT NULL, value)",
                                                             nullptr, nullptr, nullptr),
                                                SQLITE_OK);
                                      // Closed before the game starts, so that this process holds
                                      // no handle on the file the game is about to move.
                                      sqlite3_close(db);
                                  }},
                      DamagedFile{"PagesOverwritten",
                                  [](const std::string& path) {
                                      std::string bytes = GoodStoreBytes(path + ".whole");
                                      // Starts at offset 4096 to leave the first page, with the
                                      // header and the schema, as it was. Behind it every seventh
                                      // byte is overwritten (4096, 4103, 4110 and so on), which
                                      // spreads the damage over all the remaining pages.
                                      for (std::size_t i = 4096; i < bytes.size(); i += 7)
                                          bytes[i] = static_cast<char>(0xa5);
                                      std::ofstream(path, std::ios::binary) << bytes;
                                  }}),
    [](const auto& info) { return info.param.name; });

TEST(StoreLock, ALockLeftByAKilledGameBlocksNothing) {
    ScratchDir dir("lock");
    const std::string store = dir.File("s.db");
    // A game killed while it held the store leaves the lock file behind, with its process id inside. It
    // kills itself at a moment of game time, so that the kill falls while it runs on any machine.
    std::vector<std::string> firstArgs = AutoplayArgs(dir, store, "first");
    // Five seconds of game time, well short of the end of a playthrough, so the game is still
    // running and holding the store when it kills itself.
    for (const char* a : {"--kill-at", "5"})
        firstArgs.push_back(a);
    GameProcess first(firstArgs, dir.File("first.err"));
    ASSERT_TRUE(first.Started());
    first.RestOfOutput();
    // 128 + SIGKILL is 137, the status of a process ended by that signal. Any other status means
    // the game ended by itself, and a clean end removes the lock this test is about.
    ASSERT_EQ(first.Wait(), 128 + SIGKILL) << ReadText(dir.File("first.err"));
    // These two checks make sure the test has its subject: without a lock file with something in
    // it, the second start would succeed and prove nothing.
    ASSERT_TRUE(std::filesystem::exists(store + ".lock"));
    ASSERT_FALSE(ReadText(store + ".lock").empty());

    const StartedGame g = Start(dir, store);
    EXPECT_EQ(g.status, 0) << g.errors;
    // "in use" is part of the message a refused game prints, which the next test looks for. Here
    // the process named in the lock is dead, so the message must not appear.
    EXPECT_EQ(g.errors.find("in use"), std::string::npos) << g.errors;
    for (const std::string& problem : Unreachable(g.end))
        ADD_FAILURE() << problem;
    // A game that stops cleanly takes its lock away with it.
    EXPECT_FALSE(std::filesystem::exists(store + ".lock"));
}

// The counterpart of the test above: the holder is only stopped, not dead, so its lock still
// counts. The order matters: the first game must be seen stopped before the second starts, and is
// continued only after the second has ended.
TEST(StoreLock, ASecondGameOnAHeldStoreIsRefusedAndTheFirstPlaysOn) {
    ScratchDir dir("held");
    const std::string store = dir.File("s.db");
    std::vector<std::string> firstArgs = AutoplayArgs(dir, store, "first");
    // It stops itself early in its run, holding the store, however long the second game takes.
    for (const char* a : {"--until", "stage:3", "--stop-at", "1", "--dump"})
        firstArgs.push_back(a);
    // The value of the --dump that ends the loop's list, so it has to be pushed directly after it.
    firstArgs.push_back(dir.File("first.json"));
    GameProcess first(firstArgs, dir.File("first.err"));
    ASSERT_TRUE(first.Started());
    // Waiting for the stop makes sure that the first game has the store before the second one
    // tries. If it ended early there would be no holder, and the test stops here.
    ASSERT_TRUE(first.WaitStopped()) << "the game ended before its stop: " << ReadText(dir.File("first.err"));
    // RunGame returns when the second game has ended, so its whole attempt falls within the time
    // the first one is stopped.
    const GameRun second = RunGame(AutoplayArgs(dir, store, "second"), dir.File("second.err"));
    first.Continue();
    const std::string message = ReadText(dir.File("second.err"));
    // Status 1 is an orderly exit with an error; a crash by a signal would show as 128 plus the
    // signal's number.
    EXPECT_EQ(second.status, 1);
    EXPECT_NE(message.find("in use by another running process"), std::string::npos) << message;
    EXPECT_NE(message.find("held by process"), std::string::npos) << message;
    // The refusal has to come before any play, so not one line of output is expected. The call to
    // front() is evaluated only when the check fails, which is when the list has a line.
    EXPECT_TRUE(second.lines.empty()) << second.lines.front();

    const auto rest = first.RestOfOutput();
    // The first game must end as if nothing had happened: it exits with 0 and, by the next check,
    // got to the stage it was told to play until.
    EXPECT_EQ(first.Wait(), 0);
    const nlohmann::json end = ReadJson(dir.File("first.json"));
    EXPECT_EQ(end.value("tutorialStage", -1), 3);
    // Reaching the stage alone would not show a spoiled state, so the dump is held to the same
    // limits as after a damaged store.
    for (const std::string& problem : Unreachable(end))
        ADD_FAILURE() << problem;
}

} // namespace
} // namespace robustness
