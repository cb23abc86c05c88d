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
// With a gap of its own across (x) and up and down (y).
bool Overlaps(const LabelBox& a, const LabelBox& b, glm::vec2 gap);

// Moves labels apart so that none covers another, keeping their order from top to bottom: the topmost keeps
// its place and each label below slides down until it is clear by `gap` pixels of every label above it.
// Labels at the same height keep the order given (the first stays). Returns each box's vertical shift.
std::vector<float> SpreadLabels(std::vector<LabelBox>& boxes, float gap);

struct LabelRoom {
    glm::vec2 screen{0.0f};        // labels stay whole inside [0, screen]
    std::vector<LabelBox> keepOut; // no label may cover these (the overlay's counters, the character)
    float gap = 2.0f;              // pixels kept between two labels and round each kept-out box
    float sideGap = 2.0f;          // pixels kept between two labels side by side, so they do not read as one
    float margin = 4.0f;           // pixels kept from the screen's edges
    float maxMove = 120.0f; // a label that would have to move farther than this from its place is left out
};

// What decides which of two crowding labels keeps its place.
struct LabelRank {
    int priority = 0;      // the higher first
    float emphasis = 1.0f; // then the more emphatic
    float depth = 0.0f;    // then the nearer
};

// The order in which to place labels, most important first; equals keep the order given.
std::vector<std::size_t> PlacingOrder(const std::vector<LabelRank>& ranks);

// Where a label was drawn the frame before, from the place it wanted then.
struct LabelHistory {
    bool known = false;
    glm::vec2 shift{0.0f};
};

// Places labels over the world: first spread as SpreadLabels does, then each, in the order given (the most
// important first), is kept whole on the screen and moved the shortest way, up, down or sideways, clear of
// every kept-out box and every label placed before it. A label with no such place within reach is left out.
// With `last` (one entry a label, or empty) a label keeps to the side it moved to the frame before unless
// another is clearly nearer, so that labels do not flick from side to side as the camera moves.
// Returns whether each label is shown; the boxes are moved where they go.
std::vector<bool> PlaceLabels(std::vector<LabelBox>& boxes, const LabelRoom& room,
                              const std::vector<LabelHistory>& last = {});

} // namespace engine
