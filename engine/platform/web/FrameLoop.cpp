#include "engine/platform/FrameLoop.h"

#include <emscripten.h>

#include <memory>

// The page script (app/web) provides these on the module; a build without them just runs the frames.
EM_JS(void, quarrow_js_after_frame, (), {
    if (Module.quarrowAfterFrame) Module.quarrowAfterFrame();
});
// A start that never gets here failed; the page shows why.
EM_JS(void, quarrow_js_loop_started, (), { Module.quarrowRunning = true; });
EM_JS(void, quarrow_js_game_over, (int status), {
    if (Module.quarrowGameOver) Module.quarrowGameOver(status);
});

namespace engine {
namespace {

// The running loop; the page's callbacks reach it between animation frames.
std::unique_ptr<FrameLoop>& Current() {
    static std::unique_ptr<FrameLoop> loop;
    return loop;
}

void Finish() {
    emscripten_cancel_main_loop();
    std::unique_ptr<FrameLoop> loop = std::move(Current());
    const int status = loop->finish();
    loop.reset();
    quarrow_js_game_over(status);
}

void AnimationFrame(void*) {
    if (!Current()) return;
    const FrameResult result = Current()->frame();
    quarrow_js_after_frame();
    if (result == FrameResult::Done) Finish();
}

} // namespace

bool PlatformPacesFrames() {
    return true;
}

int RunFrameLoop(FrameLoop loop) {
    Current() = std::make_unique<FrameLoop>(std::move(loop));
    quarrow_js_loop_started();
    // 0: the browser's animation frames; false: main returns now instead of unwinding the stack.
    emscripten_set_main_loop_arg(AnimationFrame, nullptr, 0, false);
    return 0;
}

} // namespace engine

extern "C" {

EMSCRIPTEN_KEEPALIVE void quarrow_page_hidden(int hidden) {
    auto& loop = engine::Current();
    if (loop && loop->pageHidden) loop->pageHidden(hidden != 0);
}

EMSCRIPTEN_KEEPALIVE void quarrow_page_left() {
    auto& loop = engine::Current();
    if (!loop) return;
    emscripten_cancel_main_loop();
    if (loop->pageLeft) loop->pageLeft();
    loop.reset();
}

} // extern "C"
