// The whole game through the real pointer: a new store played to the end, and the same run stopped inside
// stages 6 and 12 and resumed from the store alone reaching the same end.
#include "support/ScratchDir.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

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
    const ScratchDir straightDir("autoplay");
    const std::string straight = straightDir.Path().string();
    const auto end = Play(straight, "--until complete --report " + straight + "/report.svg");
    ASSERT_FALSE(end.is_discarded());
    EXPECT_EQ(end["tutorialStage"], 19);
    EXPECT_EQ(end["tier"], 6);
    // The report marks every purchase: at least the six facilities and two refineries bought on the way,
    // on a plot with a time axis from 0:00.
    std::ifstream report(straight + "/report.svg");
    std::stringstream svg;
    svg << report.rdbuf();
    std::size_t marks = 0;
    for (std::size_t at = svg.str().find("class='purchase'"); at != std::string::npos;
         at = svg.str().find("class='purchase'", at + 1))
        ++marks;
    EXPECT_GE(marks, 8u);
    EXPECT_NE(svg.str().find(">0:00</text>"), std::string::npos);
    EXPECT_NE(svg.str().find("Gold Mine level 1 at"), std::string::npos);

    // Stopped inside stage 6 (the gem screen) and inside stage 12, then resumed from the store alone.
    const ScratchDir resumedDir("resume");
    const std::string resumed = resumedDir.Path().string();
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
}
