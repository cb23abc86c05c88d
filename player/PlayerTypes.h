#pragma once

namespace Vantrel::Quarrow {

// Registers the player folder's components with the engine.
void RegisterPlayerTypes();

} // namespace Vantrel::Quarrow
