/*
 * Reads a frame time or a range of them from text, then hands out one per call.
 */
#include "app/FrameTime.h"

#include "engine/Portable.h"

#include <charconv>
#include <cmath>

namespace quarrow {

namespace {

bool Positive(const std::string& text, float& out) {
    const char* end = text.data() + text.size();
    const auto [last, ec] = engine::FromChars(text.data(), end, out);
    // The number must use up the whole text, so "0.02x" is refused.
    return ec == std::errc() && last == end && std::isfinite(out) && out > 0.0f;
}

} // namespace

bool ParseFrameTime(const std::string& text, float& min, float& max) {
    const auto colon = text.find(':');
    if (colon == std::string::npos) {
        max = 0.0f;
        return Positive(text, min);
    }
    return Positive(text.substr(0, colon), min) && Positive(text.substr(colon + 1), max) && min <= max;
}

FrameTime::FrameTime(float min, float max, std::uint64_t seed) : min_(min), max_(max), random_(seed) {}

float FrameTime::Next() {
    // A single value was parsed with max 0, so it ends here and draws nothing from the generator.
    if (max_ <= min_) return min_;
    // From the generator's bits, not a library distribution: the same on every standard library.
    const double u = static_cast<double>(random_() >> 11) * 0x1.0p-53;
    // The top 53 bits give u in [0, 1), but the cast to float can round up to 1.
    return min_ + static_cast<float>(u) * (max_ - min_);
}

} // namespace quarrow
