// The site to its last pad: the marker player, from a new store, buys everything there is (every facility
// at its top level, every refinery, every upgrade of the character and the spawners) and ends there; the
// screen then says the site is complete, and no pad or upgrade area on the ground still offers anything.
// Two more game hours on the finished site run without a fault and keep objects, listeners and memory
// steady.
#include "support/ScratchDir.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using nlohmann::json;

struct GameRun {
    int status = 0;
    std::string out;
    json dump;
};

GameRun Play(const std::string& dir, const std::string& args) {
    const std::string cmd = std::string(QUARROW_BINARY_DIR) + "/quarrow --headless --autoplay " + args +
                            " --store " + dir + "/s.db --analytics " + dir + "/a.jsonl --log " + dir +
                            "/log.txt --dump " + dir + "/dump.json > " + dir + "/out.txt 2>&1";
    GameRun run;
    run.status = std::system(cmd.c_str());
    std::ifstream out(dir + "/out.txt");
    std::stringstream text;
    text << out.rdbuf();
    run.out = text.str();
    std::ifstream in(dir + "/dump.json");
    run.dump = json::parse(in, nullptr, false);
    return run;
}

// What the dump shows of a finished site, as a list of what is wrong with it.
std::vector<std::string> Unfinished(const json& d) {
    std::vector<std::string> wrong;
    if (d.value("objective", json()) != "Site complete: everything is bought")
        wrong.push_back("the strip says " + d.value("objective", json()).dump());
    for (const json& t : d["tasks"])
        if (!t.value("active", false)) wrong.push_back("facility " + t["id"].dump() + " not bought");
    for (const json& r : d["refineries"])
        if (!r.value("active", false)) wrong.push_back("refinery " + r["index"].dump() + " not bought");
    for (const json& s : d["sellPoints"])
        if (!s.value("shown", false)) wrong.push_back("sell point " + s["index"].dump() + " not open");
    if (!d.contains("pads") || d["pads"].empty()) wrong.push_back("no pads dumped");
    for (const json& p : d.value("pads", json::array())) {
        // Sold out, drawn on the ground by nothing but its own "MAX", or by nothing at all for an area.
        const bool panel = p.value("panel", false);
        const json soldOut = panel ? json::array() : json::array({"MAX"});
        if (!p.value("max", false) || p.value("drawn", true) || p["labels"] != soldOut)
            wrong.push_back((panel ? "upgrade area " : "pad ") + p.dump());
    }
    return wrong;
}

std::vector<json> ReadLines(const std::string& path) {
    std::vector<json> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
        lines.push_back(json::parse(line, nullptr, false));
    return lines;
}

// Within 10 %: the count at a given moment moves with the ore on the piles and the workers under way.
bool Steady(double before, double after) {
    return std::abs(after - before) <= 0.1 * before;
}

} // namespace

TEST(FinishedSite, TheMarkerPlayerBuysEverythingForEverySeed) {
    for (int seed = 1; seed <= 5; ++seed) {
        const ScratchDir scratch("finished-" + std::to_string(seed));
        const std::string dir = scratch.Path().string();
        const GameRun run =
            Play(dir, "--seed " + std::to_string(seed) + " --until everything --seconds 7200");
        ASSERT_EQ(run.status, 0) << run.out;
        ASSERT_FALSE(run.dump.is_discarded()) << run.out;
        // It ended because the site is finished, not at the time limit.
        EXPECT_EQ(run.out.find("ended at 7200.0 s"), std::string::npos) << "seed " << seed;
        EXPECT_EQ(run.out.find("audit:"), std::string::npos) << run.out;
        for (const std::string& w : Unfinished(run.dump))
            ADD_FAILURE() << "seed " << seed << ": " << w;
    }
}

TEST(FinishedSite, PlaysOnForTwoHoursWithObjectsListenersAndMemorySteady) {
    const ScratchDir scratch("finished-soak");
    const std::string dir = scratch.Path().string();
    ASSERT_EQ(Play(dir, "--until everything --seconds 7200").status, 0);
    const GameRun after = Play(dir, "--seconds 7200 --soak-report " + dir + "/soak.jsonl");
    ASSERT_EQ(after.status, 0) << after.out;
    EXPECT_NE(after.out.find(" 0 errors logged"), std::string::npos) << after.out;
    EXPECT_EQ(after.out.find("audit:"), std::string::npos) << after.out;
    for (const std::string& w : Unfinished(after.dump))
        ADD_FAILURE() << "after two hours: " << w;

    const auto hours = ReadLines(dir + "/soak.jsonl");
    ASSERT_EQ(hours.size(), 2u);
    const json& first = hours[0];
    const json& second = hours[1];
    ASSERT_FALSE(first.is_discarded());
    ASSERT_FALSE(second.is_discarded());
    EXPECT_TRUE(Steady(first["objects"], second["objects"]))
        << first["objects"] << " then " << second["objects"];
    ASSERT_FALSE(first["listeners"].empty());
    for (const auto& [event, count] : first["listeners"].items())
        EXPECT_TRUE(second["listeners"].contains(event) && Steady(count, second["listeners"][event]))
            << event << ": " << count << " then " << second["listeners"].value(event, json());
    EXPECT_LT(second["rss_mb"].get<double>() - first["rss_mb"].get<double>(), 5.0);
}
