/*
 * Enters the facility component types in the engine's type registry, each under the name that data
 * files use for it. A type derived from another registered one passes its base as the second
 * argument and follows it in the list.
 */
#include "facilities/TaskTypes.h"

#include "engine/Reflection.h"
#include "facilities/CapacitySign.h"
#include "facilities/FillAmountScale.h"
#include "facilities/SchoolBehaviour.h"
#include "facilities/SoldOutLook.h"
#include "facilities/SpawnBehaviour.h"
#include "facilities/SpawnUpgrade.h"
#include "facilities/TaskActivate.h"
#include "facilities/TaskBehaviour.h"
#include "facilities/TaskUpgrade.h"
#include "facilities/WorkerCollect.h"
#include "facilities/WorkerFire.h"

namespace Vantrel::Quarrow {

void RegisterTaskTypes() {
    // The strings are what data refers to, so a renamed class has to keep its string or existing
    // data no longer finds it.
    engine::TypeRegistry::Register<TaskUpgrade>("TaskUpgrade");
    engine::TypeRegistry::Register<TaskActivate, TaskUpgrade>("TaskActivate");
    engine::TypeRegistry::Register<FillAmountScale>("FillAmountScale");
    engine::TypeRegistry::Register<SoldOutLook>("SoldOutLook");
    engine::TypeRegistry::Register<TaskBehaviour>("TaskBehaviour");
    // The school's own Reflect lists just its four added fields; the base argument ties it to
    // TaskBehaviour.
    engine::TypeRegistry::Register<SchoolBehaviour, TaskBehaviour>("SchoolBehaviour");
    engine::TypeRegistry::Register<WorkerCollect>("WorkerCollect");
    engine::TypeRegistry::Register<WorkerFire>("WorkerFire");
    engine::TypeRegistry::Register<CapacitySign>("CapacitySign");
    engine::TypeRegistry::Register<SpawnBehaviour>("SpawnBehaviour");
    engine::TypeRegistry::Register<SpawnUpgrade>("SpawnUpgrade");
}

} // namespace Vantrel::Quarrow
