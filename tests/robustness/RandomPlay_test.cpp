// The random player over many seeds, with stretches of the marker player between, each stretch stopped at a
// moment drawn from the seed and the next one started from the store alone, at frame times drawn from the
// seed too (steady 60 or 30 a second, or varying). For every seed: the tutorial reaches its end and the
// site is finished, everything on it bought, within kBound of game time; no stretch prints an audit line
// (money below zero, a purchase or upgrade of something not for sale); at every stop the store holds what
// the game dumped; and after every restart the game holds what the store held, and the store what the
// game then holds.
//
// A stall names its seed, stage and tier and the command that replays the seed. QUARROW_RANDOM_SEEDS sets
// the seeds: "N" for 1 to N, "A-B" for A to B (default: the CI share); QUARROW_JOBS how many play at once.
#include "GameProcess.h"
#include "Playthrough.h"
#include "StoreSnapshot.h"
#include "support/ScratchDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace robustness {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

constexpr int kComplete = 19;
constexpr int kUnsavedStage = 12; // never saved: the store says 11
// Game seconds a seed may take to the end of the tutorial and a finished site (everything bought): over 100
// seeds the worst took 2.8 hours (9990 s; the median 2.07 h, 7438 s), so four hours leave a margin without
// letting a stall pass.
constexpr double kBound = 4.0 * 3600.0;
// While those faults stood, seeds 1 to 12 found them: nine left stage 3 waiting for a mine bought early,
// most kept counts in the store that a restore had not brought back, two bought a level of an unbought mine.
constexpr int kCiSeeds = 12;
// Game seconds the marker player gets for one stage of the tutorial; uninterrupted, its longest stage takes
// under three minutes, and from a site the random player left it has to earn what a purchase needs.
constexpr double kMarkerStage = 900.0;
// Frames of a restart that only loads the level and stops, at 60 a second: the load waits one second and
// the level restores itself in frame 63, so the first two per-frame steps after the restore have run and
// corrected what the restore could not place, and no restored worker has yet walked anywhere.
constexpr int kCheckFrames = 65;
constexpr std::size_t kMostProblems = 12;

struct SeedRange {
    int first = 1;
    int last = kCiSeeds;
};

SeedRange Seeds() {
    SeedRange r;
    const char* text = std::getenv("QUARROW_RANDOM_SEEDS");
    if (!text || !*text) return r;
    const std::string s = text;
    const auto dash = s.find('-');
    if (dash == std::string::npos) {
        r.last = std::max(1, std::atoi(s.c_str()));
    } else {
        r.first = std::max(1, std::atoi(s.substr(0, dash).c_str()));
        r.last = std::max(r.first, std::atoi(s.substr(dash + 1).c_str()));
    }
    return r;
}

int Jobs() {
    const char* text = std::getenv("QUARROW_JOBS");
    const int n = text ? std::atoi(text) : 0;
    return n > 0 ? n : 4;
}

// The stretches of one seed, drawn from it.
class Plan {
public:
    explicit Plan(int seed) : random_(static_cast<std::uint64_t>(seed) * 0x9e3779b97f4a7c15ULL + 1) {}

    struct Stretch {
        bool markers = false;
        double seconds = 0.0;
        std::string dt; // empty: the default 1/60
    };

    Stretch Next(int index) {
        Stretch s;
        // Most of the game is the random player's; the marker player now and then takes over a while.
        s.markers = index > 0 && Uniform() < 0.3;
        // Early stretches are short, so that restarts fall inside the tutorial's first stages.
        if (s.markers)
            s.seconds = 5.0 + Uniform() * 300.0;
        else
            s.seconds = index < 6 ? 3.0 + Uniform() * 90.0 : 120.0 + Uniform() * 2400.0;
        static const char* const kFrameTimes[] = {"", "0.0333333", "0.01:0.04", "0.004:0.05"};
        s.dt = kFrameTimes[static_cast<std::size_t>(Uniform() * 4.0) % 4];
        return s;
    }

private:
    double Uniform() { return static_cast<double>(random_() >> 11) * 0x1.0p-53; }
    std::mt19937_64 random_;
};

