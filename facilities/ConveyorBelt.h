#pragma once

#include "engine/Component.h"

namespace Vantrel::Quarrow {

// Marks a refinery's belt object; pieces on the belt are its children. Its look is level data.
class ConveyorBelt : public engine::Component {};

} // namespace Vantrel::Quarrow
