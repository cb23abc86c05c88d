#pragma once

#include <cctype>
#include <string>

namespace Vantrel::Quarrow {

// An object's name as a sentence says it: "Iron Mine" -> "iron mine", "Refinery 2" -> "refinery".
inline std::string SpokenName(std::string name) {
    while (!name.empty() && (std::isdigit(static_cast<unsigned char>(name.back())) || name.back() == ' '))
        name.pop_back();
    for (char& c : name)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return name;
}

} // namespace Vantrel::Quarrow
