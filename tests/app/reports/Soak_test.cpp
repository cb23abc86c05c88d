// A long run of the open site leaks nothing: from a store played to the end, two more game hours of
// autoplay keep the scene's object count and every event's listeners within 5 % from the first hour to
// the second, and the resident memory grows by less than 5 MB.
#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include "support/ScratchDir.h"
#include <cmath>
#include <cstdlib>

#include <fstream>
#include <string>
#include <vector>

namespace {

int Play(const std::string& dir, const std::string& args) {
    const std::string cmd = std::string(QUARROW_BINARY_DIR) + "/quarrow --headless --autoplay " + args +
                            " --store " + dir + "/s.db --analytics " + dir + "/a.jsonl --log " + dir +
                            "/log.txt >> " + dir + "/out.txt 2>&1";
    return std::system(cmd.c_str());
}

std::vector<nlohmann::json> ReadLines(const std::string& path) {
    std::vector<nlohmann::json> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
        lines.push_back(nlohmann::json::parse(line, nullptr, false));
    return lines;
}

// Within 5 % of the earlier figure; small counts must stay exactly.
bool Steady(double before, double after) {
    return std::abs(after - before) <= 0.05 * before;
}

} // namespace

TEST(Soak, TwoHoursOfTheOpenSiteKeepObjectsListenersAndMemorySteady) {
    const ScratchDir scratch("soak");
    const std::string dir = scratch.Path().string();
    ASSERT_EQ(Play(dir, "--until complete"), 0);
    ASSERT_EQ(Play(dir, "--seconds 7200 --soak-report " + dir + "/soak.jsonl"), 0);

    const auto hours = ReadLines(dir + "/soak.jsonl");
    ASSERT_EQ(hours.size(), 2u);
    const nlohmann::json& first = hours[0];
    const nlohmann::json& second = hours[1];
    ASSERT_FALSE(first.is_discarded());
    ASSERT_FALSE(second.is_discarded());
    EXPECT_EQ(first["hour"], 1);
    EXPECT_EQ(second["hour"], 2);

    EXPECT_GT(first["objects"].get<double>(), 100.0);
    // Ore on the piles and workers on their way come and go with the moment of the sample; only a growth
    // would be a leak.
    EXPECT_TRUE(Steady(first["objects"], second["objects"]) ||
                second["objects"].get<double>() < first["objects"].get<double>())
        << first["objects"] << " then " << second["objects"];
    ASSERT_FALSE(first["listeners"].empty());
    for (const auto& [event, count] : first["listeners"].items()) {
        ASSERT_TRUE(second["listeners"].contains(event)) << event;
        EXPECT_TRUE(Steady(count, second["listeners"][event]))
            << event << ": " << count << " then " << second["listeners"][event];
    }
    for (const auto& [event, count] : second["listeners"].items())
        EXPECT_TRUE(first["listeners"].contains(event)) << event << " appeared with " << count;
    EXPECT_GT(first["rss_mb"].get<double>(), 0.0);
    EXPECT_LT(second["rss_mb"].get<double>() - first["rss_mb"].get<double>(), 5.0);
}
