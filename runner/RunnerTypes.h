#pragma once

namespace Vantrel::Quarrow {

// Registers the runner's components and its level content with the engine.
void RegisterRunnerTypes();

} // namespace Vantrel::Quarrow
