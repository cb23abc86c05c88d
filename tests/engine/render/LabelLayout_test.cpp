#include "engine/render/LabelLayout.h"

#include <gtest/gtest.h>

namespace {

engine::LabelBox Box(float x, float y, float w, float h) {
    return {{x - w / 2, y - h / 2}, {x + w / 2, y + h / 2}};
}

bool Clear(const engine::LabelBox& a, const engine::LabelBox& b, float gap) {
    return a.max.x + gap <= b.min.x || b.max.x + gap <= a.min.x || a.max.y + gap <= b.min.y ||
           b.max.y + gap <= a.min.y;
}

} // namespace

TEST(LabelLayout, TheFirstStaysAndOthersMoveAwayOnTheirOwnSide) {
    struct Case {
        const char* what;
        float y; // of the second label; the first is at 100
        float expectedShift;
    };
    // Two labels 30 high: the second clears the first by the gap of 2.
    const Case cases[] = {
        {"a little above: moves up", 110, 22},
        {"a little below: moves down", 90, -22},
        {"on the same spot: moves up", 100, 32},
        {"already clear: stays", 140, 0},
    };
    for (const Case& c : cases) {
        std::vector<engine::LabelBox> boxes{Box(50, 100, 80, 30), Box(60, c.y, 80, 30)};
        const auto shifts = engine::SpreadLabels(boxes, 2.0f);
        EXPECT_FLOAT_EQ(shifts[0], 0.0f) << c.what;
        EXPECT_FLOAT_EQ(boxes[0].min.y, 85.0f) << c.what;
        EXPECT_FLOAT_EQ(shifts[1], c.expectedShift) << c.what;
        EXPECT_FLOAT_EQ(boxes[1].min.y - (c.y - 15), c.expectedShift) << c.what;
    }
}

TEST(LabelLayout, SideBySideLabelsStayAndAPileEndsWithNoneCovered) {
    std::vector<engine::LabelBox> apart{Box(0, 0, 40, 20), Box(45, 5, 40, 20)};
    EXPECT_FLOAT_EQ(engine::SpreadLabels(apart, 2.0f)[1], 0.0f) << "three pixels apart in x";

    // Five labels on one spot, and one pushed into the pile from below.
    std::vector<engine::LabelBox> pile;
    for (int i = 0; i < 5; ++i)
        pile.push_back(Box(100 + i, 200 + i, 90, 24));
    pile.push_back(Box(100, 190, 90, 24));
    const auto shifts = engine::SpreadLabels(pile, 2.0f);
    for (std::size_t i = 0; i < pile.size(); ++i)
        for (std::size_t j = 0; j < i; ++j)
            EXPECT_TRUE(Clear(pile[i], pile[j], 2.0f)) << i << " covers " << j;
    EXPECT_LT(shifts[5], 0.0f) << "the one from below stays below";
}
