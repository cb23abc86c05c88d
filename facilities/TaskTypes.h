#pragma once

namespace Vantrel::Quarrow {

// Registers the facility base, the pads, the hand-over areas, the school and the spawner, so that data
// files can name them. Facilities derived from the base are registered after this.
void RegisterTaskTypes();

} // namespace Vantrel::Quarrow
