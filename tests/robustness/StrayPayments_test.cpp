// The marker player from a new game to the end, over twenty seeds: it walks between places as a player who
// follows the markers does, and no pad it crosses on the way may take money from it. Four games at a time.
#include "Playthrough.h"
#include "support/ScratchDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace robustness {
namespace {

constexpr int kSeeds = 20;
constexpr int kJobs = 4;

struct SeedRun {
    int status = -1;
    bool complete = false;
    std::string total;             // the summary line
    std::vector<std::string> paid; // a line for each crossing that paid
};

SeedRun PlayToTheEnd(int seed, const ScratchDir& dir) {
    const std::string name = "seed" + std::to_string(seed);
    std::vector<std::string> args = AutoplayArgs(dir, dir.File(name + ".db"), name);
    const auto at = std::find(args.begin(), args.end(), "--seed");
    if (at != args.end() && at + 1 != args.end()) *(at + 1) = std::to_string(seed);
    args.insert(args.end(), {"--until", "complete", "--mute"});
    const Playthrough run = Play(args, dir.File(name + ".err"));
    SeedRun r;
    r.status = run.status;
    r.complete = run.EndedAt(19, 6);
    for (const std::string& line : run.lines) {
        if (line.find("not heading for") != std::string::npos) r.total = line;
        if (line.find(" on the way to: ") != std::string::npos) r.paid.push_back(line);
    }
    return r;
}

TEST(StrayPayments, TheMarkerPlayerPaysOnlyOnThePadsItHeadsFor) {
    const ScratchDir dir("stray-payments");
    std::vector<SeedRun> runs(kSeeds);
    std::mutex lock;
    int next = 1;
    std::vector<std::thread> workers;
    for (int j = 0; j < kJobs; ++j)
        workers.emplace_back([&] {
            for (;;) {
                int seed = 0;
                {
                    const std::lock_guard<std::mutex> hold(lock);
                    if (next > kSeeds) return;
                    seed = next++;
                }
                SeedRun r = PlayToTheEnd(seed, dir);
                const std::lock_guard<std::mutex> hold(lock);
                runs[static_cast<std::size_t>(seed - 1)] = std::move(r);
            }
        });
    for (std::thread& t : workers)
        t.join();

    for (int seed = 1; seed <= kSeeds; ++seed) {
        const SeedRun& r = runs[static_cast<std::size_t>(seed - 1)];
        EXPECT_EQ(r.status, 0) << "seed " << seed;
        EXPECT_TRUE(r.complete) << "seed " << seed;
        EXPECT_NE(r.total.find(": 0 coins"), std::string::npos) << "seed " << seed << ": " << r.total;
        for (const std::string& line : r.paid)
            ADD_FAILURE() << "seed " << seed << ": " << line;
    }
}

} // namespace
} // namespace robustness
