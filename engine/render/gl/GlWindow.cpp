#include "engine/render/gl/GlWindow.h"

#include "engine/Log.h"
#include "engine/render/gl/Gl.h"
#include "engine/render/gl/GlRenderer.h"
#include "engine/render/gl/GlTextCache.h"
#include "engine/render/gl/PngFile.h"

#include <SDL.h>

#ifdef __EMSCRIPTEN__
#include "engine/Input.h"
#include "engine/platform/web/Canvas.h"
#include "engine/render/DensityGovernor.h"

#include <emscripten.h>
#endif

#include <algorithm>
#include <cstring>
#include <optional>

namespace engine {

struct GlWindow::Impl {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    bool videoStarted = false;
    // Destroyed before the context they live in.
    std::unique_ptr<gl::GlRenderer> renderer;
    std::unique_ptr<gl::GlTextCache> text;
    int samples = 0;
    int canvasSamples = 0; // browser: the canvas multisamples itself, and frames go straight into it
    std::string fontPath;

    // The primary pointer: the mouse, or the finger that went down while nothing was held.
    float maxPixelDensity = 2.0f;
#ifdef __EMSCRIPTEN__
    // The canvas's density, chosen from how long frames take.
    std::optional<DensityGovernor> density;
    std::optional<float> drawnAt;
    bool adaptDensity = true;
    double lastPoll = 0.0;
#endif
    // True from press to release, across polls; while it is set, further presses by mouse or
    // finger are ignored.
    bool held = false;
    // Set only while a finger holds the pointer. With held true and this empty, the mouse is
    // holding it.
    std::optional<SDL_FingerID> finger;
    glm::vec2 position{0.0f};
    KeysHeld keys;

