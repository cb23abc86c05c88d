#pragma once

#include <string_view>

namespace Vantrel::Quarrow {

// Kinds of ore piece. The numbering is binding: raw ore is 0 to 2, its refined form is raw + 3, and gems
// are everything above 5.
enum class OreType {
    Stone = 0,
    Iron = 1,
    Gold = 2,
    StoneRef = 3,
    IronRef = 4,
    GoldRef = 5,
    Diamond = 6,
    Sapphire = 7,
    Ruby = 8,
    Emerald = 9,
    Aquamarine = 10,
};

inline constexpr int OreTypeCount = 11;

// The enumerator's name, as data files and saved keys write it.
constexpr std::string_view OreTypeName(OreType type) {
    switch (type) {
    case OreType::Stone:
        return "Stone";
    case OreType::Iron:
        return "Iron";
    case OreType::Gold:
        return "Gold";
    case OreType::StoneRef:
        return "StoneRef";
    case OreType::IronRef:
        return "IronRef";
    case OreType::GoldRef:
        return "GoldRef";
    case OreType::Diamond:
        return "Diamond";
    case OreType::Sapphire:
        return "Sapphire";
    case OreType::Ruby:
        return "Ruby";
    case OreType::Emerald:
        return "Emerald";
    case OreType::Aquamarine:
        return "Aquamarine";
    }
    return "";
}

// The kind's letter in saved strings of pieces: 'A' for the first kind, and so on.
constexpr char OreCharacter(OreType type) {
    return static_cast<char>('A' + static_cast<int>(type));
}

} // namespace Vantrel::Quarrow
