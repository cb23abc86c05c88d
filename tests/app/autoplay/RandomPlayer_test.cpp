// The command line of the random player and of drawn frame times: a seed replays the same game, another
// seed plays a different one, and frame times stay inside the range asked for.
#include "support/ScratchDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// Runs the quarrow executable through the shell and judges it from outside, by its exit status,
// its printed text and its dumped JSON. Play builds the command line, waits for the run and reads
// both files back into a GameRun; the tests then compare runs that differ in seed or options.
// Files are named after the run, so runs sharing one directory keep their files apart only by
// different names.
struct GameRun {
    int status = -1;
    std::string out;
    std::string dump;
};

// A headless run on a new store of its own.
GameRun Play(const ScratchDir& dir, const std::string& name, const std::string& args) {
    const std::string store = dir.File(name + ".db");
    std::remove(store.c_str());
    // The refused options reuse one name six times; a dump left by an earlier run would be read as
    // this one's.
    std::remove(dir.File(name + ".json").c_str());
    const std::string cmd = std::string(QUARROW_BINARY_DIR) + "/quarrow --headless " + args + " --store " +
                            store + " --analytics " + dir.File(name + ".jsonl") + " --log " +
                            dir.File(name + ".log") + " --dump " + dir.File(name + ".json") + " > " +
                            dir.File(name + ".out") + " 2>&1";
    GameRun run;
    run.status = std::system(cmd.c_str());
    // A file that cannot be opened reads as an empty string, which is how a run without a dump
    // shows.
    auto read = [](const std::string& path) {
        std::ifstream in(path);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    };
    run.out = read(dir.File(name + ".out"));
    run.dump = read(dir.File(name + ".json"));
    return run;
}

// Reads the number after " frames, ", whose nine characters are skipped: "400 frames, 8.0" gives
// 8. Text without it gives -1, which fails the lower bound below.
double GameSeconds(const std::string& out) {
    const auto at = out.find(" frames, ");
    return at == std::string::npos ? -1.0 : std::atof(out.c_str() + at + 9);
}

} // namespace

TEST(RandomPlayer, ASeedReplaysTheSameGameAndAnotherSeedADifferentOne) {
    const ScratchDir dir("random-player");
    const std::string args = "--autoplay random --seconds 90 --dt 0.01:0.04";
    const GameRun first = Play(dir, "a", args + " --seed 4");
    const GameRun again = Play(dir, "b", args + " --seed 4");
    const GameRun other = Play(dir, "c", args + " --seed 5");
    ASSERT_EQ(first.status, 0) << first.out;
    // Two empty dumps would compare equal and prove nothing about the replay.
    ASSERT_FALSE(first.dump.empty());
    EXPECT_NE(first.out.find("tier 2"), std::string::npos) << "it bought the school and the mine\n"
                                                           << first.out;
    EXPECT_EQ(first.out.find("audit:"), std::string::npos) << first.out;
    EXPECT_EQ(first.dump, again.dump);
    EXPECT_NE(first.dump, other.dump);
}

TEST(RandomPlayer, DrawnFrameTimesStayInTheRangeAndFollowTheSeed) {
    const ScratchDir dir("frame-time");
    const GameRun a = Play(dir, "a", "--frames 400 --dt 0.01:0.04 --seed 1");
    const GameRun b = Play(dir, "b", "--frames 400 --dt 0.01:0.04 --seed 1");
    const GameRun c = Play(dir, "c", "--frames 400 --dt 0.01:0.04 --seed 2");
    const GameRun fixed = Play(dir, "d", "--frames 400 --dt 0.02");
    ASSERT_EQ(a.status, 0) << a.out;
    // 400 draws from [0.01, 0.04] average 0.025 within a few per cent.
    EXPECT_GT(GameSeconds(a.out), 400 * 0.023);
    // The expected sum is 400 * 0.025 = 10 s, and the bounds are 9.2 and 10.8.
    EXPECT_LT(GameSeconds(a.out), 400 * 0.027);
    EXPECT_EQ(GameSeconds(a.out), GameSeconds(b.out));
    EXPECT_NE(GameSeconds(a.out), GameSeconds(c.out));
    EXPECT_NEAR(GameSeconds(fixed.out), 8.0, 1e-3);
}

TEST(RandomPlayer, FrameTimesAndPoliciesThatMakeNoSenseAreRefused) {
    const ScratchDir dir("refused");
    for (const char* args :
         {"--dt 0.04:0.01", "--dt 0:0.02", "--dt 0.01:", "--dt fast", "--dt -1", "--autoplay sideways"}) {
        // Two frames keep the run short should an option be accepted after all.
        const GameRun run = Play(dir, "r", std::string("--frames 2 ") + args);
        EXPECT_NE(run.status, 0) << args;
        EXPECT_TRUE(run.dump.empty()) << args;
    }
}
