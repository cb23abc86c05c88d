#pragma once

namespace engine {

// True where sound cannot start before the player's first touch (a browser's rule), so that opening it
// waits for that touch instead of costing the start of the game its time for nothing.
bool PlatformStartsSoundOnTouch();

} // namespace engine
