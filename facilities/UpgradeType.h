#pragma once

namespace Vantrel::Quarrow {

// The two purchases an upgrade panel offers.
enum class UpgradeType {
    Level = 0,
    Speed = 1,
};

} // namespace Vantrel::Quarrow
