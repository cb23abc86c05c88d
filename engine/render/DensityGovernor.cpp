/*
 * Trades render density against frame time along a list of steps from highest to lowest. Frame
 * takes each frame's duration: enough long frames in one window move a step down, a calm stretch
 * moves a step up, and a raise that soon fails doubles the wait before the next try.
 */
#include "engine/render/DensityGovernor.h"

#include <algorithm>
#include <cmath>

namespace engine {

DensityGovernor::DensityGovernor(float maxDensity, float minDensity, Tuning tuning) : tuning_(tuning) {
    const float top = std::max(maxDensity, minDensity);
    steps_.push_back(top);
    // Quarter steps that skip one too close to the top: 1.8 goes on to 1.5, not 1.75.
    for (float d = std::ceil(top * 4.0f - 1.5f) / 4.0f; d > minDensity + 0.01f; d -= 0.25f)
        steps_.push_back(d);
    if (steps_.back() > minDensity + 0.01f) steps_.push_back(minDensity);
    waits_.assign(steps_.size(), tuning_.upAfter);
}

void DensityGovernor::Change(int step) {
    step_ = step;
    judged_ = longOnes_ = 0;
    calm_ = 0.0f;
    settle_ = tuning_.settleFrames;
}

float DensityGovernor::Frame(float seconds) {
    if (seconds > tuning_.gap || seconds <= 0.0f) return Density();
    sinceUp_ += seconds;
    if (settle_ > 0) {
        --settle_;
        return Density();
    }
    ++judged_;
    if (seconds > tuning_.budget * tuning_.longFactor) {
        ++longOnes_;
        calm_ = 0.0f;
    } else if (longOnes_ == 0) {
        // Calm time carries over from window to window, but a long frame resets it.
        calm_ += seconds;
    }
    const int last = static_cast<int>(steps_.size()) - 1;
    if (longOnes_ >= tuning_.longInWindow) {
        if (wentUp_ && sinceUp_ < tuning_.retractWithin) {
            // The step up did not hold: the next try at it waits longer.
            float& wait = waits_[static_cast<std::size_t>(step_)];
            // step_ is still the density that failed; after the drop, the raise check below reads
            // this same entry as step_ - 1.
            wait = std::min(wait * 2.0f, tuning_.upAfterMax);
        }
        wentUp_ = false;
        if (step_ < last)
            Change(step_ + 1);
        else
            judged_ = longOnes_ = 0;
        return Density();
    }
    if (judged_ >= tuning_.window) {
        judged_ = longOnes_ = 0;
    }
    if (step_ > 0 && calm_ >= waits_[static_cast<std::size_t>(step_ - 1)]) {
        Change(step_ - 1);
        wentUp_ = true;
        sinceUp_ = 0.0f;
    }
    return Density();
}

} // namespace engine