std::mutex& StoreLock() {
    static std::mutex lock;
    return lock;
}

StoreSnapshot Read(const std::string& store, const std::string& scratch) {
    const std::lock_guard<std::mutex> hold(StoreLock());
    return ReadStore(store, scratch);
}

// A number of a dump; a game that had no level to dump gives null.
int Int(const json& object, const char* key, int fallback) {
    const auto it = object.find(key);
    return it != object.end() && it->is_number_integer() ? it->get<int>() : fallback;
}

// The last lines the game wrote to its error output, to tell why a stretch broke off.
std::string ErrorTail(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    std::string tail;
    for (std::size_t i = lines.size() > 5 ? lines.size() - 5 : 0; i < lines.size(); ++i)
        tail += "\n    " + lines[i];
    return tail.empty() ? std::string(" (nothing on its error output)") : "; its error output ends:" + tail;
}

bool LevelDumped(const json& d) {
    return d.is_object() && d.contains("player") && d["player"].is_object() && d.contains("tasks") &&
           d["tasks"].is_array() && d.contains("spawners") && d.contains("refineries");
}

std::string Str(const json& v) {
    return v.is_string() ? v.get<std::string>() : v.dump();
}

// Where the store and a dump of the game differ. A value never saved reads as the game's default.
// Counts are announced once a frame, by comparing: one that changes late in a frame (a worker reaching a
// slot) is saved in the next, so they are compared only where no worker is under way, after a restart.
std::vector<std::string> Disagreements(const StoreSnapshot& store, const json& dump, bool counts) {
    std::vector<std::string> out;
    auto want = [&](const std::string& key, int fallback, const json& game) {
        const int saved = store.Int(key, fallback);
        if (!game.is_number_integer() && !game.is_boolean()) {
            out.push_back(key + ": the game dumped " + game.dump());
            return;
        }
        const int held = game.is_boolean() ? (game.get<bool>() ? 1 : 0) : game.get<int>();
        if (saved != held)
            out.push_back(key + ": the store holds " + std::to_string(saved) + ", the game " +
                          std::to_string(held));
    };
    auto text = [&](const std::string& key, const json& game) {
        const auto it = store.values.find(key);
        const std::string saved = it == store.values.end() ? std::string() : it->second.text;
        if (saved != Str(game))
            out.push_back(key + ": the store holds '" + saved + "', the game '" + Str(game) + "'");
    };
    // Money a pad has taken towards a purchase not yet complete is saved with the money.
    want("Money", -1, json(Int(dump, "money", 0) + Int(dump, "moneyInPayments", 0)));
    want("Tier", 0, dump["tier"]);
    const int stage = Int(dump, "tutorialStage", -1);
    want("Tutorial", 0, json(stage == kUnsavedStage ? kUnsavedStage - 1 : stage));
    const json& player = dump["player"];
    want("PlayerCarryLevel", 1, player["carryLevel"]);
    want("PlayerSpeedLevel", 1, player["speedLevel"]);
    text("PlayerCrowd", player["workers"]);
    text("PlayerOres", player["ores"]);
    text("PlayerDiamonds", player["diamonds"]);
    for (const json& t : dump["tasks"]) {
        const std::string id = std::to_string(Int(t, "id", -1));
        want("TaskLevel" + id, 1, t["level"]);
        if (!counts) continue;
        want("TaskCount" + id, 0, t["workerCount"]);
        want("TaskWaitingCount" + id, 0, t["waitingCount"]);
        if (t.value("kind", "") != "mine") continue;
        want("TaskDiamondCount" + id, 0, t["diamondCount"]);
        if (store.values.count("StoneCount" + id)) want("StoneCount" + id, 0, t["stoneCount"]);
    }
    for (const json& s : dump["spawners"]) {
        const std::string i = std::to_string(Int(s, "index", -1));
        want("SpawnLevel" + i, 1, s["level"]);
        want("SpawnSpeed" + i, 1, s["speedLevel"]);
        if (counts) want("SpawnCount" + i, 0, s["pickable"]);
    }
    for (const json& r : dump["refineries"])
        want("RefineryActive" + std::to_string(Int(r, "index", -1)), 0, r["active"]);
    return out;
}

