// The real executable on a new store: boot scene, game scene, one-second load routine, the level.
#include "engine/store/SettingsStore.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// Runs the game without a display and returns its result as text: a first line "rc=" with the raw
// value of std::system, then all the program printed. Callers look for "rc=0" and stream the whole
// string into the assertion, so a failure shows the game's own output.
std::string RunGame(const std::string& dir, const std::string& args) {
    const std::string cmd = std::string(QUARROW_BINARY_DIR) + "/quarrow --headless " + args + " --store " +
                            dir + "/s.db --analytics " + dir + "/a.jsonl --log " + dir + "/log.txt > " + dir +
                            "/out.txt 2>&1";
    const int rc = std::system(cmd.c_str());
    std::ifstream out(dir + "/out.txt");
    std::stringstream ss;
    ss << out.rdbuf();
    return "rc=" + std::to_string(rc) + "\n" + ss.str();
}

// Makes an empty directory for one test. The process id in the name keeps test processes running
// side by side apart, and remove_all first clears what an earlier process with the same id may
// have left.
std::string TempDir(const std::string& name) {
    const auto dir =
        std::filesystem::temp_directory_path() / ("quarrow-" + name + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir.string();
}

} // namespace

// The 120 frames must outlast the load routine, because the money, the tier and the start event
// all come out of it.
TEST(Startup, NewStoreGetsStartingMoneyTierZeroAndAStartEvent) {
    const std::string dir = TempDir("startup");
    const std::string out = RunGame(dir, "--frames 120");
    ASSERT_NE(out.find("rc=0"), std::string::npos) << out;

    // std::system has waited for the game to exit, so the store is opened here only after the game
    // has finished with it. The fallback of -1 tells a missing key from a stored 0, which matters
    // for Tier.
    auto store = engine::SettingsStore::Open(dir + "/s.db");
    ASSERT_TRUE(store.store) << store.error;
    EXPECT_EQ(store.store->GetInt("Money", -1), 100);
    EXPECT_EQ(store.store->GetInt("Tier", -1), 0);

    std::ifstream analytics(dir + "/a.jsonl");
    std::string line;
    // Only the first line is read: the start event must come before anything else in the analytics
    // file.
    ASSERT_TRUE(std::getline(analytics, line));
    EXPECT_NE(line.find("\"status\": \"start\""), std::string::npos) << line;
    EXPECT_NE(line.find("\"name\": \"0\""), std::string::npos) << line;
    std::filesystem::remove_all(dir);
}

TEST(Startup, BadDataExitsTwoWithFilePointerAndProblem) {
    const std::string dir = TempDir("baddata");
    std::filesystem::copy(QUARROW_DATA_DIR, dir + "/data", std::filesystem::copy_options::recursive);
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // check starts.
    std::ofstream(dir + "/data/tuning/game_config.json")
        << R"({"asset": "GameConfig", "fields": {"PlayerStartingMoney": "lots"}})";
    const std::string cmd =
        std::string(QUARROW_BINARY_DIR) + "/quarrow check --data " + dir + "/data > " + dir + "/out.txt 2>&1";
    const int rc = std::system(cmd.c_str());
    // On Linux std::system gives a wait status, not the exit code: an exit with 2 arrives as 512,
    // and WEXITSTATUS takes the 2 out of it.
    EXPECT_EQ(WEXITSTATUS(rc), 2);
    std::ifstream out(dir + "/out.txt");
    std::stringstream ss;
    ss << out.rdbuf();
    EXPECT_NE(ss.str().find("tuning/game_config.json: /fields/PlayerStartingMoney: expected an integer"),
              std::string::npos)
        << ss.str();
    std::filesystem::remove_all(dir);
}

