#pragma once

#include <cstdint>
#include <random>
#include <string>

namespace quarrow {

// "S" or "MIN:MAX", both positive and MIN <= MAX; a single value gives max 0.
bool ParseFrameTime(const std::string& text, float& min, float& max);

// The frame times of a headless run: fixed, or drawn from a range by a generator of its own, so that the
// same seed gives the same frames and the game's own random numbers are not disturbed.
class FrameTime {
public:
    FrameTime(float min, float max, std::uint64_t seed);
    float Next();

private:
    float min_;
    float max_;
    std::mt19937_64 random_;
};

} // namespace quarrow
