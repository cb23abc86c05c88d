/*
 * Checks two ways of keeping screen labels apart: SpreadLabels moves labels down off each other,
 * and PlaceLabels also keeps them on the screen and off given boxes, leaving out those without
 * room. Both change the boxes they are handed and return one result per label in the order given,
 * a shift or a shown flag, so the tests read boxes and results together. Box builds the input from
 * centres and sizes, and Clear judges the outcome. Screen y grows upward here, so moving down
 * lowers y.
 */
#include "engine/render/LabelLayout.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

engine::LabelBox Box(float x, float y, float w, float h) {
    return {{x - w / 2, y - h / 2}, {x + w / 2, y + h / 2}};
}

// Being apart on one axis is enough, and a distance of exactly the gap still counts as clear.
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
    // Worked for the first case: the upper label spans 85 to 115, so the lower one's top may reach
    // 83 and its centre 68, which is 22 under 90. Starting on the same spot, 100, it has to move
    // 32.
    for (const Case& c : cases) {
        std::vector<engine::LabelBox> boxes{Box(50, 100, 80, 30), Box(60, c.y, 80, 30)};
        const auto shifts = engine::SpreadLabels(boxes, 2.0f);
        EXPECT_FLOAT_EQ(shifts[0], c.firstShift) << c.what;
        EXPECT_FLOAT_EQ(shifts[1], c.secondShift) << c.what;
        EXPECT_FLOAT_EQ(boxes[1].min.y - (c.y - 15), c.secondShift) << c.what;
    }
}

TEST(LabelLayout, SideBySideLabelsStayAndAPileKeepsItsOrderWithNoneCovered) {
    // These overlap in y but span -20 to 20 and 25 to 65 in x: 5 apart, 3 more than the gap asks.
    std::vector<engine::LabelBox> apart{Box(0, 0, 40, 20), Box(45, 5, 40, 20)};
    EXPECT_FLOAT_EQ(engine::SpreadLabels(apart, 2.0f)[1], 0.0f) << "three pixels apart in x";

    // A caption over a counter, and a wide hint given first that lies across both.
    std::vector<engine::LabelBox> pile{Box(100, 205, 200, 24), Box(100, 214, 90, 24), Box(100, 200, 60, 24)};
    // Height decides the order, not the place in the list. The caption's bottom is at 202, so the
    // hint's centre has to come down to 188 or lower and the counter's to 162 or lower.
    const auto shifts = engine::SpreadLabels(pile, 2.0f);
    for (std::size_t i = 0; i < pile.size(); ++i)
        for (std::size_t j = 0; j < i; ++j)
            EXPECT_TRUE(Clear(pile[i], pile[j], 2.0f)) << i << " covers " << j;
    EXPECT_FLOAT_EQ(shifts[1], 0.0f) << "the caption is on top";
    EXPECT_GT(pile[0].min.y, pile[2].max.y) << "the hint comes between, over the counter";
    EXPECT_LT(shifts[2], shifts[0]);
}

TEST(LabelLayout, PlacedLabelsStayWholeOnTheScreenAndMoveTheShortestWayOffKeptOutBoxes) {
    struct Case {
        const char* what;
        engine::LabelBox label;
        std::vector<engine::LabelBox> keepOut;
        bool shown;
        glm::vec2 centre; // where it ends up, when shown
    };
    // A 100 x 100 screen, margins of 4, gaps of 2, labels 20 x 10, moved at most 30.
    const Case cases[] = {
        {"clear: it stays", Box(50, 50, 20, 10), {}, true, {50, 50}},
        {"over the left edge: pulled in", Box(5, 50, 20, 10), {}, true, {14, 50}},
        {"over the top edge: pulled down", Box(50, 98, 20, 10), {}, true, {50, 91}},
        {"on a counter's lower part: down below it",
         Box(50, 82, 20, 10),
         {Box(50, 90, 60, 12)},
         true,
         {50, 77}},
        {"on a character's right side: off to its right",
         Box(56, 50, 20, 10),
         {Box(45, 50, 10, 40)},
         true,
         {62.01f, 50}},
        {"boxed in with no room near: left out", Box(50, 50, 20, 10), {Box(50, 50, 90, 90)}, false, {}},
    };
    // The expected centres add up from an edge, the margin or gap and half the label: 4 + 10 = 14
    // at the left, 100 - 4 - 5 = 91 at the top, 84 - 2 - 5 = 77 under the counter. The last box
    // leaves a rim of 5 around it, too thin for a label.
    for (const Case& c : cases) {
        std::vector<engine::LabelBox> boxes{c.label};
        engine::LabelRoom room;
        room.screen = {100, 100};
        room.keepOut = c.keepOut;
        room.maxMove = 30;
        const auto shown = engine::PlaceLabels(boxes, room);
        ASSERT_EQ(shown[0], c.shown) << c.what;
        if (!c.shown) continue;
        EXPECT_NEAR((boxes[0].min.x + boxes[0].max.x) / 2, c.centre.x, 0.02f) << c.what;
        EXPECT_NEAR((boxes[0].min.y + boxes[0].max.y) / 2, c.centre.y, 0.02f) << c.what;
        for (const auto& k : c.keepOut)
            EXPECT_TRUE(Clear(boxes[0], k, 2.0f)) << c.what;
    }
}

TEST(LabelLayout, PlacedLabelsNeverCoverOneAnotherAndTheFirstGivenKeepsItsPlace) {
    // Five labels on one spot of a crowded strip: each placed one is clear of the others.
    std::vector<engine::LabelBox> boxes(5, Box(50, 50, 30, 10));
    engine::LabelRoom room;
    room.screen = {100, 100};
    room.keepOut = {Box(50, 80, 100, 10)};
    const auto shown = engine::PlaceLabels(boxes, room);
    ASSERT_TRUE(shown[0]);
    EXPECT_FLOAT_EQ(boxes[0].min.y, 45.0f) << "the first stays where it was";
    // Between the kept-out box and the bottom margin y runs from 73 down to 4, which is 69, and
    // five labels with four gaps need 58.
    EXPECT_EQ(std::count(shown.begin(), shown.end(), true), 5) << "there is room below for all";
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        for (std::size_t j = 0; j < i; ++j) {
            if (shown[i] && shown[j]) {
                EXPECT_TRUE(Clear(boxes[i], boxes[j], 2.0f)) << i << " covers " << j;
            }
        }
    }
}
