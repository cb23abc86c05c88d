/*
 * Sends progression events and checks the three places where they show up: the JSON lines file,
 * the list of recent events and the log. The fixture clears the shared engine state and gives each
 * test its own file, because analytics, time and log are all global. Scene frames move the game
 * time forward, and the events sent after them carry that time.
 */
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/services/Analytics.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {
std::vector<std::string> ReadLines(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}
} // namespace

class AnalyticsTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Time::Reset();
        engine::Log::Clear();
        engine::Analytics::ClearRecent();
        // The test name and the random seed in the file name keep tests that run side by side from
        // writing to one file.
        path = std::filesystem::temp_directory_path() /
               ("analytics_test_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".jsonl");
        // Events are appended, so a file left by an earlier run would spoil the line counts.
        std::filesystem::remove(path);
        engine::Analytics::SetFile(path.string());
    }
    void TearDown() override {
        engine::Analytics::SetFile("");
        std::filesystem::remove(path);
    }
    std::filesystem::path path;
};

TEST_F(AnalyticsTest, EachEventIsOneJsonLineWithGameTime) {
    engine::Scene scene("S");
    scene.Frame(0.5f);
    engine::Analytics::Progression(engine::ProgressionStatus::Start, "0");
    scene.Frame(0.25f);
    engine::Analytics::Progression(engine::ProgressionStatus::Undefined, "Mine \"Unlocked\"1");
    engine::Analytics::Progression(engine::ProgressionStatus::Complete, "0");
    engine::Analytics::Progression(engine::ProgressionStatus::Fail, "7");

    const auto lines = ReadLines(path);
    ASSERT_EQ(lines.size(), 4u);
    // Compared as text, which pins key order and spacing; the later lines are parsed, so only
    // their values count.
    EXPECT_EQ(lines[0], R"({"time": 0.5, "status": "start", "name": "0"})");
    const auto second = nlohmann::json::parse(lines[1]);
    // 0.5 + 0.25 has an exact binary form, so no rounding gets into the sum.
    EXPECT_DOUBLE_EQ(second["time"].get<double>(), 0.75);
    EXPECT_EQ(second["status"], "undefined");
    EXPECT_EQ(second["name"], "Mine \"Unlocked\"1");
    EXPECT_EQ(nlohmann::json::parse(lines[2])["status"], "complete");
    EXPECT_EQ(nlohmann::json::parse(lines[3])["status"], "fail");

    ASSERT_EQ(engine::Analytics::Recent().size(), 4u);
    EXPECT_EQ(engine::Analytics::Recent().back().name, "7");
    EXPECT_EQ(engine::Log::Count("[Analytics]"), 4);
}

TEST_F(AnalyticsTest, ARunAppendsToTheFile) {
    engine::Analytics::Progression(engine::ProgressionStatus::Start, "0");
    // Setting the same path again acts as a second run; the first line must survive it.
    engine::Analytics::SetFile(path.string());
    engine::Analytics::Progression(engine::ProgressionStatus::Start, "1");
    EXPECT_EQ(ReadLines(path).size(), 2u);
}
