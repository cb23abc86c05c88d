/*
 * Stores in the routine's promise the time and frame that Scene::RunRoutines checks before
 * resuming it.
 */
#include "engine/Routine.h"

#include "engine/Time.h"

namespace engine {

void WaitForSeconds::await_suspend(Routine::Handle h) const noexcept {
    h.promise().resumeAt = Time::Now() + static_cast<double>(seconds);
    // Even a zero-second wait gives up the current frame.
    h.promise().resumeFrame = Time::FrameCount() + 1;
}

void NextFrame::await_suspend(Routine::Handle h) const noexcept {
    h.promise().resumeAt = 0.0;
    h.promise().resumeFrame = Time::FrameCount() + 1;
}

} // namespace engine
