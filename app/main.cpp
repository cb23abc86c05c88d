/*
 * Turns the command line into an Options value and does one of three jobs: check the data files,
 * draw a level map, or run the game. main registers the engine, game and demo types, lets the
 * parser fill its variables by reference, then settles what depends on several options at once,
 * such as the default length of a run. Both subcommands return before an Application is made, so
 * they open an asset database and make it the current one themselves.
 */
#include "app/Application.h"
#include "app/demos/CrowdDemo.h"
#include "app/demos/DemoComponents.h"
#include "app/FrameTime.h"
#include "app/autoplay/KillMoment.h"
#include "app/reports/LevelMap.h"
#include "app/GameTypes.h"
#include "engine/EngineTypes.h"
#include "engine/data/AssetDatabase.h"
#include "level/LevelCheck.h"

#include <CLI/CLI.hpp>

#include <cstdio>

#ifndef QUARROW_VERSION
#define QUARROW_VERSION "0"
#endif

namespace {

// Returns 2 when the data has errors, the same status WriteLevelMap gives for a level that does
// not load. Errors go to standard output, one per line, and the closing message appears only if
// there were none.
int Check(const std::string& dataDir) {
    engine::AssetDatabase db(dataDir);
    engine::AssetDatabase::SetCurrent(&db);
    const auto errors = Kestrum::CheckData(db);
    for (const auto& e : errors)
        std::printf("%s\n", e.Format().c_str());
    if (!errors.empty()) return 2;
    std::printf("quarrow check: %s is valid\n", dataDir.c_str());
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    // Registration comes before parsing and before either subcommand can return, so the types are
    // in place for check and map as well as for the game.
    engine::RegisterEngineTypes();
    Vantrel::Quarrow::RegisterGameTypes();
    quarrow::RegisterDemoTypes();
    quarrow::RegisterCrowdDemoTypes();

    quarrow::Options o;
    CLI::App app{"Quarrow: run a mine, open the site tier by tier."};
    app.set_version_flag("--version", std::string("quarrow ") + QUARROW_VERSION);
    app.add_flag("--headless", o.headless, "Run without a window, at a fixed frame time");
    app.add_option("--frames", o.frames, "Run this many frames, then exit (headless default: 600)");
    std::string dt;
    app.add_option("--dt", dt,
                   "Frame time of a headless run, in seconds; MIN:MAX draws each frame's time from the "
                   "range with the seed")
        ->check([](const std::string& v) -> std::string {
            // CLI11 takes an empty string from a check as success and other text as the error to
            // print. The two values parsed here are dropped; main parses the same text again into
            // the options afterwards.
            float lo = 0.0f, hi = 0.0f;
            return quarrow::ParseFrameTime(v, lo, hi) ? "" : "expected S or MIN:MAX, positive, MIN <= MAX";
        });
    app.add_option("--pace", o.pace, "Run at most this many times real time (0: as fast as possible)")
        ->check(CLI::NonNegativeNumber);
    app.add_option("--store", o.store, "Settings store file (default: the user's data folder)");
    app.add_option("--data", o.data, "Data folder");
    app.add_option("--seed", o.seed, "Seed of the random generator");
    app.add_option("--log", o.log, "Log file");
    app.add_option("--analytics", o.analytics, "Analytics file (JSON lines)");
    app.add_option("--screenshot", o.screenshot, "Write the last frame as a PNG (with --frames)");
    app.add_option("--scene", o.scene,
                   "Start in this scene of the scene list (boot, game, runner, demo, navigation, crowd)");
    app.add_flag("--mute", o.mute, "No sound");
    std::string policy;
    // expected(0, 1) lets the option stand without a value, which leaves policy empty. The pointer
    // is kept because only count() can then tell a bare --autoplay from none at all.
    auto* autoplay = app.add_option("--autoplay", policy,
                                    "Play by itself through the pointer, following the tutorial's markers; "
                                    "'random': like a careless player who never reads them")
                         ->expected(0, 1)
                         ->check(CLI::IsMember({"random", "markers"}));
    app.add_option("--until", o.until, "Autoplay until: complete, everything, tier:N or stage:N")
        ->check([](const std::string& v) -> std::string {
            // Wants the prefix, then at least one digit and nothing else: tier:3 passes, tier: and
            // tier:3a do not. Without the size test a bare tier: would pass, since a search that
            // starts at the end of the text finds no wrong character.
            const auto numbered = [&](const std::string& prefix) {
                return v.size() > prefix.size() && v.rfind(prefix, 0) == 0 &&
                       v.find_first_not_of("0123456789", prefix.size()) == std::string::npos;
            };
            if (v == "complete" || v == "everything" || numbered("tier:") || numbered("stage:")) return "";
            return "expected complete, everything, tier:N or stage:N";
        });
    app.add_option("--seconds", o.seconds, "Autoplay this many seconds of game time");
    app.add_option("--carry-over", o.carryOver,
                   "Autoplay: collect this many ore pieces past the carry capacity (the character slows down "
                   "but carries them)")
        ->check(CLI::NonNegativeNumber);
    app.add_option("--kill-at", o.killAt,
                   "Autoplay: kill the game with SIGKILL at S seconds of game time, or S seconds after the "
                   "tutorial reaches stage N (stage:N+S), as a crash would")
        ->check([](const std::string& v) -> std::string {
            return quarrow::KillMoment::Parse(v) ? "" : "expected S or stage:N+S";
        });
    app.add_option(
           "--stop-at", o.stopAt,
           "Autoplay: stop the game once with SIGSTOP at the same kind of moment as --kill-at, holding "
           "what it holds until it is continued (SIGCONT)")
        ->check([](const std::string& v) -> std::string {
            return quarrow::KillMoment::Parse(v) ? "" : "expected S or stage:N+S";
        });
    app.add_option("--runs", o.runs,
                   "Autoplay in the runner scene: play this many runs (the next track after a win, the same "
                   "one after a loss), then print how many were won")
        ->check(CLI::PositiveNumber);
    app.add_option("--report", o.report, "Autoplay: plot money, tier and stage over game time (SVG)");
    app.add_option("--dump", o.dump, "At exit, write the game's state as JSON");
    app.add_option("--soak-report", o.soakReport,
                   "Every game hour, write objects, listeners per event and resident memory (JSON lines)");
    app.add_flag("--stats", o.stats, "Print frame times (median, 99th percentile) and peak memory at exit");
    app.add_option("--width", o.width, "Window width, in window units")->check(CLI::Range(64, 8192));
    app.add_option("--height", o.height, "Window height, in window units")->check(CLI::Range(64, 8192));
    // The leading exclamation mark makes this a negated flag: giving --no-vsync stores false in
    // o.vsync.
    app.add_flag("!--no-vsync", o.vsync, "Draw frames as fast as possible instead of at the display's rate");
    app.add_option(
           "--msaa", o.msaa,
           "Multisampling: 0, 2, 4 or 8 samples (default: 4, none on a software rasteriser except for "
           "--screenshot)")
        ->check(CLI::Range(0, 16));
    auto* check = app.add_subcommand("check", "Validate every data file; exit 2 on errors");
    // Options the subcommand does not know are passed up to the main app, so --data may also stand
    // after the word check.
    check->fallthrough();
    std::string mapLevel, mapOut;
    auto* map = app.add_subcommand("map", "Draw a level from above as an SVG picture");
    map->add_option("level", mapLevel,
                    "The level template: a path under data/ (levels/mine_site.json) or a file in it")
        ->required();
    map->add_option("out", mapOut, "The picture to write (.svg)")->required();
    map->fallthrough();
    // The macro returns from main when parsing stops, so help, version and wrong input end here
    // and the code below sees only accepted values.
    CLI11_PARSE(app, argc, argv);
    // Without --dt the defaults in Options stay. A given text has passed the option's check, so
    // the result is not tested again.
    if (!dt.empty()) quarrow::ParseFrameTime(dt, o.dt, o.dtMax);
    o.autoplay = autoplay->count() > 0;
    o.randomPlayer = policy == "random";

    const std::string dataDir = o.data.empty() ? QUARROW_DATA_DIR : o.data;
    if (check->parsed()) return Check(dataDir);
    if (map->parsed()) {
        engine::AssetDatabase db(dataDir);
        engine::AssetDatabase::SetCurrent(&db);
        return quarrow::WriteLevelMap(db, quarrow::LevelPathInData(dataDir, mapLevel), mapOut);
    }
    // Autoplay is left out here on purpose of the next default: if a headless autoplay got 600
    // frames, its frame count would no longer be zero and the hour of game time below would not
    // apply.
    if (o.headless && o.frames <= 0 && !o.autoplay) o.frames = 600;
    // An autoplay run without an end plays an hour of game time.
    if (o.autoplay && o.until.empty() && o.seconds <= 0.0 && o.frames <= 0) o.seconds = 3600.0;
    return quarrow::Application::Run(std::make_shared<quarrow::Application>(o));
}
