/*
 * Fetches the tuning record through the current game manager, or null without one.
 */
#include "navigation/TuningRecord.h"

#include "core/GameManager.h"

namespace Vantrel::Quarrow {

const GameConfig* TuningRecord() {
    const Kestrum::GameManager* manager = Kestrum::GameManager::Instance();
    return manager ? &manager->Config() : nullptr;
}

} // namespace Vantrel::Quarrow
