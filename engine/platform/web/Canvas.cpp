/*
 * Keeps the pixel size of the page's canvas in step with its size on the page, and reads that
 * pixel size back.
 */
#include "engine/platform/web/Canvas.h"

#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>

namespace engine::web {

bool FitCanvasToPage(float maxDensity) {
    double cssWidth = 0.0;
    double cssHeight = 0.0;
    if (emscripten_get_element_css_size("#canvas", &cssWidth, &cssHeight) != EMSCRIPTEN_RESULT_SUCCESS)
        return false;
    // An element 400 wide at density 3, capped at 2, becomes 800 pixels wide. std::clamp needs
    // maxDensity to be at least 1.
    const double density =
        std::clamp(emscripten_get_device_pixel_ratio(), 1.0, static_cast<double>(maxDensity));
    const int width = std::max(1, static_cast<int>(std::lround(cssWidth * density)));
    const int height = std::max(1, static_cast<int>(std::lround(cssHeight * density)));
    int current[2] = {0, 0};
    emscripten_get_canvas_element_size("#canvas", &current[0], &current[1]);
    // Setting a canvas's size clears it, even when the size is the same, so an unchanged one is
    // left alone.
    if (current[0] == width && current[1] == height) return false;
    emscripten_set_canvas_element_size("#canvas", width, height);
    return true;
}

void CanvasSize(int& width, int& height) {
    width = 0;
    height = 0;
    emscripten_get_canvas_element_size("#canvas", &width, &height);
}

} // namespace engine::web
