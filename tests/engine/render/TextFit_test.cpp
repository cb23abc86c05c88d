// Fitting a text into a box, against a measure whose figures are easy to follow: each character is 0.5 of
// the pixel size wide, each line 1.2 of it high.
#include "engine/render/TextFit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

namespace {

// The widest line sets the width and the number of lines the height: 21 characters at size 20 on
// one line give 210 x 24, and an empty text gives 0 x 0.
glm::vec2 Measure(const std::string& text, int pixelSize) {
    std::istringstream lines(text);
    std::string line;
    std::size_t widest = 0, count = 0;
    while (std::getline(lines, line)) {
        widest = std::max(widest, line.size());
        ++count;
    }
    return {0.5f * static_cast<float>(widest * pixelSize), 1.2f * static_cast<float>(count * pixelSize)};
}

TEST(TextFit, ATextComesOutInsideItsBoxAtTheLargestSizeThatFits) {
    struct Case {
        const char* what;
        std::string text;
        int size;
        glm::vec2 box;
        std::string text_out;
        int size_out;
    };
    const std::string caption = "more recruits, sooner"; // 21 characters, 210 px wide at 20
    // One line is kept while a slightly smaller size fits: 19 gives 199.5 in a width of 200. In
    // 150 one line would need size 14, so two lines at 20, 140 x 48, win. Height limits only the
    // two-line form: at 17 it is 40.8 high, too much for 40, so 16 is used. Where neither form
    // fits, one line at 12 is returned even though it overflows.
    const Case cases[] = {
        {"short: as given", "Upgrades", 20, {200, 30}, "Upgrades", 20},
        {"exactly as wide: as given", caption, 20, {210, 30}, caption, 20},
        {"a little too wide: one size smaller", caption, 20, {209, 30}, caption, 19},
        {"too wide: smaller", caption, 20, {160, 30}, caption, 15},
        {"a little smaller, though two lines fit as given", caption, 20, {200, 60}, caption, 19},
        {"much smaller, two lines fit larger", caption, 20, {150, 60}, "more recruits,\nsooner", 20},
        {"at the floor", caption, 20, {126, 30}, caption, 12},
        {"below the floor, room for two lines", caption, 20, {110, 60}, "more recruits,\nsooner", 15},
        {"two lines, limited by the height", caption, 20, {120, 40}, "more recruits,\nsooner", 16},
        {"below the floor, too low for two lines", caption, 20, {110, 28}, caption, 12},
        {"below the floor, no space to break at", "ironmineironmine", 20, {60, 90}, "ironmineironmine", 12},
        {"no width limit", caption, 20, {0, 10}, caption, 20},
        {"too low but wide enough: as given", caption, 20, {400, 10}, caption, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const engine::FittedText fitted = engine::FitText(c.text, c.size, c.box, Measure);
        EXPECT_EQ(fitted.text, c.text_out);
        EXPECT_EQ(fitted.pixelSize, c.size_out);
    }
}

// Breaking after "get" gives lines of 18 and 21 characters; one word earlier gives 14 and 25, one
// later 22 and 17, so 21 is the shortest longer line.
TEST(TextFit, TheLineBreaksWhereTheLongerLineIsShortest) {
    const engine::FittedText fitted =
        engine::FitText("Earn 590 more: get ore at the stone mine", 24, {200, 80}, Measure);
    EXPECT_EQ(fitted.text, "Earn 590 more: get\nore at the stone mine");
    // Measured again at the size returned, as two lines at 24 would be 252 wide; at 19 they are
    // 199.5.
    const glm::vec2 size = Measure(fitted.text, fitted.pixelSize);
    EXPECT_LE(size.x, 200.0f);
    EXPECT_LE(size.y, 80.0f);
}

} // namespace
