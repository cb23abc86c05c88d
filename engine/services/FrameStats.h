#pragma once

#include <string>
#include <vector>

namespace engine {

// Frame times of a run, summed up at its end: how smooth the game was.
class FrameStats {
public:
    struct Summary {
        std::size_t frames = 0;
        double median = 0.0; // seconds
        double p99 = 0.0;    // 99 in 100 frames took no longer
        double worst = 0.0;
        double mean = 0.0;
    };

    void Add(double seconds) { samples_.push_back(seconds); }
    std::size_t Count() const { return samples_.size(); }
    // Nearest-rank percentiles over the frames added so far; all zero without any.
    Summary Summarize() const;
    // "name: 1000 frames, median 4.10 ms, p99 7.30 ms, worst 9.00 ms, mean 4.20 ms (238 per second)"
    static std::string Format(const std::string& name, const Summary& s);

private:
    std::vector<double> samples_;
};

} // namespace engine
