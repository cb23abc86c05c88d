#pragma once

#include <glm/glm.hpp>

#include <vector>

namespace engine {

// A label's box on the screen, pixels.
struct LabelBox {
    glm::vec2 min{0.0f};
    glm::vec2 max{0.0f};
};

// Moves labels apart so that none covers another: each box, in the order given (the first keeps its place),
// slides up or down, away from the first box it covers, until it is clear of every box before it by `gap`
// pixels. A label below its neighbour stays below it. Returns each box's vertical shift.
std::vector<float> SpreadLabels(std::vector<LabelBox>& boxes, float gap);

} // namespace engine
