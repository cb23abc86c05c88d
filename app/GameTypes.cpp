/*
 * One call runs the registration functions of the separate areas in a fixed order, from the core
 * types to the runner's; a new area needs its header and its call added here.
 */
#include "app/GameTypes.h"

#include "core/CoreTypes.h"
#include "facilities/OreFlowTypes.h"
#include "facilities/OreTypes.h"
#include "facilities/TaskTypes.h"
#include "facilities/UpgradePanelTypes.h"
#include "level/LevelTypes.h"
#include "navigation/NavigationTypes.h"
#include "player/PlayerTypes.h"
#include "presentation/PresentationTypes.h"
#include "runner/RunnerTypes.h"

namespace Vantrel::Quarrow {

void RegisterGameTypes() {
    RegisterCoreTypes();
    RegisterLevelTypes();
    RegisterNavigationTypes();
    RegisterOreTypes();
    RegisterTaskTypes();
    RegisterOreFlowTypes();
    RegisterUpgradePanelTypes();
    RegisterPlayerTypes();
    RegisterPresentationTypes();
    RegisterRunnerTypes();
}

} // namespace Vantrel::Quarrow
