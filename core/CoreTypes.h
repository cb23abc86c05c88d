#pragma once

namespace Vantrel::Quarrow {

// Registers the core folder's components, data assets and enumerations with the engine.
void RegisterCoreTypes();

} // namespace Vantrel::Quarrow
