/*
 * Arranges label boxes on the screen so that the shown ones keep clear of each other. PlaceLabels
 * first brings each box onto the screen and has SpreadLabels separate them vertically, then looks
 * for the shortest move that clears the kept-out boxes and the labels already placed. Both
 * functions change the caller's boxes in place and return results in the order of the input.
 */
#include "engine/render/LabelLayout.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace engine {
namespace {

// Each move clears one box; a long column of labels needs one move per label in it.
constexpr int kMaxMoves = 24;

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
    // The comparisons are strict, so boxes exactly `gap` apart do not overlap.
    return a.min.x < b.max.x + gap && b.min.x < a.max.x + gap && a.min.y < b.max.y + gap &&
           b.min.y < a.max.y + gap;
}

std::vector<float> SpreadLabels(std::vector<LabelBox>& boxes, float gap) {
    std::vector<std::size_t> order(boxes.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(), [&boxes](std::size_t a, std::size_t b) {
        // Min plus max is twice the centre, which sorts the same as the centre itself.
        return boxes[a].max.y + boxes[a].min.y > boxes[b].max.y + boxes[b].min.y;
    });
    std::vector<float> shifts(boxes.size(), 0.0f);
    for (std::size_t k = 1; k < order.size(); ++k) {
        LabelBox& box = boxes[order[k]];
        // A slide can land the box on another label placed before it, so the search starts over
        // after each move.
        for (int move = 0; move < kMaxMoves; ++move) {
            const LabelBox* hit = nullptr;
            for (std::size_t j = 0; j < k && !hit; ++j)
                if (Overlaps(box, boxes[order[j]], gap)) hit = &boxes[order[j]];
            if (!hit) break;
            // A hit whose bottom is at 100, a gap of 2 and a box top at 110 give -12, so the new
            // top is 98.
            const float shift = hit->min.y - gap - box.max.y;
            box.min.y += shift;
            box.max.y += shift;
            shifts[order[k]] += shift;
        }
    }
    return shifts;
}

std::vector<bool> PlaceLabels(std::vector<LabelBox>& boxes, const LabelRoom& room) {
    // Copied before the boxes are brought onto the screen, since the steps below overwrite them.
    std::vector<LabelBox> wanted = boxes;
    for (LabelBox& box : boxes) {
        const glm::vec2 in(IntoRange(box.min.x, box.max.x, room.screen.x, room.margin),
                           IntoRange(box.min.y, box.max.y, room.screen.y, room.margin));
        box = Moved(box, in);
    }
    SpreadLabels(boxes, room.gap);

    std::vector<bool> shown(boxes.size(), false);
    std::vector<LabelBox> taken = room.keepOut;
    // Runs parallel to `taken`: gaps[i] belongs to taken[i], so both must grow together.
    std::vector<float> gaps(taken.size(), room.gap);
    const auto inside = [&room](const LabelBox& b) {
        // The half pixel absorbs rounding, so a box shifted exactly to the margin still counts as
        // inside.
        return b.min.x >= room.margin - 0.5f && b.min.y >= room.margin - 0.5f &&
               b.max.x <= room.screen.x - room.margin + 0.5f && b.max.y <= room.screen.y - room.margin + 0.5f;
    };
    const auto clear = [&](const LabelBox& b) {
        for (std::size_t i = 0; i < taken.size(); ++i)
            if (Overlaps(b, taken[i], gaps[i])) return false;
        return inside(b);
    };
    std::vector<glm::vec2> moves;
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        const LabelBox start = boxes[i];
        // Every place that touches an edge of something in the way, straight up, down or sideways.
        moves.assign(1, glm::vec2(0.0f));
        for (std::size_t t = 0; t < taken.size(); ++t) {
            const LabelBox& o = taken[t];
            // The extra 0.01 keeps rounding from leaving the moved box a hair within the gap,
            // where Overlaps would reject it.
            const float g = gaps[t] + 0.01f;
            moves.emplace_back(0.0f, o.min.y - g - start.max.y);
            moves.emplace_back(0.0f, o.max.y + g - start.min.y);
            moves.emplace_back(o.min.x - g - start.max.x, 0.0f);
            moves.emplace_back(o.max.x + g - start.min.x, 0.0f);
        }
        // Shortest first, so the first move that passes is the nearest one; staying put has length
        // 0 and is tried before the others.
        std::stable_sort(moves.begin(), moves.end(),
                         [](glm::vec2 a, glm::vec2 b) { return glm::length(a) < glm::length(b); });
        // Measured from where the label wanted to be, so that spreading does not use up its reach.
        const glm::vec2 wantedCentre = (wanted[i].min + wanted[i].max) * 0.5f;
        for (const glm::vec2 move : moves) {
            const LabelBox b = Moved(start, move);
            if (glm::length((b.min + b.max) * 0.5f - wantedCentre) > room.maxMove) continue;
            if (!clear(b)) continue;
            boxes[i] = b;
            shown[i] = true;
            // A placed label becomes an obstacle for the later ones, while a label left out blocks
            // nothing and keeps its spread position.
            taken.push_back(b);
            gaps.push_back(room.gap);
            break;
        }
    }
    return shown;
}

} // namespace engine
