#pragma once

#include <glm/glm.hpp>

#include <functional>
#include <string>

namespace engine {

// The size, in pixels, of a text's box drawn at a pixel size ('\n' breaks lines).
using TextMeasure = std::function<glm::vec2(const std::string& text, int pixelSize)>;

struct FittedText {
    std::string text; // as given, or broken at a space into two lines
    int pixelSize = 0;
};

// Fits a text into a box: as it is when it fits; else one line at the largest smaller pixel size that fits
// its width, down to `floor` of the given size, or, when that line would lose more than 15 % of its size
// and two lines fit the box larger, broken at a space into two; else one line at the floor size, since
// smaller is unreadable. A box side of zero or less sets no limit on that side.
FittedText FitText(const std::string& text, int pixelSize, glm::vec2 box, const TextMeasure& measure,
                   float floor = 0.6f);

} // namespace engine
