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

// The level's path under the data folder: a file named as typed from anywhere (data/levels/x.json from
// the checkout, or an absolute path) that lies inside the folder; anything else is taken as already under it.
std::string LevelPathInData(const std::string& dataDir, const std::string& typed);

} // namespace quarrow
