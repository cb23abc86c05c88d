/*
 * Compares two sorted pair lists to produce the step's events. With (1, 5) and (2, 5) before and
 * (2, 5) and (3, 5) now, it reports Enter (3, 5), Stay (2, 5) and Exit (1, 5).
 */
#include "engine/physics/TriggerTracker.h"

#include <algorithm>
#include <iterator>

namespace engine {

namespace {

void Append(std::vector<TriggerEvent>& events, TriggerEvent::Kind kind,
            const std::vector<TriggerTracker::Pair>& pairs) {
    for (const auto& [a, b] : pairs)
        events.push_back({kind, a, b});
}

} // namespace

void TriggerTracker::Update(std::vector<Pair> overlaps) {
    std::vector<Pair> entered;
    std::vector<Pair> stayed;
    std::vector<Pair> exited;
    std::set_difference(overlaps.begin(), overlaps.end(), current_.begin(), current_.end(),
                        std::back_inserter(entered));
    std::set_intersection(overlaps.begin(), overlaps.end(), current_.begin(), current_.end(),
                          std::back_inserter(stayed));
    std::set_difference(current_.begin(), current_.end(), overlaps.begin(), overlaps.end(),
                        std::back_inserter(exited));
    events_.clear();
    Append(events_, TriggerEvent::Kind::Enter, entered);
    Append(events_, TriggerEvent::Kind::Stay, stayed);
    Append(events_, TriggerEvent::Kind::Exit, exited);
    // Replaced last, since all three set operations above read the previous step's pairs.
    current_ = std::move(overlaps);
}

} // namespace engine
