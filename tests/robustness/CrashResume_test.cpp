// Autoplay killed with SIGKILL at random moments of one playthrough and restarted each time from the store
// alone. After every kill the store opens cleanly and holds a state at least as far as the last progress
// line the game printed (a line is printed after the frame that reached it was committed); after every
// clean stop it holds exactly the state the game dumped; the playthrough still ends complete.
//
// The moments are drawn from a seeded generator in game time and the game kills itself there
// (--kill-at), so that a run of the test is the same on a fast machine and a busy one. Most kills come at
// a random moment of a run, shared out by game time over the stretches between the uninterrupted run's
// progress points; such a run stops by itself at the next point. The kills meant for stages 6 (the gem
// screen) and 12 (never saved), short stretches a restart is most likely to get wrong, come from runs
// resumed just before the stage, at a random moment early in it. Whether a kill fell inside the stage is
// judged by the store afterwards.
//
// Autoplay collects ore past the carry capacity (which only slows the character down), so that many kills
// find such a load: a start on a copy of the store must rebuild every piece of it.
//
// QUARROW_CRASH_KILLS sets the number of kills (20 by default; 200 for the long run, see the README).
#include "GameProcess.h"
#include "Playthrough.h"
#include "StoreSnapshot.h"
#include "core/GameManager.h"
#include "app/GameTypes.h"
#include "engine/EngineTypes.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/Settings.h"
#include "engine/Time.h"
#include "engine/data/AssetDatabase.h"
#include "engine/services/Analytics.h"
#include "engine/store/SettingsStore.h"
#include "level/LevelBehaviour.h"
#include "player/PlayerBehaviour.h"
#include "support/ScratchDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <sstream>

