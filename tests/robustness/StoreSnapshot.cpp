/*
 * Reads a settings store into a map of typed text values and judges that map against a table of
 * the keys the game may write. Reading happens in two passes over a scratch copy: the engine's own
 * open supplies the verdict on the file, then plain SQLite supplies the raw rows, so odd types and
 * values stay visible. Both checks find the rule for a stored key through the same matcher. They
 * return their findings as lines of text, and an empty list means nothing was found.
 */
#include "StoreSnapshot.h"

#include "engine/store/SettingsStore.h"
#include "player/PlayerBehaviour.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <optional>
#include <sqlite3.h>

namespace robustness {
namespace {

namespace fs = std::filesystem;

enum class Placeholder { None, Index, Gem };

// For numbers, min and max are inclusive bounds on the value. When alphabet is set, max is the
// longest text allowed and min is not looked at.
struct KeyRule {
    const char* prefix;
    Placeholder placeholder;
    const char* type;
    double min;
    double max;
    bool grows = false;
    const char* alphabet = nullptr; // strings: the characters allowed
};

// Matched as the whole rest of the key, so "DiamondFoundRuby" fits and "DiamondFoundRub" does not.
constexpr const char* kGems[] = {"Diamond", "Sapphire", "Ruby", "Emerald", "Aquamarine"};

// Only the Tier bound depends on limits here; the number after an indexed key is checked in Match.
// A range of 1 to 1 means that the key, if present, can hold nothing but 1.
std::vector<KeyRule> Rules(const SiteLimits& limits) {
    // Converted first, because an int variable inside the braces below would be a narrowing
    // conversion to double, which does not compile.
    const double top = limits.topTier;
    return {
        {"PlayerLevel", Placeholder::None, "int", 0, 1000, true},
        {"Money", Placeholder::None, "int", 0, 1e9},
        {"Tier", Placeholder::None, "int", 0, top, true},
        {"Tutorial", Placeholder::None, "int", 0, 19, true},
        {"DiamondFound", Placeholder::Gem, "int", 1, 1, true},
        {"PlayerCarryLevel", Placeholder::None, "int", 1, 20, true},
        {"PlayerSpeedLevel", Placeholder::None, "int", 1, 20, true},
        {"PlayerPosX", Placeholder::None, "float", -200, 200},
        {"PlayerPosZ", Placeholder::None, "float", -200, 200},
        {"PlayerRotY", Placeholder::None, "float", 0, 360},
        {"PlayerCrowd", Placeholder::None, "string", 0, 100, false, "WXYZ"},
        {"PlayerOres", Placeholder::None, "string", 0, Vantrel::Quarrow::PlayerBehaviour::MaxCarriedOres,
         false, "ABCDEF"},
        {"PlayerDiamonds", Placeholder::None, "string", 0, 100, false, "GHIJK"},
        {"TaskLevel", Placeholder::Index, "int", 1, 10, true},
        {"TaskCount", Placeholder::Index, "int", 0, 9999}, // an open mine takes any number
        {"TaskWaitingCount", Placeholder::Index, "int", 0, 100},
        {"StoneCount", Placeholder::Index, "int", 0, 100000},
        {"TaskDiamondCount", Placeholder::Index, "int", 0, 100},
        {"SpawnLevel", Placeholder::Index, "int", 1, 10, true},
        {"SpawnSpeed", Placeholder::Index, "int", 1, 10, true},
        {"SpawnCount", Placeholder::Index, "int", 0, 100},
        {"RefineryActive", Placeholder::Index, "int", 1, 1, true},
        {"RefineryOres", Placeholder::Index, "string", 0, 9, false,
         "DEF"}, // refined, up to the output's places
    };
}

// The limit is a count, so valid positions run from 0 to one below it. Prefixes with neither
// start, StoneCount among them, are counted by tasks.
int IndexLimit(const std::string& prefix, const SiteLimits& limits) {
    if (prefix.rfind("Spawn", 0) == 0) return limits.spawners;
    if (prefix.rfind("Refinery", 0) == 0) return limits.refineries;
    return limits.tasks;
}

// The rule of a key and whether its variable part is one the level has.
const KeyRule* Match(const std::string& key, const std::vector<KeyRule>& rules, const SiteLimits& limits,
                     std::string* problem) {
    const KeyRule* best = nullptr;
    for (const KeyRule& rule : rules) {
        const std::string prefix = rule.prefix;
        if (key.rfind(prefix, 0) != 0) continue;
        const std::string rest = key.substr(prefix.size());
        bool fits = false;
        switch (rule.placeholder) {
        case Placeholder::None:
            fits = rest.empty();
            break;
        case Placeholder::Gem:
            for (const char* gem : kGems)
                fits = fits || rest == gem;
            break;
        case Placeholder::Index: {
            int index = -1;
            const auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), index);
            // The digits must fill the whole rest: "TaskCount", "TaskCount3x" and a number too
            // large for int all fail to fit.
            fits = !rest.empty() && ec == std::errc() && end == rest.data() + rest.size();
            // A position out of range still fits, so the caller gets the rule as well as the
            // problem and can go on to check the value. With tasks at 6, "TaskCount5" passes and
            // "TaskCount6" is reported.
            if (fits && (index < 0 || index >= IndexLimit(prefix, limits)))
                *problem = key + ": no such position in the level's list";
            break;
        }
        }
        // If several prefixes fit, the longest wins, whatever the order of the table.
        if (fits && (!best || std::string(best->prefix).size() < prefix.size())) best = &rule;
    }
    return best;
}

// Gives nothing unless the entire text is one number, so "12abc" and empty text are refused. "inf"
// and "nan" do parse, which is why CheckKeys tests for finite values.
std::optional<double> Number(const std::string& text) {
    double v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return v;
}

