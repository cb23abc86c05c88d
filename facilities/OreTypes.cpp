/*
 * Registers the ore kinds by name and number, then Ore, and then SpinOre with Ore as its base.
 */
#include "facilities/OreTypes.h"

#include "engine/Reflection.h"
#include "core/Ore.h"
#include "facilities/SpinOre.h"

namespace Vantrel::Quarrow {

void RegisterOreTypes() {
    // The raw kinds 0 to 2 and the refined kinds 3 to 5 keep the same order, so Iron at 1 and
    // IronRef at 4 differ by the three that the refinery adds.
    engine::EnumRegistry::Register<OreType>({{"Stone", 0},
                                             {"Iron", 1},
                                             {"Gold", 2},
                                             {"StoneRef", 3},
                                             {"IronRef", 4},
                                             {"GoldRef", 5},
                                             {"Diamond", 6},
                                             {"Sapphire", 7},
                                             {"Ruby", 8},
                                             {"Emerald", 9},
                                             {"Aquamarine", 10}});
    engine::TypeRegistry::Register<Ore>("Ore");
    engine::TypeRegistry::Register<SpinOre, Ore>("SpinOre");
}

} // namespace Vantrel::Quarrow
