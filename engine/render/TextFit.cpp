#include "engine/render/TextFit.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

bool Fits(glm::vec2 size, glm::vec2 box) {
    return (box.x <= 0.0f || size.x <= box.x) && (box.y <= 0.0f || size.y <= box.y);
}

// The largest pixel size in [low, high] at which the text fits, or 0. A text's width grows about in
// proportion to its size, so the first try is a scaled guess, then measured steps down from it.
int LargestFitting(const std::string& text, int low, int high, glm::vec2 box, const TextMeasure& measure) {
    const glm::vec2 full = measure(text, high);
    if (Fits(full, box)) return high;
    float ratio = 1.0f;
    if (box.x > 0.0f && full.x > box.x) ratio = std::min(ratio, box.x / full.x);
    if (box.y > 0.0f && full.y > box.y) ratio = std::min(ratio, box.y / full.y);
    int size = std::clamp(static_cast<int>(std::floor(static_cast<float>(high) * ratio)), low, high - 1);
    // A guess that fits may not be the largest: climb while the next size up fits too.
    if (Fits(measure(text, size), box)) {
        while (size + 1 < high && Fits(measure(text, size + 1), box))
            ++size;
        return size;
    }
    while (--size >= low) {
        if (Fits(measure(text, size), box)) return size;
    }
    return 0;
}

} // namespace

FittedText FitText(const std::string& text, int pixelSize, glm::vec2 box, const TextMeasure& measure,
                   float floor) {
    FittedText out{text, pixelSize};
    if (text.empty() || pixelSize <= 0 || (box.x <= 0.0f && box.y <= 0.0f)) return out;
    const glm::vec2 size = measure(text, pixelSize);
    if (Fits(size, box)) return out;
    const int low =
        std::clamp(static_cast<int>(std::lround(static_cast<float>(pixelSize) * floor)), 1, pixelSize);
    // One line is read at a glance: it stays whole while it keeps most of its size. Shrunk more, it is
    // broken in two instead if two lines fit larger. Only the one line's width is checked: it is lower than
    // the line it replaces, so a box too low for the text as given does not shrink it.
    const int one = LargestFitting(text, low, pixelSize, {box.x, 0.0f}, measure);
    const int keepWhole = static_cast<int>(std::lround(static_cast<float>(pixelSize) * 0.85f));
    if (one >= keepWhole || text.find('\n') != std::string::npos) {
        out.pixelSize = one > 0 ? one : low;
        return out;
    }
    // Two lines, broken at the space that leaves the longer of them shortest.
    std::string best;
    float bestWidth = 0.0f;
    for (std::size_t at = text.find(' '); at != std::string::npos; at = text.find(' ', at + 1)) {
        std::string broken = text.substr(0, at) + '\n' + text.substr(at + 1);
        const float width = measure(broken, low).x;
        if (best.empty() || width < bestWidth) {
            best = std::move(broken);
            bestWidth = width;
        }
    }
    const int two = best.empty() ? 0 : LargestFitting(best, low, pixelSize, box, measure);
    if (two > one) {
        out.text = std::move(best);
        out.pixelSize = two;
    } else {
        out.pixelSize = one > 0 ? one : low;
    }
    return out;
}

} // namespace engine