    ~Impl() {
        // The renderer's buffers and programs belong to this context: deleted in another one made current
        // since (a second window), they would take that one's objects of the same names with them.
        SDL_Window* otherWindow = SDL_GL_GetCurrentWindow();
        SDL_GLContext other = SDL_GL_GetCurrentContext();
        if (window && context) SDL_GL_MakeCurrent(window, context);
        renderer.reset();
        text.reset();
        if (other && other != context) SDL_GL_MakeCurrent(otherWindow, other);
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
        if (videoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

#ifdef __EMSCRIPTEN__
    // Once a frame: the time since the last one decides the density the next is drawn at. A drag in
    // progress keeps the canvas as it is: pointer positions are in its pixels, so a change of size under
    // a held finger would move the joystick.
    void FitCanvas() {
        const float top = std::clamp(web::PageDensity(), 1.0f, maxPixelDensity);
        if (!density || density->Steps().front() != top) density.emplace(top, 1.0f);
        const double now = emscripten_get_now();
        if (lastPoll > 0.0) density->Frame(static_cast<float>((now - lastPoll) / 1000.0));
        lastPoll = now;
        if (!adaptDensity)
            drawnAt = top;
        else if (!drawnAt || !(held || Input::PointerHeld() || Input::PressTaken()))
            drawnAt = density->Density();
        web::FitCanvasToPage(*drawnAt);
    }
#endif

    // The renderer and the text cache with everything they hold on the GPU; also after a lost context
    // came back, when all of it is gone. A missing font is logged, not a failure.
    bool StartRenderer(std::string* error) {
        renderer.reset();
        text.reset();
        std::string message;
        text = std::make_unique<gl::GlTextCache>();
        if (fontPath.empty()) {
            Log::Error("no DejaVu font found; text is not drawn");
        } else if (!text->Open(fontPath, &message)) {
            Log::Error(message + "; text is not drawn");
        }
        renderer = std::make_unique<gl::GlRenderer>();
        if (!renderer->Init(samples, &message)) {
            *error = "renderer: " + message;
            return false;
        }
#ifdef __EMSCRIPTEN__
        renderer->DrawStraightToWindow(canvasSamples);
#endif
        return true;
    }

    glm::ivec2 Drawable() const {
        int w = 0;
        int h = 0;
#ifdef __EMSCRIPTEN__
        // SDL gives the window's size in CSS pixels here, not the canvas's.
        web::CanvasSize(w, h);
#else
        SDL_GL_GetDrawableSize(window, &w, &h);
#endif
        return {w, h};
    }

    // Drawable pixels per window unit: an 800x600 window with a 1600x1200 drawable gives 2 on both
    // axes. A window without a size gives 1 and avoids the division by zero.
    glm::vec2 Density() const {
        int w = 0;
        int h = 0;
        SDL_GetWindowSize(window, &w, &h);
        const glm::vec2 drawable(Drawable());
        if (w <= 0 || h <= 0) return glm::vec2(1.0f);
        return drawable / glm::vec2(static_cast<float>(w), static_cast<float>(h));
    }

    // Window units from the top left to drawable pixels from the bottom left.
    glm::vec2 FromWindow(int x, int y) const {
        // With density 2 and a drawable 1200 high, window y 100 becomes 1200 - 200 = 1000.
        const glm::vec2 density = Density();
        return {static_cast<float>(x) * density.x,
                static_cast<float>(Drawable().y) - static_cast<float>(y) * density.y};
    }

    // SDL reports touches as fractions of the window from the top left, so no density is needed:
    // (0.25, 0.25) on a 1600x1200 drawable is (400, 900).
    glm::vec2 FromTouch(float x, float y) const {
        const glm::vec2 drawable(Drawable());
        return {x * drawable.x, (1.0f - y) * drawable.y};
    }

    // Scancodes name physical positions, so W, A, S and D stay in the same place on other keyboard
    // layouts. The back key shares the flag of Escape.
    void SetKey(SDL_Scancode code, bool down) {
        switch (code) {
        case SDL_SCANCODE_LEFT:
            keys.left = down;
            break;
        case SDL_SCANCODE_RIGHT:
            keys.right = down;
            break;
        case SDL_SCANCODE_UP:
            keys.up = down;
            break;
        case SDL_SCANCODE_DOWN:
            keys.down = down;
            break;
        case SDL_SCANCODE_W:
            keys.w = down;
            break;
        case SDL_SCANCODE_A:
            keys.a = down;
            break;
        case SDL_SCANCODE_S:
            keys.s = down;
            break;
        case SDL_SCANCODE_D:
            keys.d = down;
            break;
        case SDL_SCANCODE_ESCAPE:
        case SDL_SCANCODE_AC_BACK:
            keys.escape = down;
            break;
        default:
            break;
        }
    }

    // wentDown lasts for one poll and held until the release. A tap that starts and ends within
    // one poll reports both wentDown and wentUp with held false, so it is not lost.
    void Press(PlatformInput& input, glm::vec2 at) {
        position = at;
        held = true;
        input.pointer.wentDown = true;
    }

    // Also called by PollEvents when focus is lost, so it leaves position where it was; the event
    // handlers update position before they call it.
    void Release(PlatformInput& input) {
        held = false;
        finger.reset();
        input.pointer.wentUp = true;
    }

    // Keeps one pointer out of several sources: held blocks a second press, and finger decides
    // whose motion and release count.
    void Handle(const SDL_Event& e, PlatformInput& input) {
        switch (e.type) {
        case SDL_QUIT:
        case SDL_APP_TERMINATING:
            input.quitRequested = true;
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            input.focusLost = true;
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            input.focusGained = true;
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) input.focusLost = true;
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) input.focusGained = true;
            break;
        case SDL_MOUSEBUTTONDOWN:
            // Touches also arrive as mouse events; they are taken from the finger events instead.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || held) break;
            Press(input, FromWindow(e.button.x, e.button.y));
            break;
        case SDL_MOUSEBUTTONUP:
            // A button release counts only if the mouse made the press; while a finger holds the
            // pointer it must not end the touch.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !held || finger)
                break;
            position = FromWindow(e.button.x, e.button.y);
            Release(input);
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID || finger) break;
            position = FromWindow(e.motion.x, e.motion.y);
            break;
        case SDL_FINGERDOWN:
            if (held) break;
            finger = e.tfinger.fingerId;
            Press(input, FromTouch(e.tfinger.x, e.tfinger.y));
            break;
        case SDL_FINGERMOTION:
            // An empty optional compares unequal to any id, so motion from a finger that does not
            // hold the pointer is ignored.
            if (finger == e.tfinger.fingerId) position = FromTouch(e.tfinger.x, e.tfinger.y);
            break;
        case SDL_FINGERUP:
            if (finger != e.tfinger.fingerId) break;
            position = FromTouch(e.tfinger.x, e.tfinger.y);
            Release(input);
            break;
        case SDL_KEYDOWN:
            // Holding the key sends repeated key-down events; only the first one sets the one-shot
            // flag.
            if (!e.key.repeat && (e.key.keysym.scancode == SDL_SCANCODE_ESCAPE ||
                                  e.key.keysym.scancode == SDL_SCANCODE_AC_BACK)) {
                input.escapeWentDown = true;
            }
            SetKey(e.key.keysym.scancode, true);
            break;
        case SDL_KEYUP:
            SetKey(e.key.keysym.scancode, false);
            break;
        default:
            break;
        }
    }
};

