#pragma once

#include <map>
#include <string>
#include <vector>

namespace robustness {

// What a store file holds, read from a copy of it (with its write-ahead log) so that the file itself is
// left exactly as the game left it.
struct StoreSnapshot {
    struct Value {
        std::string type; // as declared in the file: "int", "float", "string"
        std::string text; // the value as text
    };
    std::string openError; // what engine::SettingsStore::Open reported; empty for a clean open
    bool opened = false;
    std::map<std::string, Value> values;

    int Int(const std::string& key, int fallback) const;
};

StoreSnapshot ReadStore(const std::string& path, const std::string& scratchDir);

// Limits the level gives: the top tier and the number of facilities, spawners and refineries.
struct SiteLimits {
    int topTier = 6;
    int tasks = 6;
    int spawners = 2;
    int refineries = 2;
};

// Every stored value against the game's keys: a key the game writes, with the type it writes and a value
// it can have written. One line per problem.
std::vector<std::string> CheckKeys(const StoreSnapshot& store, const SiteLimits& limits);
// What only grows during a playthrough (keys, levels, tier, stage, purchases, finds) against an earlier
// state of the same playthrough.
std::vector<std::string> CheckNotBehind(const StoreSnapshot& earlier, const StoreSnapshot& later);

} // namespace robustness
