/*
 * Gathers the registration of the game's types into one call, running core, level, player and
 * presentation in that order.
 */
#include "core/GameTypes.h"

#include "core/CoreTypes.h"
#include "level/LevelTypes.h"
#include "player/PlayerTypes.h"
#include "presentation/PresentationTypes.h"

namespace Vantrel::Quarrow {

void RegisterGameTypes() {
    RegisterCoreTypes();
    RegisterLevelTypes();
    RegisterPlayerTypes();
    RegisterPresentationTypes();
}

} // namespace Vantrel::Quarrow
