#pragma once

namespace Vantrel::Quarrow {

// Registers the level folder's components with the engine.
void RegisterLevelTypes();

} // namespace Vantrel::Quarrow
