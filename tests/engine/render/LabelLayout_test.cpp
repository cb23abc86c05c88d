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

TEST(LabelLayout, LabelsSideBySideKeepAWiderGapSoTheyDoNotReadAsOneLine) {
    struct Case {
        const char* what;
        float x; // of the second label's centre; the first is at 30, both 30 x 10
        bool apart;
    };
    // A side gap of 8: the second must start 8 past the first's right edge at 45 to stay on its line.
    const Case cases[] = {
        {"three pixels off: moved off the line", 63, false},
        {"seven pixels off: moved off the line", 67, false},
        {"nine pixels off: both stay", 69, true},
    };
    for (const Case& c : cases) {
        std::vector<engine::LabelBox> boxes{Box(30, 50, 30, 10), Box(c.x, 50, 30, 10)};
        engine::LabelRoom room;
        room.screen = {100, 100};
        room.sideGap = 8;
        room.maxMove = 30;
        const auto shown = engine::PlaceLabels(boxes, room);
        ASSERT_TRUE(shown[0] && shown[1]) << c.what;
        EXPECT_FLOAT_EQ(boxes[0].min.y, 45.0f) << c.what;
        const bool sameLine = boxes[1].min.y == 45.0f && boxes[1].min.x == c.x - 15;
        EXPECT_EQ(sameLine, c.apart) << c.what;
        EXPECT_TRUE(boxes[1].min.x >= boxes[0].max.x + 8 || boxes[1].max.y + 2 <= boxes[0].min.y ||
                    boxes[1].min.y >= boxes[0].max.y + 2)
            << c.what;
    }
}

// Runs frames of a label drifting past another that stays, feeding each frame's moves to the next.
struct Drift {
    std::vector<engine::LabelHistory> last;
    std::vector<glm::vec2> Frame(std::vector<engine::LabelBox> boxes, const engine::LabelRoom& room) {
        const std::vector<engine::LabelBox> wanted = boxes;
        const auto shown = engine::PlaceLabels(boxes, room, last);
        last.assign(boxes.size(), {});
        std::vector<glm::vec2> shifts;
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            EXPECT_TRUE(shown[i]);
            const glm::vec2 shift = (boxes[i].min + boxes[i].max - wanted[i].min - wanted[i].max) * 0.5f;
            last[i] = {true, shift};
            shifts.push_back(shift);
        }
        return shifts;
    }
};

TEST(LabelLayout, ALabelDriftingPastAKeptOutBoxKeepsToOneSideAndMovesSmoothly) {
    // A 20 x 10 label drifts up through a 20-high box from below its middle to above it, a pixel a frame.
    engine::LabelRoom room;
    room.screen = {200, 200};
    room.keepOut = {Box(100, 100, 60, 20)};
    room.maxMove = 40;
    Drift drift;
    float before = 0.0f;
    for (int frame = 0; frame <= 10; ++frame) {
        const float y = 95.0f + static_cast<float>(frame);
        const glm::vec2 shift = drift.Frame({Box(100, y, 20, 10)}, room)[0];
        const float drawnAt = y + shift.y;
        EXPECT_LT(drawnAt, 100.0f) << "frame " << frame << ": it stays below the box";
        if (frame > 0) {
            EXPECT_NEAR(drawnAt, before, 0.05f) << "frame " << frame << ": no jump";
        }
        before = drawnAt;
    }
    room.keepOut.clear();
    EXPECT_FLOAT_EQ(drift.Frame({Box(100, 105, 20, 10)}, room)[0].y, 0.0f) << "the box gone, it goes home";
}

TEST(LabelLayout, TwoLabelsPassingInHeightKeepTheirOrderFromFrameToFrame) {
    // The second drifts up past the first, which stays: it stays under it, following it smoothly.
    engine::LabelRoom room;
    room.screen = {200, 200};
    room.maxMove = 60;
    Drift drift;
    float before = 0.0f;
    for (int frame = 0; frame <= 8; ++frame) {
        const float y = 96.0f + static_cast<float>(frame);
        const auto shifts = drift.Frame({Box(100, 100, 40, 10), Box(104, y, 40, 10)}, room);
        EXPECT_FLOAT_EQ(shifts[0].y, 0.0f) << "frame " << frame;
        const float drawnAt = y + shifts[1].y;
        EXPECT_NEAR(drawnAt, 88.0f, 0.05f) << "frame " << frame << ": under the first, clear by the gap";
        if (frame > 0) {
            EXPECT_NEAR(drawnAt, before, 0.05f) << "frame " << frame;
        }
        before = drawnAt;
    }
}

TEST(LabelLayout, TheHigherPriorityKeepsItsPlaceAndWhereRoomIsShortTheLowestIsLeftOut) {
    // A price, a load and a building's name on one spot of a narrow band between two counters.
    const std::vector<engine::LabelRank> ranks{
        {-1, 1.0f, 5.0f}, // the name, nearest
        {1, 1.0f, 20.0f}, // the price
        {2, 0.4f, 30.0f}, // the load, stepped back and farthest
    };
    const auto order = engine::PlacingOrder(ranks);
    ASSERT_EQ(order, (std::vector<std::size_t>{2, 1, 0}));

    // Room for two labels in the band and none beside: the name goes.
    std::vector<engine::LabelBox> boxes(order.size(), Box(50, 50, 90, 10));
    engine::LabelRoom room;
    room.screen = {100, 100};
    room.keepOut = {Box(50, 80, 100, 36), Box(50, 17.5f, 100, 27)};
    room.maxMove = 30;
    const auto shown = engine::PlaceLabels(boxes, room);
    EXPECT_EQ(shown, (std::vector<bool>{true, true, false}));
    EXPECT_FLOAT_EQ(boxes[0].min.y, 45.0f) << "the load stays on its point";

    // Equal ranks keep the order given; emphasis, then nearness, decide within one priority.
    EXPECT_EQ(engine::PlacingOrder({{0, 1, 3}, {0, 1, 3}, {0, 0.5f, 1}, {0, 1, 1}}),
              (std::vector<std::size_t>{3, 0, 1, 2}));
}
