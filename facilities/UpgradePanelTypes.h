#pragma once

namespace Vantrel::Quarrow {

// Registers the upgrade panel's components and the purchase kinds, so that data files can name them.
void RegisterUpgradePanelTypes();

} // namespace Vantrel::Quarrow
