#include "facilities/TaskTypes.h"

#include "engine/Reflection.h"
#include "facilities/TaskActivate.h"
#include "facilities/TaskBehaviour.h"
#include "facilities/TaskUpgrade.h"
#include "facilities/WorkerCollect.h"

namespace Vantrel::Quarrow {

void RegisterTaskTypes() {
    engine::TypeRegistry::Register<TaskUpgrade>("TaskUpgrade");
    engine::TypeRegistry::Register<TaskActivate, TaskUpgrade>("TaskActivate");
    engine::TypeRegistry::Register<TaskBehaviour>("TaskBehaviour");
    engine::TypeRegistry::Register<WorkerCollect>("WorkerCollect");
}

} // namespace Vantrel::Quarrow
