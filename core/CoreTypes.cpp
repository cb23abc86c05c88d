#include "core/CoreTypes.h"

#include "core/Fbinit.h"
#include "core/GameConfig.h"
#include "core/GameManager.h"
#include "core/LoadNextScene.h"
#include "core/OreType.h"
#include "core/TaskCostData.h"
#include "core/UpgradeData.h"
#include "engine/Reflection.h"

#include <string>
#include <utility>
#include <vector>

namespace Vantrel::Quarrow {

void RegisterCoreTypes() {
    std::vector<std::pair<std::string, int>> oreNames;
    for (int i = 0; i < OreTypeCount; ++i)
        oreNames.emplace_back(OreTypeName(static_cast<OreType>(i)), i);
    engine::EnumRegistry::Register<OreType>(std::move(oreNames));

    engine::TypeRegistry::Register<GameConfig>(GameConfig::TypeName);
    engine::TypeRegistry::Register<TaskCostData>(TaskCostData::TypeName);
    engine::TypeRegistry::Register<UpgradeData>(UpgradeData::TypeName);
    engine::TypeRegistry::Register<Kestrum::GameManager>("GameManager");
    engine::TypeRegistry::Register<LoadNextScene>("LoadNextScene");
    engine::TypeRegistry::Register<Fbinit>("Fbinit");
}

} // namespace Vantrel::Quarrow
