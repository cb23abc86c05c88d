/*
 * Sets a wagon's speeds on waking; without a tuning record they stay unchanged.
 */
#include "navigation/Wagon.h"

#include "navigation/TuningRecord.h"

namespace Vantrel::Quarrow {

void Wagon::Awake() {
    if (const GameConfig* config = TuningRecord()) {
        MoveSpeed = config->WagonMoveSpeed;
        TurnSpeed = config->WorkerWaypointTurnSpeed;
    }
}

} // namespace Vantrel::Quarrow