// The flag does not depend on the limits, so one table with wide limits is built once and any
// position problem is dropped. An unknown key counts as not growing.
bool Grows(const std::string& key) {
    const SiteLimits wide{100, 100, 100, 100};
    static const std::vector<KeyRule> rules = Rules(wide);
    std::string ignored;
    const KeyRule* rule = Match(key, rules, wide, &ignored);
    return rule && rule->grows;
}

// The target goes first, since copy_file refuses to overwrite by default. A missing source
// therefore leaves no target rather than an old one.
void CopyIfThere(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    fs::remove(to, ec);
    if (fs::exists(from)) fs::copy_file(from, to, ec);
}

} // namespace

// The fallback covers a missing key, a type other than "int" and text that is not a number.
int StoreSnapshot::Int(const std::string& key, int fallback) const {
    const auto it = values.find(key);
    if (it == values.end() || it->second.type != "int") return fallback;
    const auto v = Number(it->second.text);
    return v ? static_cast<int>(*v) : fallback;
}

StoreSnapshot ReadStore(const std::string& path, const std::string& scratchDir) {
    fs::create_directories(scratchDir);
    const fs::path copy = fs::path(scratchDir) / "copy.db";
    // Leftovers of an earlier call with the same scratchDir must go: an old write-ahead log beside
    // a new database file does not belong to it.
    for (const char* suffix : {"", "-wal", "-shm", ".lock"}) {
        std::error_code ec;
        fs::remove(copy.string() + suffix, ec);
    }
    CopyIfThere(path, copy);
    // Commits not yet checkpointed are only in the log. The shared-memory file is not copied
    // because SQLite rebuilds it from the log. The two copies are made one after the other, so
    // nothing should be writing to the store meanwhile.
    CopyIfThere(path + "-wal", copy.string() + "-wal");

    StoreSnapshot snapshot;
    {
        // Kept in its own block so that this result is gone before the copy is opened a second
        // time below. A store that opens without being persistent counts as not opened.
        auto opened = engine::SettingsStore::Open(copy.string());
        snapshot.opened = opened.store != nullptr && opened.store->Persistent();
        snapshot.openError = opened.error;
    }
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(copy.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* rows = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT key, type, value FROM settings", -1, &rows, nullptr) ==
            SQLITE_OK) {
            while (sqlite3_step(rows) == SQLITE_ROW) {
                // SQLite gives a null pointer for a NULL column, and its text lasts only until the
                // next step, hence the copy into a string.
                auto text = [&](int column) {
                    const unsigned char* t = sqlite3_column_text(rows, column);
                    return t ? std::string(reinterpret_cast<const char*>(t)) : std::string("<null>");
                };
                snapshot.values[text(0)] = {text(1), text(2)};
            }
        }
        sqlite3_finalize(rows);
    }
    // Reached after a failed open too, because SQLite can hand back a handle even then; closing a
    // null one does nothing.
    sqlite3_close_v2(db);
    return snapshot;
}

std::vector<std::string> CheckKeys(const StoreSnapshot& store, const SiteLimits& limits) {
    std::vector<std::string> problems;
    // A failed open does not end the check: whatever rows were read are still judged.
    if (!store.opened || !store.openError.empty())
        problems.push_back("the store does not open cleanly: " + store.openError);
    const std::vector<KeyRule> rules = Rules(limits);
    for (const auto& [key, value] : store.values) {
        std::string problem;
        const KeyRule* rule = Match(key, rules, limits, &problem);
        if (!rule) {
            problems.push_back(key + ": a key the game does not write");
            continue;
        }
        if (!problem.empty()) problems.push_back(problem);
        if (value.type != rule->type) {
            problems.push_back(key + ": written as " + value.type + ", the game writes " + rule->type);
            // The bounds and alphabet belong to the expected type, so they are not applied to a
            // value of another type.
            continue;
        }
        if (rule->alphabet) {
            if (value.text.size() > rule->max)
                problems.push_back(key + ": " + std::to_string(value.text.size()) + " characters");
            // For example, "DEA" under RefineryOres0 is short enough but is reported, as A is not
            // in "DEF".
            if (value.text.find_first_not_of(rule->alphabet) != std::string::npos)
                problems.push_back(key + ": '" + value.text + "' holds characters outside " + rule->alphabet);
            continue;
        }
        const auto v = Number(value.text);
        // NaN compares false with both bounds and would slip through without the finite test.
        if (!v || !std::isfinite(*v) || *v < rule->min || *v > rule->max)
            problems.push_back(key + ": " + value.text + " outside [" + std::to_string(rule->min) + ", " +
                               std::to_string(rule->max) + "]");
        // 12 lies inside the 0 to 19 range of the rule, which cannot express a gap, so it is
        // tested apart.
        if (key == "Tutorial" && v && *v == 12) problems.push_back("Tutorial: stage 12 is never saved");
    }
    return problems;
}

std::vector<std::string> CheckNotBehind(const StoreSnapshot& earlier, const StoreSnapshot& later) {
    std::vector<std::string> problems;
    for (const auto& [key, before] : earlier.values) {
        const auto it = later.values.find(key);
        if (it == later.values.end()) {
            problems.push_back(key + ": gone");
            continue;
        }
        // Past this point only growing keys count: Tier going from 3 to 2 is reported, Money from
        // 50 to 10 is not. Every earlier key must still exist, though, and keys found only in the
        // later state are not looked at.
        if (!Grows(key)) continue;
        const auto a = Number(before.text);
        const auto b = Number(it->second.text);
        if (a && b && *b < *a)
            problems.push_back(key + ": went back from " + before.text + " to " + it->second.text);
    }
    return problems;
}

} // namespace robustness
