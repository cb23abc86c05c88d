#pragma once

namespace Vantrel::Quarrow {

// Registers the mine, the output area, the refinery with its belt and the sell point, so that data files
// can name them. Runs after the facility base is registered.
void RegisterOreFlowTypes();

} // namespace Vantrel::Quarrow
