#pragma once

#include "engine/render/PlatformInput.h"
#include "engine/render/RenderList.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

struct WindowOptions {
    std::string title = "Quarrow";
    int width = 540; // window units; the drawable may be larger on a high-density display
    int height = 960;
    bool resizable = true;
    std::string fontPath; // empty: a DejaVu font of the system
    // Fewer when the driver has fewer, none when it has none. Below zero: 4 on a graphics card, none on a
    // software rasteriser, where multisampling costs more than the rest of the frame.
    int msaaSamples = -1;
    bool vsync = true;
    bool openGlEs =
        false; // an OpenGL ES 3.0 context instead of desktop OpenGL 3.3 core (always in a browser)
    // Browser: the canvas fills the page, with at most this many pixels per CSS pixel.
    float maxPixelDensity = 2.0f;
    // Browser: fewer pixels per CSS pixel while frames run long. Off for a driver that plans its pointer
    // in screen pixels ahead of the frame (autoplay): the canvas then keeps its size.
    bool adaptDensity = true;
};

// The windowed backend: an SDL window with an OpenGL context, its input, and drawing RenderLists.
// One window at a time. Frames are drawn off screen and then shown, so the last frame stays readable.
class GlWindow {
public:
    // Null and a message when no window can be had. Without any display (no X or Wayland display, and SDL
    // not told to draw off screen with SDL_VIDEODRIVER=offscreen) the message starts with "no display: ",
    // rather than a window drawn where nobody sees it. Messages for a missing GL context start with
    // "no OpenGL: "; other failures (a shader that does not build) are errors of the renderer.
    // A missing font is not a failure: text is then left out, with an error in the log.
    static std::unique_ptr<GlWindow> Create(const WindowOptions& options, std::string* error);
    ~GlWindow();
    GlWindow(const GlWindow&) = delete;
    GlWindow& operator=(const GlWindow&) = delete;

    // Reads every pending platform event. A pointer held when the window loses focus is released then,
    // so that it is not left held for ever.
    void PollEvents(PlatformInput& input);
    // Draws the frame and shows it.
    void Render(const RenderList& list);
    // The last rendered frame as a PNG; false before the first frame or when the file cannot be written.
    bool SaveScreenshot(const std::string& pngPath);
    glm::ivec2 DrawableSize() const;
    // The refresh rate of the window's display, in frames a second; 0 when the display does not say.
    int RefreshRate() const;
    // False when the swap is known not to wait for the display (vertical sync off or refused).
    bool SwapWaits() const;
    // The world labels of the last rendered frame, where they were drawn.
    const std::vector<DrawnLabel>& LastLabels() const;
    // The overlay's texts of the last frame, as they were drawn.
    const std::vector<DrawnText>& LastTexts() const;
    // The last rendered frame, RGBA with the bottom row first; empty (and 0 x 0) before the first frame.
    std::vector<std::uint8_t> ReadPixels(int& width, int& height);
    // The GL renderer and version, for the log.
    std::string Description() const;

private:
    struct Impl;
    explicit GlWindow(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

} // namespace engine
