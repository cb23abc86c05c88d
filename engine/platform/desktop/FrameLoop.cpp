/*
 * Runs the frames back to back on the calling thread until one reports Done, then returns the
 * status that finish gives.
 */
#include "engine/platform/FrameLoop.h"

#include <chrono>
#include <thread>

namespace engine {

bool PlatformPacesFrames() {
    return false;
}

int RunFrameLoop(FrameLoop loop) {
    for (;;) {
        const FrameResult result = loop.frame();
        if (result == FrameResult::Done) break;
        if (result == FrameResult::Idle) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return loop.finish();
}

} // namespace engine
