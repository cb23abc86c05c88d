#pragma once

#include "engine/Asset.h"
#include "engine/Reflection.h"

#include <vector>

namespace Vantrel::Quarrow {

// The cost per level of one facility. Read by nothing: the prices in force live on the components.
// An asset of its own, so that a data file can fill it (reflected fields are plain values or references).
class TaskCostData : public engine::Asset {
public:
    static constexpr const char* TypeName = "TaskCostData";

    std::vector<int> Costs;

    static void Reflect(engine::TypeBuilder<TaskCostData>& t) { t.Field("Costs", &TaskCostData::Costs); }
};

} // namespace Vantrel::Quarrow
