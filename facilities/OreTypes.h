#pragma once

namespace Vantrel::Quarrow {

// Registers the ore piece components and the ore kinds, so that data files can name them.
void RegisterOreTypes();

} // namespace Vantrel::Quarrow
