/*
 * Enters five component classes in the type registry under fixed names; the mine alone is given a
 * base class.
 */
#include "facilities/OreFlowTypes.h"

#include "engine/Reflection.h"
#include "facilities/ConveyorBelt.h"
#include "facilities/MineBehaviour.h"
#include "facilities/OreCollect.h"
#include "facilities/RefineryBehaviour.h"
#include "facilities/SellBehaviour.h"
#include "facilities/TaskBehaviour.h"

namespace Vantrel::Quarrow {

void RegisterOreFlowTypes() {
    engine::TypeRegistry::Register<OreCollect>("OreCollect");
    // The leading :: points to the global namespace, where this class is declared, unlike the
    // others here.
    engine::TypeRegistry::Register<::MineBehaviour, TaskBehaviour>("MineBehaviour");
    engine::TypeRegistry::Register<ConveyorBelt>("ConveyorBelt");
    engine::TypeRegistry::Register<RefineryBehaviour>("RefineryBehaviour");
    engine::TypeRegistry::Register<SellBehaviour>("SellBehaviour");
}

} // namespace Vantrel::Quarrow
