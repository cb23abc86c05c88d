#include "engine/render/LabelLayout.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace engine {
namespace {

// Each move clears one box; a long column of labels needs one move per label in it.
constexpr int kMaxMoves = 24;

// Each pixel away from where a label was drawn the frame before costs this much more than a pixel away
// from its point: a label changes side only when the other side is clearly nearer. Under one, so that a
// label goes back onto its point once that is clear again.
constexpr float kStickiness = 0.9f;

LabelBox Moved(const LabelBox& box, glm::vec2 by) {
    return {box.min + by, box.max + by};
}

// The shift that brings a box inside [margin, screen - margin] where it fits, or centres it where it does
// not.
float IntoRange(float lo, float hi, float limit, float margin) {
    const float size = hi - lo;
    if (size + 2.0f * margin > limit) return limit * 0.5f - (lo + hi) * 0.5f;
    if (lo < margin) return margin - lo;
    // With a limit of 120 and a margin of 4, a box from 100 to 130 shifts by 116 - 130 = -14 and
    // ends at 116.
    if (hi > limit - margin) return limit - margin - hi;
    return 0.0f;
}

} // namespace

bool Overlaps(const LabelBox& a, const LabelBox& b, float gap) {
    return Overlaps(a, b, glm::vec2(gap));
}

bool Overlaps(const LabelBox& a, const LabelBox& b, glm::vec2 gap) {
    return a.min.x < b.max.x + gap.x && b.min.x < a.max.x + gap.x && a.min.y < b.max.y + gap.y &&
           b.min.y < a.max.y + gap.y;
}

namespace {

// Slides each label down clear of every label above it, taking them from the highest key to the lowest.
std::vector<float> Spread(std::vector<LabelBox>& boxes, glm::vec2 gap, const std::vector<float>& keys) {
    std::vector<std::size_t> order(boxes.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&keys](std::size_t a, std::size_t b) { return keys[a] > keys[b]; });
    std::vector<float> shifts(boxes.size(), 0.0f);
    for (std::size_t k = 1; k < order.size(); ++k) {
        LabelBox& box = boxes[order[k]];
        for (int move = 0; move < kMaxMoves; ++move) {
            const LabelBox* hit = nullptr;
            for (std::size_t j = 0; j < k && !hit; ++j)
                if (Overlaps(box, boxes[order[j]], gap)) hit = &boxes[order[j]];
            if (!hit) break;
            const float shift = hit->min.y - gap.y - box.max.y;
            box.min.y += shift;
            box.max.y += shift;
            shifts[order[k]] += shift;
        }
    }
    return shifts;
}

glm::vec2 Centre(const LabelBox& box) {
    return (box.min + box.max) * 0.5f;
}

} // namespace

std::vector<float> SpreadLabels(std::vector<LabelBox>& boxes, float gap) {
    std::vector<float> keys(boxes.size());
    for (std::size_t i = 0; i < boxes.size(); ++i)
        keys[i] = Centre(boxes[i]).y;
    return Spread(boxes, glm::vec2(gap), keys);
}

std::vector<std::size_t> PlacingOrder(const std::vector<LabelRank>& ranks) {
    std::vector<std::size_t> order(ranks.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(), [&ranks](std::size_t a, std::size_t b) {
        const LabelRank& x = ranks[a];
        const LabelRank& y = ranks[b];
        if (x.priority != y.priority) return x.priority > y.priority;
        return x.emphasis != y.emphasis ? x.emphasis > y.emphasis : x.depth < y.depth;
    });
    return order;
}

std::vector<bool> PlaceLabels(std::vector<LabelBox>& boxes, const LabelRoom& room,
                              const std::vector<LabelHistory>& last) {
    const auto history = [&last](std::size_t i) -> const LabelHistory* {
        return i < last.size() && last[i].known ? &last[i] : nullptr;
    };
    const std::vector<LabelBox> wanted = boxes;
    for (LabelBox& box : boxes) {
        const glm::vec2 in(IntoRange(box.min.x, box.max.x, room.screen.x, room.margin),
                           IntoRange(box.min.y, box.max.y, room.screen.y, room.margin));
        box = Moved(box, in);
    }
    const glm::vec2 labelGap(room.sideGap, room.gap);
    // Ordered by where they were drawn last, labels that pass each other in height keep their order.
    std::vector<float> keys(boxes.size());
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        const LabelHistory* h = history(i);
        keys[i] = h ? Centre(wanted[i]).y + h->shift.y : Centre(boxes[i]).y;
    }
    Spread(boxes, labelGap, keys);

    std::vector<bool> shown(boxes.size(), false);
    std::vector<LabelBox> taken = room.keepOut;
    std::vector<glm::vec2> gaps(taken.size(), glm::vec2(room.gap));
    const auto inside = [&room](const LabelBox& b) {
        return b.min.x >= room.margin - 0.5f && b.min.y >= room.margin - 0.5f &&
               b.max.x <= room.screen.x - room.margin + 0.5f && b.max.y <= room.screen.y - room.margin + 0.5f;
    };
    const auto clear = [&](const LabelBox& b) {
        for (std::size_t i = 0; i < taken.size(); ++i)
            if (Overlaps(b, taken[i], gaps[i])) return false;
        return inside(b);
    };
    struct Candidate {
        float cost;
        LabelBox box;
    };
    std::vector<Candidate> candidates;
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        const LabelHistory* h = history(i);
        // Measured from where the label wanted to be, so that spreading does not use up its reach.
        const glm::vec2 wantedCentre = Centre(wanted[i]);
        candidates.clear();
        const auto consider = [&](const LabelBox& b) {
            const glm::vec2 d = Centre(b) - wantedCentre;
            const float away = glm::length(d);
            if (away > room.maxMove) return;
            candidates.push_back({h ? away + kStickiness * glm::length(d - h->shift) : away, b});
        };
        // Every place that touches an edge of something in the way, straight up, down or sideways, from
        // where the spreading left the label and from where it was drawn last.
        const auto around = [&](const LabelBox& from) {
            consider(from);
            for (std::size_t t = 0; t < taken.size(); ++t) {
                const LabelBox& o = taken[t];
                const glm::vec2 g = gaps[t] + 0.01f;
                consider(Moved(from, {0.0f, o.min.y - g.y - from.max.y}));
                consider(Moved(from, {0.0f, o.max.y + g.y - from.min.y}));
                consider(Moved(from, {o.min.x - g.x - from.max.x, 0.0f}));
                consider(Moved(from, {o.max.x + g.x - from.min.x, 0.0f}));
            }
        };
        around(boxes[i]);
        if (h) around(Moved(wanted[i], h->shift));
        std::stable_sort(candidates.begin(), candidates.end(),
                         [](const Candidate& a, const Candidate& b) { return a.cost < b.cost; });
        for (const Candidate& c : candidates) {
            if (!clear(c.box)) continue;
            boxes[i] = c.box;
            shown[i] = true;
            taken.push_back(c.box);
            gaps.push_back(labelGap);
            break;
        }
    }
    return shown;
}

} // namespace engine
