/*
 * Collects frame times in seconds and reduces them to median, 99th percentile, worst and mean,
 * which are printed in milliseconds along with the mean rate.
 */
#include "engine/services/FrameStats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>

namespace engine {

FrameStats::Summary FrameStats::Summarize() const {
    Summary s;
    s.frames = samples_.size();
    if (samples_.empty()) return s;
    // Sorted in a copy, so samples_ keeps its order of arrival.
    std::vector<double> sorted = samples_;
    std::sort(sorted.begin(), sorted.end());
    // Of 10 samples, 0.5 takes the 5th smallest and 0.99 gives ceil(9.9) = 10, the worst; the
    // clamp keeps the rank between 1 and the count.
    const auto rank = [&](double fraction) {
        const auto n = static_cast<std::size_t>(std::ceil(fraction * static_cast<double>(sorted.size())));
        return sorted[std::clamp<std::size_t>(n, 1, sorted.size()) - 1];
    };
    s.median = rank(0.5);
    s.p99 = rank(0.99);
    s.worst = sorted.back();
    s.mean = std::accumulate(sorted.begin(), sorted.end(), 0.0) / static_cast<double>(sorted.size());
    return s;
}

std::string FrameStats::Format(const std::string& name, const Summary& s) {
    char line[256];
    std::snprintf(
        line, sizeof line,
        "%s: %zu frames, median %.2f ms, p99 %.2f ms, worst %.2f ms, mean %.2f ms (%.0f per second)",
        name.c_str(), s.frames, s.median * 1000.0, s.p99 * 1000.0, s.worst * 1000.0, s.mean * 1000.0,
        s.mean > 0.0 ? 1.0 / s.mean : 0.0);
    return line;
}

} // namespace engine
