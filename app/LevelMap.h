#pragma once

#include <string>

namespace engine {
class AssetDatabase;
}

namespace quarrow {

// Draws a level template from above as an SVG picture: colliders and trigger volumes, waypoints by role,
// paths and waiting lines as arrows, slot groups, facilities with their tiers, and labels. Returns the exit
// status: 0 written, 2 the level does not load, 1 the picture cannot be written.
int WriteLevelMap(engine::AssetDatabase& db, const std::string& levelPath, const std::string& outPath);

} // namespace quarrow
