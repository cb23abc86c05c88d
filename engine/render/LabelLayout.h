#pragma once

#include <glm/glm.hpp>

#include <vector>

namespace engine {

// A label's box on the screen, pixels (y up).
struct LabelBox {
    glm::vec2 min{0.0f};
    glm::vec2 max{0.0f};
};

// Moves labels apart so that none covers another, keeping their order from top to bottom: the topmost keeps
// its place and each label below slides down until it is clear by `gap` pixels of every label above it.
// Labels at the same height keep the order given (the first stays). Returns each box's vertical shift.
std::vector<float> SpreadLabels(std::vector<LabelBox>& boxes, float gap);

} // namespace engine