GlWindow::GlWindow(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

// Defaulted here, where Impl is a complete type, because unique_ptr needs that to delete it.
GlWindow::~GlWindow() = default;

std::unique_ptr<GlWindow> GlWindow::Create(const WindowOptions& options, std::string* error) {
    std::string ignored;
    if (!error) error = &ignored;
    // Mouse presses must not come back as touches, or the pointer would see each press twice.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    auto impl = std::make_unique<Impl>();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        *error = std::string("no OpenGL: video: ") + SDL_GetError();
        return nullptr;
    }
    impl->videoStarted = true;
    // SDL falls back on its off-screen and dummy drivers when no display answers; only an explicit choice
    // of them is wanted.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* chosen = SDL_getenv("SDL_VIDEODRIVER");
    if (driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0) &&
        !(chosen && *chosen)) {
        *error = "no display: neither DISPLAY nor WAYLAND_DISPLAY names one";
        return nullptr;
    }

    SDL_GL_ResetAttributes();
#ifdef __EMSCRIPTEN__
    // WebGL2: the desktop profile is refused.
    const bool openGlEs = true;
#else
    const bool openGlEs = options.openGlEs;
#endif
    if (openGlEs) {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    } else {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    }
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
#ifdef __EMSCRIPTEN__
    // The frame is drawn straight into the canvas, which then needs depth, and multisamples itself (a
    // tiled GPU resolves on chip). A canvas's multisampling is chosen once, when it is made.
    const bool antialias = options.msaaSamples > 0 || (options.msaaSamples < 0 && !web::SoftwareRenderer());
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, antialias ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, antialias ? 4 : 0);
#else
    // Depth and multisampling live in the off-screen target; the window only shows the result.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
#endif

#ifdef __EMSCRIPTEN__
    // The canvas's pixel density is set here, capped, not SDL's full density of the display.
    Uint32 flags = SDL_WINDOW_OPENGL;
#else
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
#endif
    if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
    impl->window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                    options.width, options.height, flags);
    if (!impl->window) {
        *error = std::string("no OpenGL: window: ") + SDL_GetError();
        return nullptr;
    }
    impl->context = SDL_GL_CreateContext(impl->window);
    if (!impl->context) {
        *error = std::string("no OpenGL: context: ") + SDL_GetError();
        return nullptr;
    }
    SDL_GL_MakeCurrent(impl->window, impl->context);
    impl->maxPixelDensity = options.maxPixelDensity;
#ifdef __EMSCRIPTEN__
    impl->adaptDensity = options.adaptDensity;
    impl->FitCanvas();
#endif
    const int version = gl::GlVersion();
    if (version < (gl::IsDesktopGl() ? 33 : 30)) {
        *error = "no OpenGL: version " + std::to_string(version / 10) + "." + std::to_string(version % 10) +
                 " is too old";
        return nullptr;
    }
    SDL_GL_SetSwapInterval(options.vsync ? 1 : 0);

    int samples = options.msaaSamples;
    if (samples < 0) {
        const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
        const std::string renderer = name ? name : "";
        const bool software = renderer.find("llvmpipe") != std::string::npos ||
                              renderer.find("softpipe") != std::string::npos ||
                              renderer.find("SwiftShader") != std::string::npos;
        samples = software ? 0 : 4;
    }