// What a restore must bring back as the store held it, of what standing where the player was left cannot
// change in the first frames (a sale, a pick-up or a hand-over can): tier, levels and purchases; the stage
// may only move on, past goals already met.
std::vector<std::string> NotRestored(const StoreSnapshot& before, const json& dump) {
    std::vector<std::string> out;
    for (const std::string& line : Disagreements(before, dump, false))
        for (const char* kept : {"Tier", "TaskLevel", "SpawnLevel", "SpawnSpeed", "RefineryActive",
                                 "PlayerCarryLevel", "PlayerSpeedLevel"})
            if (line.rfind(kept, 0) == 0 && line.size() > std::string(kept).size() &&
                (std::isdigit(static_cast<unsigned char>(line[std::string(kept).size()])) ||
                 line[std::string(kept).size()] == ':'))
                out.push_back(line);
    if (Int(dump, "tutorialStage", -1) < before.Int("Tutorial", 0))
        out.push_back("Tutorial: the store holds " + std::to_string(before.Int("Tutorial", 0)) +
                      ", the restored game " + std::to_string(Int(dump, "tutorialStage", -1)));
    return out;
}

struct SeedResult {
    int seed = 0;
    bool finished = false;
    double tutorialDone = -1.0; // game seconds, over all stretches
    double topTier = -1.0;
    double siteFinished = -1.0; // everything bought
    double played = 0.0;
    int stretches = 0;
    int stage = -1;
    int tier = -1;
    std::vector<std::string> problems;
};

std::string Replay(int seed) {
    return "QUARROW_RANDOM_SEEDS=" + std::to_string(seed) + "-" + std::to_string(seed) +
           " build/tests/test_robustness --gtest_filter='RandomPlay.*'";
}

// A seed's own folder inside the test's scratch folder.
struct SeedDir {
    fs::path path;
    std::string File(const std::string& name) const { return (path / name).string(); }
};

std::vector<std::string> Args(const SeedDir& dir, const std::string& store, const std::string& dump) {
    return {"--headless",           "--store", store, "--log", dir.File("game.log"), "--analytics",
            dir.File("game.jsonl"), "--dump",  dump};
}

// A copy of a store as a start would find it: the file and its log, without a lock.
void CopyStore(const std::string& from, const std::string& to) {
    for (const char* suffix : {"", "-wal", "-shm", ".lock"})
        fs::remove(to + suffix);
    if (!fs::exists(from)) return;
    fs::copy_file(from, to);
    if (fs::exists(from + "-wal")) fs::copy_file(from + "-wal", to + "-wal");
}

// The game's command line for these arguments on that store, to paste into a shell from the checkout.
std::string Command(const std::vector<std::string>& args, const std::string& store) {
    std::string line = "build/quarrow --headless --store " + store;
    for (const std::string& a : args)
        line += " " + (a.find_first_of(" *?'") == std::string::npos ? a : "'" + a + "'");
    return line;
}

