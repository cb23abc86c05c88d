#pragma once

// Easing curves for animations: Robert Penner's equations on a normalised time.

#include <string_view>

namespace engine {

enum class Ease {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InSine,
    OutSine,
    InOutSine,
    InCubic,
    OutCubic,
    InOutCubic,
    OutBack,
    InBack,
    OutBounce,
    InBounce,
    InOutBounce,
    OutElastic,
};

// The animations' ease when none is given.
inline constexpr Ease kDefaultEase = Ease::OutQuad;

// Progress at time t; t is clamped to [0, 1]. Every curve starts at 0 and ends at 1; back and elastic
// overshoot in between.
float Evaluate(Ease ease, float t);

// Names as in data files: the enumerator's name ("OutBounce"), matched without regard to case.
// An unknown name gives kDefaultEase and sets *ok to false (ok may be null).
Ease EaseFromName(std::string_view name, bool* ok = nullptr);
std::string_view EaseName(Ease ease);

} // namespace engine