#ifdef __EMSCRIPTEN__
    samples = 0;
    impl->canvasSamples = antialias ? 4 : 0;
#endif
    impl->samples = samples;
    impl->fontPath = options.fontPath.empty() ? gl::GlTextCache::DefaultFontPath() : options.fontPath;
    if (!impl->StartRenderer(error)) return nullptr;
#ifdef __EMSCRIPTEN__
    web::WatchContextLoss();
#endif

    auto window = std::unique_ptr<GlWindow>(new GlWindow(std::move(impl)));
    Log::Info("window: " + window->Description());
    return window;
}

void GlWindow::PollEvents(PlatformInput& input) {
    input = PlatformInput{};
    SDL_Event event;
    while (SDL_PollEvent(&event))
        impl_->Handle(event, input);
#ifdef __EMSCRIPTEN__
    impl_->FitCanvas();
#endif
    if (input.focusLost) {
        if (impl_->held) impl_->Release(input);
        impl_->keys = KeysHeld{};
    }
    input.pointer.held = impl_->held;
    input.pointer.position = impl_->position;
    input.keys = impl_->keys;
    input.drawableSize = impl_->Drawable();
    input.pixelDensity = impl_->Density().y;
}

void GlWindow::Render(const RenderList& list) {
#ifdef __EMSCRIPTEN__
    if (web::ContextLost()) return;
    if (web::TakeContextRestored()) {
        std::string error;
        if (!impl_->StartRenderer(&error)) Log::Error("after the lost WebGL context came back: " + error);
        Log::Info("the lost WebGL context came back; the renderer was made anew");
    }
#endif
    const glm::ivec2 size = impl_->Drawable();
    impl_->renderer->Render(list, size, *impl_->text);
    impl_->renderer->Target().BlitToWindow(size);
    SDL_GL_SwapWindow(impl_->window);
}

// Returns 0 when the display or its mode cannot be found, which is also SDL's value for an
// unspecified rate; callers must not divide by it unchecked.
int GlWindow::RefreshRate() const {
    SDL_DisplayMode mode{};
    const int display = SDL_GetWindowDisplayIndex(impl_->window);
    if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0) return 0;
    return mode.refresh_rate;
}

// Any interval other than 0 counts as waiting, including SDL's -1 for adaptive sync.
bool GlWindow::SwapWaits() const {
    return SDL_GL_GetSwapInterval() != 0;
}

// Takes the pixels from the renderer's target rather than the window, whose back buffer is
// undefined after a swap. An empty read returns false without a log line; a failed write is
// logged.
bool GlWindow::SaveScreenshot(const std::string& pngPath) {
    int width = 0;
    int height = 0;
    const std::vector<std::uint8_t> pixels = ReadPixels(width, height);
    if (pixels.empty()) return false;
    const bool written = gl::WritePng(pngPath, width, height, pixels);
    if (!written) Log::Error("screenshot could not be written: " + pngPath);
    return written;
}

glm::ivec2 GlWindow::DrawableSize() const {
    return impl_->Drawable();
}

const std::vector<DrawnLabel>& GlWindow::LastLabels() const {
    return impl_->renderer->LastLabels();
}

const std::vector<DrawnText>& GlWindow::LastTexts() const {
    return impl_->renderer->LastTexts();
}

std::vector<std::uint8_t> GlWindow::ReadPixels(int& width, int& height) {
    return impl_->renderer->Target().Read(width, height);
}

// glGetString may return null, and a std::string must not be built from that, so "?" stands in.
// The sample count is the target's own and is left out when it is 0.
std::string GlWindow::Description() const {
    const auto text = [](GLenum name) {
        const auto* value = reinterpret_cast<const char*>(glGetString(name));
        return std::string(value ? value : "?");
    };
    const int samples = impl_->renderer->Target().Samples();
    return text(GL_RENDERER) + ", " + text(GL_VERSION) +
           (samples > 0 ? ", " + std::to_string(samples) + "x multisampling" : std::string());
}

} // namespace engine
