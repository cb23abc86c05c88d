/*
 * Feeds frame times in seconds to the statistics and checks the summary and its text form in
 * milliseconds, for a full spread, a single outlier and no frames at all.
 */
#include "engine/services/FrameStats.h"

#include <gtest/gtest.h>

TEST(FrameStats, NearestRankMedianAndNinetyNinthPercentile) {
    engine::FrameStats stats;
    // 1..100 ms in a shuffled order: the median is the 50th, p99 the 99th.
    for (int i = 0; i < 100; ++i)
        stats.Add(((i * 37) % 100 + 1) / 1000.0);
    const auto s = stats.Summarize();
    EXPECT_EQ(s.frames, 100u);
    EXPECT_DOUBLE_EQ(s.median, 0.050);
    EXPECT_DOUBLE_EQ(s.p99, 0.099);
    EXPECT_DOUBLE_EQ(s.worst, 0.100);
    EXPECT_NEAR(s.mean, 0.0505, 1e-12);
    EXPECT_EQ(
        engine::FrameStats::Format("frame", s),
        "frame: 100 frames, median 50.00 ms, p99 99.00 ms, worst 100.00 ms, mean 50.50 ms (20 per second)");
}

// With 100 frames the nearest rank for p99 is the 99th, still a 4 ms frame.
TEST(FrameStats, OneSlowFrameInAHundredShowsOnlyInTheWorst) {
    engine::FrameStats stats;
    for (int i = 0; i < 99; ++i)
        stats.Add(0.004);
    stats.Add(0.5);
    const auto s = stats.Summarize();
    EXPECT_DOUBLE_EQ(s.p99, 0.004);
    EXPECT_DOUBLE_EQ(s.worst, 0.5);
}

// An empty summary has to be all zeros, including the rate, which would otherwise divide by a zero
// mean.
TEST(FrameStats, NoFramesNoNumbers) {
    const auto s = engine::FrameStats{}.Summarize();
    EXPECT_EQ(s.frames, 0u);
    EXPECT_EQ(s.median, 0.0);
    EXPECT_EQ(engine::FrameStats::Format("x", s),
              "x: 0 frames, median 0.00 ms, p99 0.00 ms, worst 0.00 ms, mean 0.00 ms (0 per second)");
}