TEST(Startup, ADuplicatedKeyInADataFileExitsTwoWithFileAndPointer) {
    const std::string dir = TempDir("dupkey");
    std::filesystem::copy(QUARROW_DATA_DIR, dir + "/data", std::filesystem::copy_options::recursive);
    // A JSON parser may quietly keep one of two equal keys, here 15 or 20, so the check has to
    // notice the second "_value" itself. "type" and "Type" differ in case and are two separate
    // keys.
    std::ofstream(dir + "/data/templates/ore/iron.json") << R"({"root": {"id": "piece", "name": "Ore Iron",
                "components": [{"type": "Ore", "Type": "Iron", "_value": 15, "_value": 20}]}})";
    const std::string cmd =
        std::string(QUARROW_BINARY_DIR) + "/quarrow check --data " + dir + "/data > " + dir + "/out.txt 2>&1";
    const int rc = std::system(cmd.c_str());
    EXPECT_EQ(WEXITSTATUS(rc), 2);
    std::ifstream out(dir + "/out.txt");
    std::stringstream ss;
    ss << out.rdbuf();
    EXPECT_NE(ss.str().find("templates/ore/iron.json: /root/components/0/_value: duplicate key \"_value\""),
              std::string::npos)
        << ss.str();
    std::filesystem::remove_all(dir);
}

TEST(Startup, CheckNamesAFacilityVolumeMovedUnderAnotherFacility) {
    const std::string dir = TempDir("overlap");
    std::filesystem::copy(QUARROW_DATA_DIR, dir + "/data", std::filesystem::copy_options::recursive);
    const std::string level = dir + "/data/levels/mine_site.json";
    nlohmann::json doc;
    std::ifstream(level) >> doc;
    // The gold school where its purchase pad lay behind the second sell point's stall.
    std::size_t school = 0;
    // A reference into the document, so the new position below lands in what is written back.
    auto& children = doc["root"]["children"];
    for (std::size_t i = 0; i < children.size(); ++i)
        if (children[i].value("id", "") == "goldSchool") school = i;
    // Index 0 doubles as "not found", so this holds only while the gold school is not the first
    // child.
    ASSERT_GT(school, 0u);
    children[school]["position"] = {8, 0, 45};
    std::ofstream(level) << doc.dump(1);

    const std::string cmd =
        std::string(QUARROW_BINARY_DIR) + "/quarrow check --data " + dir + "/data > " + dir + "/out.txt 2>&1";
    const int rc = std::system(cmd.c_str());
    EXPECT_EQ(WEXITSTATUS(rc), 2);
    std::ifstream out(dir + "/out.txt");
    std::stringstream ss;
    ss << out.rdbuf();
    // The pointer is built from the index found above, so reordering the level's children does not
    // break the expectation.
    EXPECT_NE(
        ss.str().find("levels/mine_site.json: /root/children/" + std::to_string(school) +
                      ": Gold School: the trigger volume of Gold School lies under Awning of Sell Point 2"),
        std::string::npos)
        << ss.str();
    std::filesystem::remove_all(dir);
}

TEST(Startup, WindowedWithoutAnyDisplaySaysSoAndHowToRunHeadless) {
    const std::string dir = TempDir("nodisplay");
    // Not told to draw off screen either: SDL's own fallback to an unseen window must not be taken.
    const std::string cmd = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER " +
                            std::string(QUARROW_BINARY_DIR) + "/quarrow --frames 5 --mute --store " + dir +
                            "/s.db --log " + dir + "/log.txt > " + dir + "/out.txt 2>&1";
    // Exit code 1 sets this apart from bad data, which exits with 2.
    const int rc = std::system(cmd.c_str());
    EXPECT_EQ(WEXITSTATUS(rc), 1);
    std::ifstream out(dir + "/out.txt");
    std::stringstream ss;
    ss << out.rdbuf();
    EXPECT_NE(ss.str().find("quarrow: there is no display"), std::string::npos) << ss.str();
    EXPECT_NE(ss.str().find("Run without a display with: quarrow --headless"), std::string::npos) << ss.str();
    std::filesystem::remove_all(dir);
}
