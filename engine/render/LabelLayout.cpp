#include "engine/render/LabelLayout.h"

#include <algorithm>
#include <numeric>

namespace engine {
namespace {

bool Overlap(const LabelBox& a, const LabelBox& b, float gap) {
    return a.min.x < b.max.x + gap && b.min.x < a.max.x + gap && a.min.y < b.max.y + gap &&
           b.min.y < a.max.y + gap;
}

// Each move clears one box; a long column of labels needs one move per label in it.
constexpr int kMaxMoves = 24;

} // namespace

std::vector<float> SpreadLabels(std::vector<LabelBox>& boxes, float gap) {
    std::vector<std::size_t> order(boxes.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(), [&boxes](std::size_t a, std::size_t b) {
        return boxes[a].max.y + boxes[a].min.y > boxes[b].max.y + boxes[b].min.y;
    });
    std::vector<float> shifts(boxes.size(), 0.0f);
    for (std::size_t k = 1; k < order.size(); ++k) {
        LabelBox& box = boxes[order[k]];
        for (int move = 0; move < kMaxMoves; ++move) {
            const LabelBox* hit = nullptr;
            for (std::size_t j = 0; j < k && !hit; ++j)
                if (Overlap(box, boxes[order[j]], gap)) hit = &boxes[order[j]];
            if (!hit) break;
            const float shift = hit->min.y - gap - box.max.y;
            box.min.y += shift;
            box.max.y += shift;
            shifts[order[k]] += shift;
        }
    }
    return shifts;
}

} // namespace engine
