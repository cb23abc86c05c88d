#include "core/GameTypes.h"

namespace Vantrel::Quarrow {

void RegisterGameTypes() {}

} // namespace Vantrel::Quarrow