namespace robustness {
namespace {

using Clock = GameProcess::Clock;

constexpr int kComplete = 19;
constexpr int kGemStage = 6;      // the gem-found screen
constexpr int kUnsavedStage = 12; // never saved: a restart resumes at 11 and passes it at once
// A run aimed at the gem stage resumes this many stages before it, so that the stage also begins in the
// run, not only comes back from the store.
constexpr int kGemLeadIn = 1;
// The share of the aimed stage's length in which the kill falls: a resumed stage can be shorter than in
// the uninterrupted run.
constexpr double kKillWithin = 0.35;
constexpr double kKillWhileLoading = 0.1;
// Ore pieces autoplay collects past the capacity: with it the load is past the capacity for about two thirds
// of the playthrough.
const char* const kCarryOver = "8";

int KillsWanted() {
    const char* text = std::getenv("QUARROW_CRASH_KILLS");
    const int n = text ? std::atoi(text) : 0;
    return n > 0 ? n : 20;
}

double Seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

// The uninterrupted run's progress lines in order, each a point the playthrough passes; lines of the same
// moment are one point. Random kills are shared out over the stretches between them by game time.
struct Milestone {
    ProgressLine line;
    double length = 0.0; // game seconds from the point before
};

std::vector<Milestone> Milestones(const Playthrough& base) {
    std::vector<Milestone> out;
    double before = 0.0;
    for (const auto& m : base.milestones) {
        if (!out.empty() && m.line.time - before < 1e-6) continue;
        out.push_back({m.line, m.line.time - before});
        before = m.line.time;
    }
    return out;
}

bool Reached(const ProgressLine& m, int stage, int tier) {
    return (m.stage ? stage : tier) >= m.value;
}

bool AnythingSetAside(const ScratchDir& dir) {
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
        if (entry.path().filename().string().find(".corrupt-") != std::string::npos) return true;
    return false;
}

std::vector<std::string> CrashArgs(const ScratchDir& dir, const std::string& store, const std::string& name) {
    std::vector<std::string> args = AutoplayArgs(dir, store, name);
    args.insert(args.end(), {"--carry-over", kCarryOver});
    return args;
}

// The ore capacity at a carry level, from the tuning record.
int OreCapacity(int carryLevel) {
    const nlohmann::json config =
        ReadJson(std::string(QUARROW_DATA_DIR) + "/tuning/game_config.json")["fields"];
    return config.value("PlayerOreCapacityBase", 0) +
           config.value("PlayerOreCapacityPerUpgrade", 0) * (carryLevel - 1);
}

// The ore string the player carries the moment a start on the store has restored the level, before any
// area can take a piece from it: the game scene run here on a copy of the store.
std::string RestoredOres(const std::string& storeCopy) {
    engine::RegisterEngineTypes();
    Vantrel::Quarrow::RegisterGameTypes();
    engine::Analytics::SetFile("");
    auto opened = engine::SettingsStore::Open(storeCopy);
    if (!opened.store) return "<no store: " + opened.error + ">";
    engine::Settings::SetStore(std::move(opened.store));
    engine::Time::Reset();
    engine::Random::Seed(7);
    engine::AssetDatabase db(QUARROW_DATA_DIR);
    engine::AssetDatabase::SetCurrent(&db);
    std::string restored = "<not loaded>";
    {
        auto data = db.LoadScene("scenes/game.json");
        if (!data) return "<no scene>";
        engine::Scene scene(data->name);
        engine::Scene::SetActive(&scene);
        scene.AdoptAll(std::move(data->roots));
        bool loaded = false;
        const auto token = Kestrum::GameManager::LevelLoaded.Add([&] {
            loaded = true;
            const auto* level = scene.FindObjectOfType<Kestrum::LevelBehaviour>();
            const Vantrel::Quarrow::PlayerBehaviour* player = level ? level->Player() : nullptr;
            restored = player ? player->OresString() : "<no player>";
        });
        for (int frame = 0; frame < 300 && !loaded; ++frame)
            scene.Frame(1.0f / 60.0f);
        Kestrum::GameManager::LevelLoaded.Remove(token);
    }
    engine::AssetDatabase::SetCurrent(nullptr);
    engine::Settings::SetStore(nullptr);
    return restored;
}

std::string SavedOres(const StoreSnapshot& s) {
    const auto it = s.values.find("PlayerOres");
    return it == s.values.end() ? std::string() : it->second.text;
}

// The stage a store resumes at.
int SavedStage(const StoreSnapshot& s) {
    return s.Int("Tutorial", 0);
}
bool FirstRefineryBought(const StoreSnapshot& s) {
    return s.Int("RefineryActive0", 0) == 1;
}

// What one run of the game is for.
enum class Aim { Anywhere, GemStage, UnsavedStage };

struct Segment {
    Aim aim = Aim::Anywhere;
    int target = -1;         // the aimed stage
    double gameLength = 0.0; // of the aimed stage in the uninterrupted run
    std::string until = "complete";
    double seconds = 4000.0; // of game time, at most
    std::string killAt;      // the game's --kill-at; empty: no kill
};

TEST(CrashResume, KilledAtRandomMomentsTheGameResumesFromTheStoreAndEndsComplete) {
    const int kills = KillsWanted();
    // Kills aimed at each of the two stages a restart is most likely to get wrong; the rest fall anywhere.
    const int stageQuota = std::max(3, kills * 6 / 100);
    const int stageMinimum = kills >= 200 ? 10 : 2;
    const int stageTries = 2 * stageQuota + 2;
    ScratchDir dir("crash");

    const auto baseStart = Clock::now();
    std::vector<std::string> baseArgs = CrashArgs(dir, dir.File("base.db"), "base");
    baseArgs.insert(baseArgs.end(), {"--until", "complete"});
    const Playthrough base = Play(baseArgs, dir.File("base.err"));
    ASSERT_EQ(base.status, 0);
    int topTier = -1;
    for (const auto& m : base.milestones)
        if (!m.line.stage) topTier = std::max(topTier, m.line.value);
    ASSERT_TRUE(base.EndedAt(kComplete, topTier)) << "the uninterrupted run does not end complete";
    const auto gemStart = base.StageStart(kGemStage), gemEnd = base.StageEnd(kGemStage);
    const auto unsavedStart = base.StageStart(kUnsavedStage), unsavedEnd = base.StageEnd(kUnsavedStage);
    ASSERT_TRUE(gemStart && gemEnd && unsavedStart && unsavedEnd);
    const double gemLength = *gemEnd - *gemStart;
    const double unsavedLength = *unsavedEnd - *unsavedStart;
    ASSERT_GT(gemLength, 0.0);
    ASSERT_GT(unsavedLength, 0.0);
    std::printf("uninterrupted: %.1f s real, %.0f s of game time; stage %d lasts %.1f s of game time, "
                "stage %d %.1f s\n",
                base.realSeconds, base.milestones.back().line.time, kGemStage, gemLength, kUnsavedStage,
                unsavedLength);

    const double gameEnd = base.milestones.back().line.time;
    const std::vector<Milestone> points = Milestones(base);
    // Game seconds from the start to the level's load, measured again by every run.
    double loadGame = base.milestones.front().line.time;
    const std::string store = dir.File("crash.db");
    const SiteLimits limits{topTier};

    std::mt19937 random(20240611);
    auto uniform = [&](double hi) { return std::uniform_real_distribution<double>(0.0, hi)(random); };
    int done = 0, clean = 0, randomDone = 0;
    int inGemStage = 0, inUnsavedStage = 0, overCapacity = 0;
    int gemTries = 0, unsavedTries = 0;
    int stage = -1, tier = -1; // the furthest printed so far
    StoreSnapshot last;
    bool ended = false;
    const auto crashStart = Clock::now();

    for (int segment = 1; !ended && segment <= 4 * kills + 40; ++segment) {
        const int saved = SavedStage(last);
        const bool gemOpen =
            done < kills && inGemStage < stageQuota && gemTries < stageTries && saved <= kGemStage;
        const bool unsavedOpen =
            done < kills && inUnsavedStage < stageQuota && unsavedTries < stageTries && saved < kUnsavedStage;
        Segment plan;
        if (gemOpen && saved >= kGemStage - kGemLeadIn) {
            plan = {Aim::GemStage, kGemStage, gemLength};
            ++gemTries;
        } else if (unsavedOpen && saved == kUnsavedStage - 1 && FirstRefineryBought(last)) {
            // Stage 11 ends with the first refinery bought: a store that says 11 with it bought was left
            // inside 12.
            plan = {Aim::UnsavedStage, kUnsavedStage, unsavedLength};
            ++unsavedTries;
        }
        // A run not aimed at a stage ends at the next point of the playthrough, so that every stretch gets
        // its share of kills and none is passed over by a run at full speed: also those where the aimed
        // runs begin.
        std::size_t next = 0;
        while (next + 1 < points.size() && Reached(points[next].line, stage, tier))
            ++next;
        if (plan.aim == Aim::Anywhere && next + 1 < points.size())
            plan.until =
                (points[next].line.stage ? "stage:" : "tier:") + std::to_string(points[next].line.value);

        std::vector<std::string> args = CrashArgs(dir, store, "crash");
        std::filesystem::remove(dir.File("crash.json"));
        const auto start = Clock::now();

        const int gemLeft = gemOpen ? stageQuota - inGemStage : 0;
        const int unsavedLeft = unsavedOpen ? stageQuota - inUnsavedStage : 0;
        if (plan.aim != Aim::Anywhere) {
            // Early in the stage, or at once when the run resumes past it (the try is lost, the kill still
            // counts). What a stage's goal needs is saved as it is gathered, so each try of the same stage
            // resumes nearer its end: the window shrinks with every kill that fell inside it.
            const int inside = plan.aim == Aim::GemStage ? inGemStage : inUnsavedStage;
            plan.killAt = "stage:" + std::to_string(plan.target) + "+" +
                          std::to_string(uniform(kKillWithin * plan.gameLength / (1 + inside)));
        } else if (done < kills) {
            // The random kills due by the end of this stretch, had they been spread evenly over the
            // uninterrupted run's game time; a restart costs progress, so more of them fall than are due.
            const int randomAll = kills - (done - randomDone) - gemLeft - unsavedLeft;
            double upTo = 0.0;
            for (std::size_t i = 0; i <= next; ++i)
                upTo += points[i].length;
            const int due = static_cast<int>(std::ceil(randomAll * upTo / gameEnd)) - randomDone;
            if (due > 0 || next + 1 == points.size()) {
                // Well inside the stretch, so that the kill comes before its end even where the speed
                // was misjudged. Progress inside a stretch is saved too (money, counts), so a stretch
                // resumed is shorter than it was; in the last one, whose end is the playthrough's, the
                // windows are kept small enough for all kills still due.
                const bool last = next + 1 == points.size();
                const double window = 0.8 * std::max(points[next].length, 1.0) /
                                      (last ? std::max(due, 1) + 2 : std::max(due, 1));
                // Some kills come while the game starts and loads; the rest once the level is there, at
                // a random moment of the window.
                if (uniform(1.0) < kKillWhileLoading)
                    plan.killAt = std::to_string(uniform(loadGame));
                else
                    plan.killAt = std::to_string(loadGame + uniform(window));
            }
        }
        for (const std::string& a :
             {std::string("--until"), plan.until, std::string("--seconds"), std::to_string(plan.seconds),
              std::string("--dump"), dir.File("crash.json")})
            args.push_back(a);
        if (!plan.killAt.empty()) {
            args.push_back("--kill-at");
            args.push_back(plan.killAt);
        }
        GameProcess game(args, dir.File("crash.err"));
        ASSERT_TRUE(game.Started());
        // Not a limit on speed: a run that never ends would otherwise hold the test for ever.
        const auto giveUp = start + std::chrono::seconds(300);
        int segmentStage = -1, segmentTier = -1, segmentTop = -1, stageLines = 0;
        std::optional<ProgressLine> firstLine;
        auto take = [&](const std::string& line) {
            const auto p = ParseProgress(line);
            if (!p) return;
            if (!firstLine) firstLine = p;
            if (!p->stage) {
                segmentTier = p->value;
                return;
            }
            segmentStage = p->value;
            segmentTop = std::max(segmentTop, p->value);
            ++stageLines;
        };

        for (;;) {
            if (auto line = game.ReadLine(giveUp)) {
                take(*line);
                continue;
            }
            if (game.OutputEnded()) break;
            if (Clock::now() >= giveUp) {
                game.Kill();
                FAIL() << "segment " << segment << " made no end in 300 s (stage " << segmentStage
                       << ", tier " << segmentTier << ")";
            }
        }
        const double at = Seconds(Clock::now() - start);
        for (const std::string& line : game.RestOfOutput())
            take(line);
        const int status = game.Wait();
        const bool killed = status == 128 + SIGKILL;
        if (firstLine) loadGame = firstLine->time;
        // A segment's first line can be the tutorial's stage before the level's restore set it.
        if (segmentTop > 0 || stageLines > 1) {
            EXPECT_GE(segmentTop, std::min(stage, kUnsavedStage - 1))
                << "segment " << segment << " resumed behind the stage printed before";
        }
        stage = std::max(stage, segmentTop);
        if (segmentTier >= 0) tier = std::max(tier, segmentTier);

        std::ostringstream where;
        where << (killed ? "kill " + std::to_string(done + 1) : "clean stop " + std::to_string(clean + 1))
              << " (segment " << segment << ", " << at << " s, last printed stage " << segmentStage
              << " tier " << segmentTier << ")";
        const StoreSnapshot now = ReadStore(store, dir.File("check"));
        for (const std::string& problem : CheckKeys(now, limits))
            ADD_FAILURE() << where.str() << ": " << problem;
        for (const std::string& problem : CheckNotBehind(last, now))
            ADD_FAILURE() << where.str() << ": " << problem;
        const std::string ores = SavedOres(now);
        if (killed && static_cast<int>(ores.size()) > OreCapacity(now.Int("PlayerCarryLevel", 1))) {
            ++overCapacity;
            EXPECT_EQ(RestoredOres(dir.File("check/copy.db")), ores) << where.str() << ": ore lost";
        }
        const int savedStage = SavedStage(now);
        EXPECT_GE(savedStage, stage == kUnsavedStage ? kUnsavedStage - 1 : stage) << where.str();
        EXPECT_GE(now.Int("Tier", 0), tier) << where.str();
        // Stage 12 begins with the first refinery bought, so a store written inside it has that purchase.
        if (segmentStage == kUnsavedStage) {
            EXPECT_TRUE(FirstRefineryBought(now)) << where.str();
        }

        if (!killed) {
            // A clean stop commits its last frame: the store holds exactly what the game dumped.
            EXPECT_EQ(status, 0) << where.str();
            const nlohmann::json end = ReadJson(dir.File("crash.json"));
            ASSERT_FALSE(end.is_discarded()) << where.str() << ": no dump";
            const int dumpedStage = end.value("tutorialStage", -1);
            EXPECT_EQ(savedStage, dumpedStage == kUnsavedStage ? kUnsavedStage - 1 : dumpedStage)
                << where.str();
            EXPECT_EQ(now.Int("Tier", -1), end.value("tier", -2)) << where.str();
            EXPECT_EQ(ores, end["player"].value("ores", std::string("<none>"))) << where.str();
            // Part payments on pads are saved with the money, and given back by a restart.
            EXPECT_EQ(now.Int("Money", -1), end.value("money", -2) + end.value("moneyInPayments", 0))
                << where.str();
            ++clean;
            ended = dumpedStage == kComplete && end.value("tier", -1) == topTier;
        } else {
            ++done;
            if (plan.aim == Aim::Anywhere) ++randomDone;
            if (segmentStage == kGemStage && savedStage == kGemStage) ++inGemStage;
            if (segmentStage == kUnsavedStage && savedStage == kUnsavedStage - 1 && FirstRefineryBought(now))
                ++inUnsavedStage;
        }
        std::printf("%s: store stage %d tier %d money %d\n", where.str().c_str(), savedStage,
                    now.Int("Tier", -1), now.Int("Money", -1));
        last = now;
        if (::testing::Test::HasFailure()) break;
    }

    std::printf("%d kills (%d inside stage %d in %d tries, %d inside stage %d in %d tries, %d with ore past "
                "the capacity), %d clean stops, in %.1f s; %.1f s in all\n",
                done, inGemStage, kGemStage, gemTries, inUnsavedStage, kUnsavedStage, unsavedTries,
                overCapacity, clean, Seconds(Clock::now() - crashStart), Seconds(Clock::now() - baseStart));
    EXPECT_TRUE(ended) << "the playthrough did not end";
    EXPECT_EQ(done, kills);
    EXPECT_GE(inGemStage, stageMinimum);
    EXPECT_GE(inUnsavedStage, stageMinimum);
    EXPECT_GE(overCapacity, 1) << "no kill found ore past the capacity";
    EXPECT_FALSE(AnythingSetAside(dir)) << "a store was set aside as unreadable";
}

} // namespace
} // namespace robustness
