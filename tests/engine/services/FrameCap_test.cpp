#include "engine/services/FrameCap.h"

#include <gtest/gtest.h>

namespace {

using engine::FrameCap;
using Clock = FrameCap::Clock;
using std::chrono::microseconds;

// Runs frames that each take `work` after their start, the loop starting each frame when the cap says;
// returns the starts.
std::vector<Clock::time_point> Starts(FrameCap& cap, microseconds work, int frames) {
    std::vector<Clock::time_point> starts;
    Clock::time_point start{std::chrono::seconds(100)};
    for (int i = 0; i < frames; ++i) {
        starts.push_back(start);
        start = cap.NextStart(start + work);
    }
    return starts;
}

microseconds Gap(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration_cast<microseconds>(b - a);
}

} // namespace

TEST(FrameCap, FramesFasterThanTheDisplayAreHeldToItsIntervalOnceMeasured) {
    struct Case {
        int refreshHz;
        bool swapWaits;
        int workMicros; // how long a frame takes, swap included
        bool capped;
    };
    const Case cases[] = {
        {60, true, 16700, false}, // the swap waits: the loop is left alone
        {60, true, 30000, false}, // slower than the display: nothing to hold back
        {60, true, 6000, true},   // the swap returns at once
        {144, true, 6000, false}, // fast enough for a 144 Hz display
        {0, true, 6000, true},    // unknown rate: 60
        {60, false, 6000, true},  // known not to wait: held from the first frame
    };
    for (const Case& c : cases) {
        FrameCap cap(c.refreshHz, c.swapWaits);
        const auto starts = Starts(cap, microseconds(c.workMicros), 100);
        EXPECT_EQ(cap.Capping(), c.capped) << c.refreshHz << " Hz, " << c.workMicros << " us";
        const microseconds expected =
            c.capped ? std::chrono::duration_cast<microseconds>(cap.Interval()) : microseconds(c.workMicros);
        // Past the measuring frames every frame starts one interval (or one frame's work) after the last.
        for (std::size_t i = FrameCap::kProbeFrames + 2; i < starts.size(); ++i)
            ASSERT_NEAR(Gap(starts[i - 1], starts[i]).count(), expected.count(), 1)
                << c.refreshHz << " Hz, " << c.workMicros << " us, frame " << i;
    }
}

TEST(FrameCap, UsesTheDisplaysRateOrSixty) {
    EXPECT_NEAR(std::chrono::duration<double>(FrameCap(0, false).Interval()).count(), 1.0 / 60, 1e-9);
    EXPECT_NEAR(std::chrono::duration<double>(FrameCap(75, false).Interval()).count(), 1.0 / 75, 1e-9);
}

TEST(FrameCap, ALateFrameIsNotMadeUpForByABurst) {
    FrameCap cap(60, false);
    const Clock::time_point t{std::chrono::seconds(5)};
    const Clock::time_point first = cap.NextStart(t);
    // The next frame ends 50 ms after its start: it starts the one after at once, and the pace goes on
    // from there instead of from where it should have been.
    const Clock::time_point late = first + std::chrono::milliseconds(50);
    EXPECT_EQ(cap.NextStart(late), late);
    EXPECT_EQ(cap.NextStart(late + std::chrono::milliseconds(1)), late + cap.Interval());
}
