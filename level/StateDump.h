#pragma once

#include <nlohmann/json.hpp>

namespace Kestrum {

class GameManager;
class LevelBehaviour;

// The state of a running game as one JSON object, for scripted runs to compare: money, tier, tutorial
// stage, what the player carries, and per list position every facility, spawner, refinery and sell point
// of the live level. Values that do not exist (no game manager, no player) are null; an empty entry of a
// level list is null at its position.
nlohmann::json DumpState(const GameManager* game, const LevelBehaviour* level);
// The same for the active scene's game manager and its live level; creates nothing.
nlohmann::json DumpState();

} // namespace Kestrum
