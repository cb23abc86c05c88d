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

TEST(LabelLayout, TheUpperStaysAndTheLowerMovesDownClearOfIt) {
    struct Case {
        const char* what;
        float y; // of the second label; the first is at 100
        float firstShift, secondShift;
    };
    // Two labels 30 high, cleared by a gap of 2.
    const Case cases[] = {
        {"second a little below: it moves down", 90, 0, -22},
        {"second a little above: the first moves down", 110, -22, 0},
        {"on one spot: the first given stays", 100, 0, -32},
        {"already clear: both stay", 140, 0, 0},
    };
    for (const Case& c : cases) {
        std::vector<engine::LabelBox> boxes{Box(50, 100, 80, 30), Box(60, c.y, 80, 30)};
        const auto shifts = engine::SpreadLabels(boxes, 2.0f);
        EXPECT_FLOAT_EQ(shifts[0], c.firstShift) << c.what;
        EXPECT_FLOAT_EQ(shifts[1], c.secondShift) << c.what;
        EXPECT_FLOAT_EQ(boxes[1].min.y - (c.y - 15), c.secondShift) << c.what;
    }
}

TEST(LabelLayout, SideBySideLabelsStayAndAPileKeepsItsOrderWithNoneCovered) {
    std::vector<engine::LabelBox> apart{Box(0, 0, 40, 20), Box(45, 5, 40, 20)};
    EXPECT_FLOAT_EQ(engine::SpreadLabels(apart, 2.0f)[1], 0.0f) << "three pixels apart in x";

    // A caption over a counter, and a wide hint given first that lies across both.
    std::vector<engine::LabelBox> pile{Box(100, 205, 200, 24), Box(100, 214, 90, 24), Box(100, 200, 60, 24)};
    const auto shifts = engine::SpreadLabels(pile, 2.0f);
    for (std::size_t i = 0; i < pile.size(); ++i)
        for (std::size_t j = 0; j < i; ++j)
            EXPECT_TRUE(Clear(pile[i], pile[j], 2.0f)) << i << " covers " << j;
    EXPECT_FLOAT_EQ(shifts[1], 0.0f) << "the caption is on top";
    EXPECT_GT(pile[0].min.y, pile[2].max.y) << "the hint comes between, over the counter";
    EXPECT_LT(shifts[2], shifts[0]);
}
