/*
 * Measures the gaps between frame ends, decides once from their median whether to cap, and if so
 * spaces later frame starts by the interval.
 */
#include "engine/services/FrameCap.h"

#include <algorithm>

namespace engine {

FrameCap::FrameCap(int refreshHz, bool swapWaits)
    : interval_(std::chrono::duration_cast<Clock::duration>(
          std::chrono::duration<double>(1.0 / (refreshHz > 0 ? refreshHz : 60)))),
      capping_(!swapWaits), decided_(!swapWaits) {}

FrameCap::Clock::time_point FrameCap::NextStart(Clock::time_point frameEnd) {
    if (!decided_) {
        // The first call has no earlier frame to measure from, so 30 gaps take 31 calls.
        if (last_ != Clock::time_point{}) probe_.push_back(frameEnd - last_);
        last_ = frameEnd;
        if (probe_.size() < kProbeFrames) return frameEnd;
        // The median, so that a few slow frames of loading do not hide a swap that never waits.
        std::nth_element(probe_.begin(), probe_.begin() + probe_.size() / 2, probe_.end());
        const auto median = std::chrono::duration<double>(probe_[probe_.size() / 2]);
        capping_ = median < std::chrono::duration<double>(interval_) * kTooFast;
        decided_ = true;
        probe_.clear();
        due_ = frameEnd;
    }
    if (!capping_) return frameEnd;
    // With due_ at 100 ms and an interval of 10, a frame ending at 104 waits until 110; one ending
    // at 113 goes on at once and moves the schedule to 113.
    const Clock::time_point start = std::max(due_ + interval_, frameEnd);
    due_ = start;
    return start;
}

} // namespace engine
