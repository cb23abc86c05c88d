#pragma once

#include <glm/glm.hpp>

#include <vector>

namespace engine {

// A label's box on the screen, pixels (y up).
struct LabelBox {
    glm::vec2 min{0.0f};
    glm::vec2 max{0.0f};
};

bool Overlaps(const LabelBox& a, const LabelBox& b, float gap = 0.0f);

// Moves labels apart so that none covers another, keeping their order from top to bottom: the topmost keeps
// its place and each label below slides down until it is clear by `gap` pixels of every label above it.
// Labels at the same height keep the order given (the first stays). Returns each box's vertical shift.
std::vector<float> SpreadLabels(std::vector<LabelBox>& boxes, float gap);

struct LabelRoom {
    glm::vec2 screen{0.0f};        // labels stay whole inside [0, screen]
    std::vector<LabelBox> keepOut; // no label may cover these (the overlay's counters, the character)
    float gap = 2.0f;              // pixels kept between two labels and round each kept-out box
    float margin = 4.0f;           // pixels kept from the screen's edges
    float maxMove = 120.0f; // a label that would have to move farther than this from its place is left out
};

// Places labels over the world: first spread as SpreadLabels does, then each, in the order given (the most
// important first), is kept whole on the screen and moved the shortest way, up, down or sideways, clear of
// every kept-out box and every label placed before it. A label with no such place within reach is left out.
// Returns whether each label is shown; the boxes are moved where they go.
std::vector<bool> PlaceLabels(std::vector<LabelBox>& boxes, const LabelRoom& room);

} // namespace engine
