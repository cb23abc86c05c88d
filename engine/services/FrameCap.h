#pragma once

#include <chrono>
#include <cstddef>
#include <vector>

namespace engine {

// Keeps a windowed loop from drawing faster than the display shows frames. A swap that waits for the
// display already paces the loop; one that does not (no vertical sync, a virtual display) would spin a
// core for frames nobody sees, and on a phone that is the battery. The first frames run free and tell
// which it is; a loop whose frames come well faster than the display's interval is held to it from then on.
// Times are passed in, so that it reads no clock and never sleeps itself.
class FrameCap {
public:
    using Clock = std::chrono::steady_clock;

    // refreshHz: the display's rate, 0 when unknown (60 is taken). swapWaits: false when the swap is known
    // not to wait (no swap interval), which caps from the first frame.
    FrameCap(int refreshHz, bool swapWaits);

    // Called once a frame, when it has been shown: when the next one may start (frameEnd itself when at
    // once). A frame late to its time is not made up for by the next ones.
    Clock::time_point NextStart(Clock::time_point frameEnd);

    bool Capping() const { return capping_; }
    Clock::duration Interval() const { return interval_; }

    // Frames measured before deciding, and the share of the interval below which they are too fast.
    static constexpr std::size_t kProbeFrames = 30;
    static constexpr double kTooFast = 0.75;

private:
    Clock::duration interval_;
    bool capping_;
    bool decided_;
    Clock::time_point last_{};
    Clock::time_point due_{};
    std::vector<Clock::duration> probe_;
};

} // namespace engine
