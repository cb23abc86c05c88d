/*
 * Overrides the pad's Invoke hook to raise Activate when somebody is listening.
 */
#include "facilities/TaskActivate.h"

namespace Vantrel::Quarrow {

void TaskActivate::Invoke() {
    if (Activate.HasListeners()) Activate.Raise();
}

} // namespace Vantrel::Quarrow
