#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <utility>
#include <vector>

namespace Vantrel::Quarrow {

// The bookkeeping of one shortest-path search over grid cells at a time: the cost of reaching each cell,
// the cell it was reached from, and the open list, lowest first. Kept from one search to the next, so that
// a search allocates nothing and clears nothing: a cell counts as reached only when stamped by the
// current search.
class GridSearch {
public:
    using Entry = std::pair<float, int>; // estimate through the cell, cell index

    // Starts a search over cells 0 .. cells-1, none of them reached.
    void Begin(std::size_t cells) {
        if (stamp_.size() < cells) {
            stamp_.resize(cells, 0);
            cost_.resize(cells);
            from_.resize(cells);
        }
        if (++search_ == 0) {
            std::fill(stamp_.begin(), stamp_.end(), 0);
            search_ = 1;
        }
        open_.clear();
    }

    // The cost of reaching a cell; the largest float while it is not reached.
    float Cost(std::size_t cell) const {
        return stamp_[cell] == search_ ? cost_[cell] : std::numeric_limits<float>::max();
    }
    // The cell it was reached from; -1 for the start.
    int From(std::size_t cell) const { return stamp_[cell] == search_ ? from_[cell] : -1; }
    void Reach(std::size_t cell, float cost, int from) {
        stamp_[cell] = search_;
        cost_[cell] = cost;
        from_[cell] = from;
    }

    // The open list, in the order of a priority queue of the same entries with std::greater.
    bool Empty() const { return open_.empty(); }
    void Push(float estimate, int cell) {
        open_.emplace_back(estimate, cell);
        std::push_heap(open_.begin(), open_.end(), std::greater<>());
    }
    Entry Pop() {
        std::pop_heap(open_.begin(), open_.end(), std::greater<>());
        const Entry top = open_.back();
        open_.pop_back();
        return top;
    }

private:
    std::vector<std::uint32_t> stamp_;
    std::vector<float> cost_;
    std::vector<int> from_;
    std::vector<Entry> open_;
    std::uint32_t search_ = 0;
};

} // namespace Vantrel::Quarrow
