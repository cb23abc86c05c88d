#pragma once

#include <cstdint>

namespace Vantrel::Quarrow {

// A worker's grade. A miner's grade - 1 indexes its pickaxe, its hand ore and its body material.
enum class WorkerState : std::int32_t {
    Rookie = 0,
    StoneMiner = 1,
    IronMiner = 2,
    GoldMiner = 3,
};

} // namespace Vantrel::Quarrow
