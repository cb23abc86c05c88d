#pragma once

namespace Vantrel::Quarrow {

// Registers the presentation folder's components with the engine.
void RegisterPresentationTypes();

} // namespace Vantrel::Quarrow