SeedResult PlaySeed(int seed, const ScratchDir& scratch) {
    SeedResult result;
    result.seed = seed;
    const SeedDir dir{scratch.Path() / ("seed-" + std::to_string(seed))};
    fs::create_directories(dir.path);
    const std::string store = dir.File("game.db");
    Plan plan(seed);
    // Play goes on after a disagreement, so that one seed also shows what comes after it.
    bool broken = false;
    // The command that plays the current stretch alone, from the copy of the store it started on; named
    // once for each stretch with a problem.
    std::string stretchAlone;
    std::vector<std::string> alone;
    auto problem = [&](const std::string& where, const std::string& what) {
        if (!stretchAlone.empty() && (alone.empty() || alone.back() != stretchAlone))
            alone.push_back(stretchAlone);
        if (result.problems.size() < kMostProblems)
            result.problems.push_back("seed " + std::to_string(seed) + ", " + where + ": " + what);
    };
    auto fatal = [&](const std::string& where, const std::string& what) {
        problem(where, what);
        broken = true;
    };
    int topTier = -1;
    int savedStage = 0; // where the store left the tutorial
    for (int index = 0; result.played < kBound && !broken; ++index) {
        const Plan::Stretch stretch = plan.Next(index);
        const double offset = result.played;
        // Inside the tutorial the marker player plays one stage: it follows the markers, so a stage it
        // cannot end is a stall, whatever the random player would stumble on later.
        const bool stage = stretch.markers && savedStage < kComplete;
        const double seconds = std::min(stage ? kMarkerStage : stretch.seconds, kBound - offset + 1.0);
        const std::string until = stage ? "stage:" + std::to_string(savedStage + 1) : "everything";
        std::ostringstream where;
        where << "stretch " << index + 1 << " (" << (stretch.markers ? "markers" : "random") << ", from "
              << offset << " s of game time, --dt " << (stretch.dt.empty() ? "1/60" : stretch.dt) << ")";

        std::vector<std::string> args = Args(dir, store, dir.File("stop.json"));
        args.push_back("--autoplay");
        if (!stretch.markers) args.push_back("random");
        for (const std::string& a :
             {std::string("--seed"), std::to_string(seed * 1000 + index), std::string("--until"), until,
              std::string("--seconds"), std::to_string(seconds)})
            args.push_back(a);
        if (!stretch.dt.empty()) args.insert(args.end(), {std::string("--dt"), stretch.dt});
        const std::string before = dir.File("stretch-" + std::to_string(index + 1) + ".db");
        CopyStore(store, before);
        stretchAlone = where.str() + " alone, on a copy of the store it started from: " +
                       Command(std::vector<std::string>(args.begin() + 9, args.end()), before);
        fs::remove(dir.File("stop.json"));
        const GameRun run = RunGame(args, dir.File("game.err"));
        ++result.stretches;
        if (run.status != 0)
            fatal(where.str(), "exit status " + std::to_string(run.status) + ErrorTail(dir.File("game.err")));
        double ended = -1.0;
        for (const std::string& line : run.lines) {
            if (line.rfind("audit:", 0) == 0) problem(where.str(), line);
            if (std::sscanf(line.c_str(), "autoplay: ended at %lf", &ended) == 1) continue;
            const auto p = ParseProgress(line);
            if (!p) continue;
            (p->stage ? result.stage : result.tier) = p->value;
            if (p->stage && p->value >= kComplete && result.tutorialDone < 0.0)
                result.tutorialDone = offset + p->time;
            if (!p->stage && topTier >= 0 && p->value >= topTier && result.topTier < 0.0)
                result.topTier = offset + p->time;
        }
        if (ended < 0.0) {
            fatal(where.str(), "no end line" + ErrorTail(dir.File("game.err")));
            break;
        }
        result.played += ended;

        // The stop: the store holds what the game dumped.
        const json stop = ReadJson(dir.File("stop.json"));
        if (!LevelDumped(stop)) {
            fatal(where.str(), "no dump of the level at the stop" + ErrorTail(dir.File("game.err")));
            break;
        }
        topTier = static_cast<int>(stop["tasks"].size());
        const int stopStage = Int(stop, "tutorialStage", -1);
        if (stage && stopStage <= savedStage)
            problem(where.str(), "the marker player could not end stage " + std::to_string(stopStage) +
                                     " in " + std::to_string(static_cast<int>(seconds)) + " s");
        savedStage = stopStage == kUnsavedStage ? kUnsavedStage - 1 : stopStage;
        if (result.topTier < 0.0 && Int(stop, "tier", -1) >= topTier) result.topTier = result.played;
        const StoreSnapshot saved = Read(store, dir.File("read"));
        for (const std::string& p : CheckKeys(saved, SiteLimits{topTier}))
            problem(where.str() + ", the store at the stop", p);
        for (const std::string& p : Disagreements(saved, stop, false))
            problem(where.str() + ", the store at the stop against the game", p);
        if (Int(stop, "tutorialStage", -1) >= kComplete && stop.value("siteFinished", false)) {
            result.finished = true;
            result.siteFinished = result.played;
            break;
        }

        // A restart that only loads the level, on a copy: the game holds what the store held, and the
        // store then what the game holds.
        const std::string copy = dir.File("check.db");
        CopyStore(store, copy);
        std::vector<std::string> check = Args(dir, copy, dir.File("restart.json"));
        check.insert(check.end(), {"--frames", std::to_string(kCheckFrames)});
        fs::remove(dir.File("restart.json"));
        const GameRun restart = RunGame(check, dir.File("check.err"));
        const json restored = ReadJson(dir.File("restart.json"));
        if (restart.status != 0 || !LevelDumped(restored)) {
            fatal(where.str(), "the restart to check did not run");
            break;
        }
        for (const std::string& p : NotRestored(saved, restored))
            problem(where.str() + ", the restart against the store before it", p);
        for (const std::string& p : Disagreements(Read(copy, dir.File("read")), restored, true))
            problem(where.str() + ", the store after the restart against the game", p);
    }
    if (!result.finished && !broken)
        result.problems.push_back("seed " + std::to_string(seed) + " stalled: " + "stage " +
                                  std::to_string(result.stage) + ", tier " + std::to_string(result.tier) +
                                  " after " + std::to_string(static_cast<int>(result.played)) +
                                  " s of game time in " + std::to_string(result.stretches) + " stretches");
    for (std::size_t i = 0; i < alone.size() && i < 3; ++i)
        result.problems.push_back("seed " + std::to_string(seed) + ", " + alone[i]);
    if (result.problems.empty()) {
        std::error_code ignored;
        fs::remove_all(dir.path, ignored);
    } else {
        result.problems.push_back("replay: " + Replay(seed) + "; the stores are kept in " +
                                  dir.path.string());
    }
    return result;
}

