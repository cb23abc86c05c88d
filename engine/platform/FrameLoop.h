#pragma once

#include <functional>

namespace engine {

// What one call of the frame did.
enum class FrameResult {
    Ran,  // a frame ran
    Idle, // nothing to do now (paused); the desktop waits a little before the next call
    Done  // the run is over
};

// The frame and everything around it that the platform calls. The frame never owns the thread: on the
// desktop a loop calls it; in a browser the page's animation frame does, and nothing may block in it.
struct FrameLoop {
    std::function<FrameResult()> frame;
    // Once, after the last frame: the exit status.
    std::function<int()> finish;
    // Browser only. The page was hidden (true) or shown again (false); no frame runs while it is hidden.
    std::function<void(bool hidden)> pageHidden;
    // Browser only. The page is being left: nothing runs after this (finish is not called).
    std::function<void()> pageLeft;
};

// Desktop: runs the frames, then finish, and returns its status. Browser: returns 0 at once and the page
// runs one frame per animation frame; the loop and all it holds live until the run is over.
int RunFrameLoop(FrameLoop loop);

// True where the platform calls the frames at the display's rate itself (a browser's animation frames),
// so that a loop needs no pacing of its own.
bool PlatformPacesFrames();

} // namespace engine
