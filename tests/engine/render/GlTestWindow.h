#pragma once

#include "engine/render/gl/GlWindow.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine::testing {

// A window on SDL's off-screen driver, so the tests need no display. Tests skip only when the machine
// cannot give an OpenGL context at all; any other failure to open the window is a failure.
inline std::unique_ptr<GlWindow> OpenTestWindow(WindowOptions options, std::string* skipReason) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    options.vsync = false;
    std::string error;
    auto window = GlWindow::Create(options, &error);
    if (!window) {
        EXPECT_EQ(error.rfind("no OpenGL: ", 0), 0u) << error;
        *skipReason = error;
    }
    return window;
}

struct Rgba {
    int r = 0;
    int g = 0;
    int b = 0;
    int a = 0;
};

// A read-back frame, addressed with the origin at the bottom left.
struct Frame {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;

    Rgba At(int x, int y) const {
        const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 4;
        return {pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3]};
    }

    // Pixels in [x0, x1) x [y0, y1) for which the test holds.
    int Count(int x0, int y0, int x1, int y1, const std::function<bool(Rgba)>& test) const {
        int n = 0;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x)
                n += test(At(x, y)) ? 1 : 0;
        }
        return n;
    }
};

inline Frame ReadFrame(GlWindow& window) {
    Frame frame;
    frame.pixels = window.ReadPixels(frame.width, frame.height);
    return frame;
}

inline bool IsRed(Rgba c) {
    return c.r > 180 && c.g < 70 && c.b < 70;
}
inline bool IsGreen(Rgba c) {
    return c.g > 180 && c.r < 70 && c.b < 70;
}
inline bool Near(Rgba c, Rgba expected, int tolerance = 6) {
    return std::abs(c.r - expected.r) <= tolerance && std::abs(c.g - expected.g) <= tolerance &&
           std::abs(c.b - expected.b) <= tolerance;
}

} // namespace engine::testing
