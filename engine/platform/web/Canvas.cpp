/*
 * Matches the canvas's pixel size to its CSS size, detects software-drawn WebGL and tracks loss of
 * the context. The context callbacks only set flags, which the game polls through ContextLost and
 * TakeContextRestored; the flags stay false until WatchContextLoss has registered the callbacks.
 */
#include "engine/platform/web/Canvas.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>

// Asked of a throwaway context: the game's own is made with the answer.
EM_JS(int, quarrow_js_software_renderer, (), {
    try {
        var gl = document.createElement('canvas').getContext('webgl2');
        if (!gl) return 0;
        var info = gl.getExtension('WEBGL_debug_renderer_info');
        var name = String(gl.getParameter(info ? info.UNMASKED_RENDERER_WEBGL : gl.RENDERER));
        // Gives the probe's context back at once, because browsers limit how many may be live and
        // garbage collection could come late.
        var lose = gl.getExtension('WEBGL_lose_context');
        if (lose) lose.loseContext();
        return new RegExp('SwiftShader|llvmpipe|softpipe|Software', 'i').test(name) ? 1 : 0;
    } catch (e) {
        return 0;
    }
});

namespace engine::web {

bool FitCanvasToPage(float maxDensity) {
    double cssWidth = 0.0;
    double cssHeight = 0.0;
    if (emscripten_get_element_css_size("#canvas", &cssWidth, &cssHeight) != EMSCRIPTEN_RESULT_SUCCESS)
        return false;
    // A ratio of 3 capped at 2 turns 390 CSS pixels into 780. maxDensity must be at least 1, since
    // std::clamp is undefined when its bounds cross.
    const double density =
        std::clamp(emscripten_get_device_pixel_ratio(), 1.0, static_cast<double>(maxDensity));
    const int width = std::max(1, static_cast<int>(std::lround(cssWidth * density)));
    const int height = std::max(1, static_cast<int>(std::lround(cssHeight * density)));
    int current[2] = {0, 0};
    emscripten_get_canvas_element_size("#canvas", &current[0], &current[1]);
    // Setting a canvas's size clears it even when the numbers are the same, so an unchanged size
    // must stop here.
    if (current[0] == width && current[1] == height) return false;
    emscripten_set_canvas_element_size("#canvas", width, height);
    return true;
}

float PageDensity() {
    return static_cast<float>(emscripten_get_device_pixel_ratio());
}

bool SoftwareRenderer() {
    return quarrow_js_software_renderer() != 0;
}

namespace {

bool lost = false;
bool restored = false;

EM_BOOL OnContextLost(int, const void*, void*) {
    lost = true;
    return EM_TRUE; // prevents the default: the context may come back
}

EM_BOOL OnContextRestored(int, const void*, void*) {
    lost = false;
    restored = true;
    return EM_TRUE;
}

} // namespace

void WatchContextLoss() {
    emscripten_set_webglcontextlost_callback("#canvas", nullptr, EM_TRUE, OnContextLost);
    emscripten_set_webglcontextrestored_callback("#canvas", nullptr, EM_TRUE, OnContextRestored);
}

bool ContextLost() {
    return lost;
}

bool TakeContextRestored() {
    // Reading clears the flag, so two restores between polls are reported as one.
    const bool was = restored;
    restored = false;
    return was;
}

void CanvasSize(int& width, int& height) {
    width = 0;
    height = 0;
    emscripten_get_canvas_element_size("#canvas", &width, &height);
}

} // namespace engine::web
