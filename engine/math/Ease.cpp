/*
 * Turns progress from 0 to 1 into an eased value, and converts curves to and from their names.
 * Evaluate clamps the progress and picks a formula; the curves run from 0 to 1, but the back and
 * elastic ones leave that range on the way. Both name look-ups search the same table.
 */
#include "engine/math/Ease.h"

#include <array>
#include <cmath>
#include <utility>

#include "engine/math/Math.h"

namespace engine {

namespace {

constexpr float kBackOvershoot = 1.70158f;

// Keep the size equal to the number of entries: a spare slot would hold an empty name, which
// EaseFromName would match for an empty string.
constexpr std::array<std::pair<Ease, std::string_view>, 16> kNames{{
    {Ease::Linear, "Linear"},
    {Ease::InQuad, "InQuad"},
    {Ease::OutQuad, "OutQuad"},
    {Ease::InOutQuad, "InOutQuad"},
    {Ease::InSine, "InSine"},
    {Ease::OutSine, "OutSine"},
    {Ease::InOutSine, "InOutSine"},
    {Ease::InCubic, "InCubic"},
    {Ease::OutCubic, "OutCubic"},
    {Ease::InOutCubic, "InOutCubic"},
    {Ease::OutBack, "OutBack"},
    {Ease::InBack, "InBack"},
    {Ease::OutBounce, "OutBounce"},
    {Ease::InBounce, "InBounce"},
    {Ease::InOutBounce, "InOutBounce"},
    {Ease::OutElastic, "OutElastic"},
}};

// Four arcs of one parabola, each shifted to its lowest point and raised. At t = 0.5 the second
// arc applies: 0.5 - 1.5 / 2.75 is about -0.045, which gives 0.0156 + 0.75 = 0.7656.
float OutBounce(float t) {
    constexpr float n = 7.5625f;
    constexpr float d = 2.75f;
    if (t < 1.0f / d) return n * t * t;
    if (t < 2.0f / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

float Cube(float v) {
    return v * v * v;
}

// Folds only the letters A to Z, whatever the locale.
bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) {
            return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
        };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

} // namespace

float Evaluate(Ease ease, float t) {
    t = Clamp01(t);
    switch (ease) {
    case Ease::Linear:
        return t;
    case Ease::InQuad:
        return t * t;
    case Ease::OutQuad:
        return 1.0f - (1.0f - t) * (1.0f - t);
    case Ease::InOutQuad:
        return t < 0.5f ? 2.0f * t * t : 1.0f - 2.0f * (1.0f - t) * (1.0f - t);
    case Ease::InSine:
        return 1.0f - std::cos(t * kPi * 0.5f);
    case Ease::OutSine:
        return std::sin(t * kPi * 0.5f);
    case Ease::InOutSine:
        return 0.5f * (1.0f - std::cos(kPi * t));
    case Ease::InCubic:
        return Cube(t);
    case Ease::OutCubic:
        return 1.0f - Cube(1.0f - t);
    case Ease::InOutCubic:
        return t < 0.5f ? 4.0f * Cube(t) : 1.0f - 4.0f * Cube(1.0f - t);
    case Ease::OutBack:
        return 1.0f + (kBackOvershoot + 1.0f) * Cube(t - 1.0f) + kBackOvershoot * (t - 1.0f) * (t - 1.0f);
    case Ease::InBack:
        return (kBackOvershoot + 1.0f) * Cube(t) - kBackOvershoot * t * t;
    case Ease::OutBounce:
        return OutBounce(t);
    case Ease::InBounce:
        return 1.0f - OutBounce(1.0f - t);
    // Each half is a bounce squeezed into half the range; both formulas give 0.5 at t = 0.5, so
    // they join without a jump.
    case Ease::InOutBounce:
        return t < 0.5f ? 0.5f * (1.0f - OutBounce(1.0f - 2.0f * t))
                        : 0.5f * (1.0f + OutBounce(2.0f * t - 1.0f));
    case Ease::OutElastic:
        // Period 0.3 with amplitude 1; the ends are exact so a finished animation lands on its target.
        if (t == 0.0f || t == 1.0f) return t;
        return std::exp2(-10.0f * t) * std::sin((10.0f * t - 0.75f) * (2.0f * kPi / 3.0f)) + 1.0f;
    }
    // A value without a case above acts as linear.
    return t;
}

// An unknown name gives the default curve, so only ok tells it from a real match; ok may be null.
Ease EaseFromName(std::string_view name, bool* ok) {
    for (const auto& [ease, text] : kNames) {
        if (EqualsIgnoreCase(name, text)) {
            if (ok) *ok = true;
            return ease;
        }
    }
    if (ok) *ok = false;
    return kDefaultEase;
}

std::string_view EaseName(Ease ease) {
    for (const auto& [value, text] : kNames) {
        if (value == ease) return text;
    }
    return {};
}

} // namespace engine
