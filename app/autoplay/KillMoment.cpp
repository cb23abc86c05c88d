/*
 * Turns the text of a moment into a wait in seconds, with or without a tutorial stage to wait for
 * first, and tells frame by frame whether that wait is over.
 */
#include "app/autoplay/KillMoment.h"

#include "engine/Portable.h"

#include <charconv>
#include <cmath>
#include <string_view>

namespace quarrow {
namespace {

std::optional<double> Seconds(std::string_view text) {
    double value = 0.0;
    const auto [end, ec] = engine::FromChars(text.data(), text.data() + text.size(), value);
    // Text left over after the number is refused, so "12x" gives nothing, and so do infinity and
    // NaN.
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value) || value < 0.0)
        return std::nullopt;
    return value;
}

} // namespace

std::optional<KillMoment> KillMoment::Parse(const std::string& text) {
    KillMoment m;
    std::string_view rest = text;
    if (rest.rfind("stage:", 0) == 0) {
        rest.remove_prefix(6);
        const auto plus = rest.find('+');
        if (plus == std::string_view::npos) return std::nullopt;
        int stage = -1;
        const auto [end, ec] = std::from_chars(rest.data(), rest.data() + plus, stage);
        if (ec != std::errc() || end != rest.data() + plus || stage < 0) return std::nullopt;
        m.stage_ = stage;
        rest.remove_prefix(plus + 1);
    }
    const auto seconds = Seconds(rest);
    if (!seconds) return std::nullopt;
    m.seconds_ = *seconds;
    return m;
}

bool KillMoment::Due(double now, int stage) {
    if (stage_ < 0) return now >= seconds_;
    // The first frame at or past the stage fixes the start: "stage:3+5" first seen at 40.0 s is
    // due from 45.0 s on, even if the stage later drops.
    if (stageSeen_ < 0.0 && stage >= stage_) stageSeen_ = now;
    return stageSeen_ >= 0.0 && now >= stageSeen_ + seconds_;
}

} // namespace quarrow
