// The whole game through the real pointer: a new store played to the end, and the same run stopped inside
// stages 6 and 12 and resumed from the store alone reaching the same end.
#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

std::string Dir(const std::string& name) {
    const auto dir =
        std::filesystem::temp_directory_path() / ("quarrow-" + name + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir.string();
}

nlohmann::json Play(const std::string& dir, const std::string& args) {
    const std::string cmd = std::string(QUARROW_BINARY_DIR) + "/quarrow --headless --autoplay " + args +
                            " --store " + dir + "/s.db --analytics " + dir + "/a.jsonl --log " + dir +
                            "/log.txt --dump " + dir + "/dump.json >> " + dir + "/out.txt 2>&1";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
    std::ifstream in(dir + "/dump.json");
    return nlohmann::json::parse(in, nullptr, false);
}

} // namespace

TEST(Autoplay, NewStoreToCompleteAndResumedRunsReachTheSameEnd) {
    const std::string straight = Dir("autoplay");
    const auto end = Play(straight, "--until complete");
    ASSERT_FALSE(end.is_discarded());
    EXPECT_EQ(end["tutorialStage"], 19);
    EXPECT_EQ(end["tier"], 6);

    // Stopped inside stage 6 (the gem screen) and inside stage 12, then resumed from the store alone.
    const std::string resumed = Dir("resume");
    const auto first = Play(resumed, "--seconds 28");
    ASSERT_FALSE(first.is_discarded());
    EXPECT_EQ(first["tutorialStage"], 6);
    const auto second = Play(resumed, "--until stage:12");
    ASSERT_FALSE(second.is_discarded());
    EXPECT_EQ(second["tutorialStage"], 12);
    const auto last = Play(resumed, "--until complete");
    ASSERT_FALSE(last.is_discarded());
    EXPECT_EQ(last["tutorialStage"], end["tutorialStage"]);
    EXPECT_EQ(last["tier"], end["tier"]);
    std::filesystem::remove_all(straight);
    std::filesystem::remove_all(resumed);
}
