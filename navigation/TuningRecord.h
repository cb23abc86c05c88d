#pragma once

#include "core/GameConfig.h"

namespace Vantrel::Quarrow {

// The game manager's tuning record, or null while the application quits.
const GameConfig* TuningRecord();

} // namespace Vantrel::Quarrow
