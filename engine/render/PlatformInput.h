#pragma once

#include <glm/glm.hpp>

namespace engine {

// The primary pointer: the left mouse button, or the first finger down while no other finger is.
// Both a press and a release within one frame are seen (went down and went up both set).
struct PointerState {
    bool wentDown = false;    // this frame
    bool wentUp = false;      // this frame
    bool held = false;        // at the end of this frame
    glm::vec2 position{0.0f}; // drawable pixels, origin bottom left, y up
};

// Keys held at the end of the frame.
struct KeysHeld {
    bool left = false;
    bool right = false;
    bool up = false;
    bool down = false;
    bool w = false;
    bool a = false;
    bool s = false;
    bool d = false;
    bool escape = false;
};

// What the platform reported since the previous poll. Every field is rewritten by each poll.
struct PlatformInput {
    PointerState pointer;
    KeysHeld keys;
    bool escapeWentDown = false; // Escape or a phone's back button, this frame
    bool focusLost = false;      // this frame (also the app going to the background)
    bool focusGained = false;    // this frame
    bool quitRequested = false;  // this frame
    glm::ivec2 drawableSize{0};  // pixels
    float pixelDensity = 1.0f;   // drawable pixels per window unit
};

} // namespace engine
