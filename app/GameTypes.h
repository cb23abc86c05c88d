#pragma once

namespace Vantrel::Quarrow {

// Registers every game component, asset and enumeration with the engine, so that data files can name them.
void RegisterGameTypes();

} // namespace Vantrel::Quarrow
