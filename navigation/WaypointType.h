#pragma once

#include <cstdint>

namespace Vantrel::Quarrow {

// The role of a waypoint; facilities decide what an arrival at each role does.
enum class WaypointType : std::int32_t {
    Move = 0,
    Sit = 1,
    Upgrade = 2,
    Exit = 3,
    Mine = 4,
    Deposit = 5,
    Carry = 6,
    InnerMine = 7,
};

} // namespace Vantrel::Quarrow
