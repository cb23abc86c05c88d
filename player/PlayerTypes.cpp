#include "player/PlayerTypes.h"

#include "engine/Reflection.h"
#include "player/InputController.h"

namespace Vantrel::Quarrow {

void RegisterPlayerTypes() {
    engine::TypeRegistry::Register<Kestrum::InputController>("InputController");
}

} // namespace Vantrel::Quarrow
