#include "engine/render/LabelLayout.h"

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
    std::vector<float> shifts(boxes.size(), 0.0f);
    for (std::size_t i = 1; i < boxes.size(); ++i) {
        LabelBox& box = boxes[i];
        int direction = 0; // chosen at the first box it meets, then kept so that it cannot swing back
        for (int move = 0; move < kMaxMoves; ++move) {
            const LabelBox* hit = nullptr;
            for (std::size_t j = 0; j < i && !hit; ++j)
                if (Overlap(box, boxes[j], gap)) hit = &boxes[j];
            if (!hit) break;
            if (direction == 0) direction = box.min.y + box.max.y >= hit->min.y + hit->max.y ? 1 : -1;
            const float shift = direction > 0 ? hit->max.y + gap - box.min.y : hit->min.y - gap - box.max.y;
            box.min.y += shift;
            box.max.y += shift;
            shifts[i] += shift;
        }
    }
    return shifts;
}

} // namespace engine
