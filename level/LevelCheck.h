#pragma once

#include "engine/data/AssetDatabase.h"

#include <string>
#include <vector>

namespace Kestrum {

// What the data check adds for levels and the tuning record: the rules whose breach would not fail to
// load but would silently stall play (an uncovered waypoint, a tuning value of 0, a player with two
// colliders...). Every loaded level template and tuning record of the database is checked.
std::vector<engine::LoadError> CheckLevels(engine::AssetDatabase& db);

// What `quarrow check` reports: every data file of the database's folder loaded, then the level rules.
std::vector<engine::LoadError> CheckData(engine::AssetDatabase& db);

} // namespace Kestrum
