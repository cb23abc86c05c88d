#pragma once

#include "engine/Portable.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

// A stored setting keeps the type it was written with; reading it as another type gives the default.
using SettingValue = std::variant<int, float, std::string>;

// The name of the value's type as the store file spells it.
inline std::string_view SettingTypeName(const SettingValue& value) {
    static constexpr std::string_view names[] = {"int", "float", "string"};
    return names[value.index()];
}

// Floats compare by bits, so that writing the same NaN again is no change and 0 and -0 are told apart.
inline bool SameSetting(const SettingValue& a, const SettingValue& b) {
    if (a.index() != b.index()) return false;
    if (const float* fa = std::get_if<float>(&a)) return SameBits(*fa, std::get<float>(b));
    return a == b;
}

} // namespace engine
