#pragma once

#include "navigation/Waypoint.h"

namespace Vantrel::Quarrow {

// A waypoint that any number of agents may hold at once: it never reports itself taken.
class OverlapWaypoint : public Waypoint {
public:
    bool Occupied() const override { return false; }
    Waypoint* Occupy() override { return this; }
    Waypoint* Free() override { return this; }
};

} // namespace Vantrel::Quarrow
