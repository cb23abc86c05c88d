#pragma once

#include "engine/physics/TriggerEvent.h"

#include <utility>
#include <vector>

namespace engine {

// Turns each step's set of overlapping pairs into Enter, Stay and Exit events by comparing it with the
// previous step's set. Events come as all Enters, then Stays, then Exits, each group in pair order.
class TriggerTracker {
public:
    using Pair = std::pair<ShapeId, ShapeId>; // (a, b) as in TriggerEvent

    // `overlaps` must be sorted and free of duplicates.
    void Update(std::vector<Pair> overlaps);
    const std::vector<TriggerEvent>& Events() const { return events_; }

private:
    std::vector<Pair> current_;
    std::vector<TriggerEvent> events_;
};

} // namespace engine
