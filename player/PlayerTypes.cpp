/*
 * Enters the four player components in the engine's type registry, each under a plain string name
 * without its namespace. The input controller is the one that comes from Kestrum.
 */
#include "player/PlayerTypes.h"

#include "engine/Reflection.h"
#include "player/CrowdBehaviour.h"
#include "player/InputController.h"
#include "player/PlayerBehaviour.h"
#include "player/PlayerController.h"

namespace Vantrel::Quarrow {

void RegisterPlayerTypes() {
    engine::TypeRegistry::Register<Kestrum::InputController>("InputController");
    engine::TypeRegistry::Register<PlayerController>("PlayerController");
    engine::TypeRegistry::Register<PlayerBehaviour>("PlayerBehaviour");
    engine::TypeRegistry::Register<CrowdBehaviour>("CrowdBehaviour");
}

} // namespace Vantrel::Quarrow
