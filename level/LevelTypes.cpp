/*
 * Enters LevelBehaviour in the engine's type registry under its own class name.
 */
#include "level/LevelTypes.h"

#include "engine/Reflection.h"
#include "level/LevelBehaviour.h"

namespace Vantrel::Quarrow {

void RegisterLevelTypes() {
    engine::TypeRegistry::Register<Kestrum::LevelBehaviour>("LevelBehaviour");
}

} // namespace Vantrel::Quarrow
