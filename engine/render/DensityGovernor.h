#pragma once

#include <vector>

namespace engine {

// Chooses how many pixels per window unit to draw from how long frames take: a step down while frames run
// past the display's budget, a step back up after a stretch with room. A picture that changes sharpness
// every few seconds reads as flicker, so a step up that has to be taken back soon waits twice as long
// before it is tried again, and the frames right after a change (the resize itself is slow) do not count.
class DensityGovernor {
public:
    struct Tuning {
        float budget = 1.0f / 60.0f; // seconds: the display's frame time
        float longFactor = 1.3f;     // a frame is long past budget * longFactor
        int window = 30;             // frames judged together
        int longInWindow = 8;        // this many long ones in a window step down
        float upAfter = 3.0f;        // seconds of windows without long frames before a step up
        float upAfterMax = 60.0f;    // the longest wait a failed step up grows to
        float retractWithin = 4.0f;  // seconds: a step down this soon after a step up takes it back
        int settleFrames = 10;       // frames after a change that are not judged
        float gap = 0.25f;           // seconds: a longer frame is a pause (a hidden tab), not a slow one
    };

    // Steps of 0.25 from `maxDensity` down to `minDensity` (both included); a single step when equal.
    DensityGovernor(float maxDensity, float minDensity, Tuning tuning);
    DensityGovernor(float maxDensity, float minDensity) : DensityGovernor(maxDensity, minDensity, Tuning{}) {}

    // Counts one frame that took `seconds` from the last; returns the density to draw the next one at.
    float Frame(float seconds);
    float Density() const { return steps_[static_cast<std::size_t>(step_)]; }
    // The steps from the highest; the current one is Step().
    const std::vector<float>& Steps() const { return steps_; }
    int Step() const { return step_; }

private:
    void Change(int step);

    Tuning tuning_;
    std::vector<float> steps_;
    int step_ = 0;
    int judged_ = 0;    // frames in the current window
    int longOnes_ = 0;  // long frames in it
    int settle_ = 0;    // frames still to skip
    float calm_ = 0.0f; // seconds of windows without a long frame
    float sinceUp_ = 0.0f;
    bool wentUp_ = false;
    std::vector<float> waits_; // per step: seconds of calm before stepping up to it
};

} // namespace engine
