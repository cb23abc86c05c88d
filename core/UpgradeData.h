#pragma once

#include "core/TaskCostData.h"
#include "engine/Asset.h"
#include "engine/Reflection.h"

#include <vector>

namespace Vantrel::Quarrow {

// Cost tables for spawners and facilities. Read by nothing: the prices in force live on the components.
class UpgradeData : public engine::Asset {
public:
    static constexpr const char* TypeName = "UpgradeData";
    static constexpr const char* MenuName = "Data/UpgradeData";

    std::vector<int> SpawnLevelCosts;
    std::vector<engine::Ref<TaskCostData>> TaskCosts;

    static void Reflect(engine::TypeBuilder<UpgradeData>& t) {
        t.Field("SpawnLevelCosts", &UpgradeData::SpawnLevelCosts).Field("TaskCosts", &UpgradeData::TaskCosts);
    }
};

} // namespace Vantrel::Quarrow
