#pragma once

namespace Vantrel::Quarrow {

// Registers the waypoints, agents, workers and wagons and their enumerations, so that data files can name
// them.
void RegisterNavigationTypes();

} // namespace Vantrel::Quarrow
