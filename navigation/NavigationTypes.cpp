/*
 * Registers the navigation enumerations and components with the engine's registries, each under a
 * fixed text name. Data files refer to these names, so renaming one here breaks the files that use
 * it.
 */
#include "navigation/NavigationTypes.h"

#include "engine/Reflection.h"
#include "navigation/Agent.h"
#include "navigation/LoopedPath.h"
#include "navigation/OverlapWaypoint.h"
#include "navigation/SlotWaypoint.h"
#include "navigation/Wagon.h"
#include "navigation/Waypoint.h"
#include "navigation/WaypointManager.h"
#include "navigation/WaypointType.h"
#include "navigation/Worker.h"
#include "navigation/WorkerState.h"

namespace Vantrel::Quarrow {

void RegisterNavigationTypes() {
    // Each name is paired with its number by hand, so a change to the enumeration has to be
    // repeated here.
    engine::EnumRegistry::Register<WaypointType>({{"Move", 0},
                                                  {"Sit", 1},
                                                  {"Upgrade", 2},
                                                  {"Exit", 3},
                                                  {"Mine", 4},
                                                  {"Deposit", 5},
                                                  {"Carry", 6},
                                                  {"InnerMine", 7}});
    engine::EnumRegistry::Register<WorkerState>(
        {{"Rookie", 0}, {"StoneMiner", 1}, {"IronMiner", 2}, {"GoldMiner", 3}});

    engine::TypeRegistry::Register<Waypoint>("Waypoint");
    // The second type argument names the base class. SlotWaypoint's own Reflect lists only _slots;
    // the type and wait duration fields are listed by Waypoint.
    engine::TypeRegistry::Register<SlotWaypoint, Waypoint>("SlotWaypoint");
    engine::TypeRegistry::Register<OverlapWaypoint, Waypoint>("OverlapWaypoint");
    engine::TypeRegistry::Register<WaypointManager>("WaypointManager");
    engine::TypeRegistry::Register<Agent>("Agent");
    engine::TypeRegistry::Register<Worker, Agent>("Worker");
    engine::TypeRegistry::Register<Wagon, Agent>("Wagon");
    engine::TypeRegistry::Register<LoopedPath>("LoopedPath");
}

} // namespace Vantrel::Quarrow
