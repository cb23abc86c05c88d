/*
 * Adds the core folder's data assets and components to the engine's type registry, tying a string
 * name to each C++ class.
 */
#include "core/CoreTypes.h"

#include "core/Fbinit.h"
#include "core/GameConfig.h"
#include "core/GameManager.h"
#include "core/LoadNextScene.h"
#include "core/TaskCostData.h"
#include "core/UpgradeData.h"
#include "engine/Reflection.h"

namespace Vantrel::Quarrow {

void RegisterCoreTypes() {
    // The three assets take their name from the class's own TypeName constant.
    engine::TypeRegistry::Register<GameConfig>(GameConfig::TypeName);
    engine::TypeRegistry::Register<TaskCostData>(TaskCostData::TypeName);
    engine::TypeRegistry::Register<UpgradeData>(UpgradeData::TypeName);
    // Registered without its Kestrum namespace.
    engine::TypeRegistry::Register<Kestrum::GameManager>("GameManager");
    engine::TypeRegistry::Register<LoadNextScene>("LoadNextScene");
    engine::TypeRegistry::Register<Fbinit>("Fbinit");
}

} // namespace Vantrel::Quarrow