double Median(std::vector<double> v) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : 0.5 * (v[v.size() / 2 - 1] + v[v.size() / 2]);
}

TEST(RandomPlay, EverySeedFinishesWithTheStoreAndTheGameAgreeing) {
    const SeedRange range = Seeds();
    const ScratchDir scratch("random-play");
    std::vector<SeedResult> results(static_cast<std::size_t>(range.last - range.first + 1));
    std::mutex lock;
    int next = range.first;
    std::vector<std::thread> workers;
    for (int j = 0; j < Jobs(); ++j)
        workers.emplace_back([&] {
            for (;;) {
                int seed = 0;
                {
                    const std::lock_guard<std::mutex> hold(lock);
                    if (next > range.last) return;
                    seed = next++;
                }
                SeedResult r;
                try {
                    r = PlaySeed(seed, scratch);
                } catch (const std::exception& e) {
                    r.seed = seed;
                    r.problems.push_back("seed " + std::to_string(seed) + ": " + e.what());
                }
                const std::lock_guard<std::mutex> hold(lock);
                std::printf("seed %d: %s at stage %d, tier %d; tutorial done at %.0f s, top tier at %.0f s, "
                            "everything bought at %.0f s; %d stretches, %zu problems\n",
                            seed, r.finished ? "finished" : "NOT finished", r.stage, r.tier, r.tutorialDone,
                            r.topTier, r.siteFinished, r.stretches, r.problems.size());
                std::fflush(stdout);
                results[static_cast<std::size_t>(seed - range.first)] = std::move(r);
            }
        });
    for (std::thread& t : workers)
        t.join();

    std::vector<double> tutorial, top, both, site;
    for (const SeedResult& r : results) {
        for (const std::string& p : r.problems)
            ADD_FAILURE() << p;
        if (!r.finished) continue;
        tutorial.push_back(r.tutorialDone);
        top.push_back(r.topTier);
        both.push_back(std::max(r.tutorialDone, r.topTier));
        site.push_back(r.siteFinished);
    }
    auto worst = [](const std::vector<double>& v) {
        return v.empty() ? 0.0 : *std::max_element(v.begin(), v.end());
    };
    std::printf(
        "%zu of %zu seeds finished; game time to the end of the tutorial: median %.0f s, worst %.0f s; "
        "to the top tier: median %.0f s, worst %.0f s; to both: median %.0f s, worst %.0f s; to everything "
        "bought: median %.0f s, worst %.0f s\n",
        both.size(), results.size(), Median(tutorial), worst(tutorial), Median(top), worst(top), Median(both),
        worst(both), Median(site), worst(site));
}

} // namespace
} // namespace robustness
