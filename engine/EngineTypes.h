#pragma once

namespace engine {

// Registers the engine's own components and enumerations, so that data files can name them.
void RegisterEngineTypes();

} // namespace engine
