// One frame of the late-game site: the game scene with its default level, from a store in which every tier
// is open and every facility bought. The stone and iron mines stand at level 2 with crews large enough to
// keep somewhat over 300 carriers coming out, the gold mine at level 3 sends its wagons, the schools are
// full, both refineries run and the spawners are at their top levels. The site runs until it has filled up,
// then single frames are timed. Between timed frames the output piles are emptied, as the player does by
// collecting, so that the mines never stop for a full pile; that and the counts stay outside the timing.

#include "TempFolder.h"
#include "app/GameTypes.h"
#include "engine/EngineTypes.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/Settings.h"
#include "engine/Time.h"
#include "engine/data/AssetDatabase.h"
#include "engine/services/Analytics.h"
#include "engine/store/SettingsStore.h"
#include "facilities/OreCollect.h"
#include "navigation/Wagon.h"
#include "navigation/Worker.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using Vantrel::Quarrow::Ore;
using Vantrel::Quarrow::OreCollect;
using Vantrel::Quarrow::Wagon;
using Vantrel::Quarrow::Worker;

constexpr float kDt = 1.0f / 60.0f;
constexpr int kWantedWorkers = 300;
constexpr int kWantedWagons = 20;
// Crews inside the level-2 mines and the level-3 mine: large, as late in the game, and sized so that a
// little over 300 carriers are out while the frames are timed (much larger crews keep the mines sending
// out new workers every frame, and the frame then times their copying).
constexpr int kCarrierCrew = 300;
constexpr int kWagonCrew = 60;
// The site is filled up after at most this much game time.
constexpr float kFillSeconds = 120.0f;

// The saved game of a player who has opened everything. Task numbers follow the level's list: the stone
// school and mine, the iron school and mine, the gold school and mine.
void WriteLateGameStore(engine::SettingsStore& s) {
    s.SetInt("PlayerLevel", 0);
    s.SetInt("Tier", 6);
    s.SetInt("Tutorial", 19);
    s.SetInt("Money", 50000);
    s.SetInt("PlayerCarryLevel", 4);
    s.SetInt("PlayerSpeedLevel", 4);
    for (const char* gem : {"Diamond", "Sapphire", "Ruby", "Emerald", "Aquamarine"})
        s.SetInt(std::string("DiamondFound") + gem, 1);
    for (int school : {0, 2, 4}) {
        s.SetInt("TaskLevel" + std::to_string(school), 4);
        s.SetInt("TaskCount" + std::to_string(school), 6);
    }
    const int mineLevels[] = {2, 2, 3};
    const int mineCrews[] = {kCarrierCrew, kCarrierCrew, kWagonCrew};
    for (int i = 0; i < 3; ++i) {
        const std::string id = std::to_string(1 + 2 * i);
        s.SetInt("TaskLevel" + id, mineLevels[i]);
        s.SetInt("TaskCount" + id, mineCrews[i]);
        s.SetInt("StoneCount" + id, 200);
    }
    for (int spawner : {0, 1}) {
        s.SetInt("SpawnLevel" + std::to_string(spawner), 4);
        s.SetInt("SpawnSpeed" + std::to_string(spawner), 4);
        s.SetInt("SpawnCount" + std::to_string(spawner), 6);
    }
    s.SetInt("RefineryActive0", 1);
    s.SetInt("RefineryActive1", 1);
}

struct Site {
    std::unique_ptr<engine::AssetDatabase> db;
    std::unique_ptr<engine::Scene> scene;
    // The output piles; found once the site stands, so emptying them stays cheap.
    std::vector<engine::Ref<OreCollect>> piles;

    int Workers() const { return static_cast<int>(scene->FindObjectsOfType<Worker>().size()); }
    int Wagons() const { return static_cast<int>(scene->FindObjectsOfType<Wagon>().size()); }
    // What the player would carry away: the piles stay below full.
    void EmptyPiles() const {
        for (const auto& pile : piles) {
            OreCollect* area = pile.Get();
            if (!area) continue;
            Ore* piece = nullptr;
            while (area->Count() > 0 && area->TryGetOre(piece))
                if (piece) scene->Destroy(&piece->Object());
            while (area->DiamondCount() > 0 && area->TryGetDiamond(piece))
                if (piece) scene->Destroy(&piece->Object());
        }
    }
    ~Site() {
        scene.reset();
        engine::AssetDatabase::SetCurrent(nullptr);
        engine::Log::Clear();
    }
};

// Loads the game scene over the given store and runs it until the site is full of workers and wagons.
std::unique_ptr<Site> Build(std::unique_ptr<engine::SettingsStore> store, std::string* error) {
    engine::RegisterEngineTypes();
    Vantrel::Quarrow::RegisterGameTypes();
    engine::Analytics::SetFile("");
    WriteLateGameStore(*store);
    store->Commit();
    engine::Settings::SetStore(std::move(store));
    engine::Time::Reset();
    engine::Random::Seed(1);
    engine::Screen::Set(540, 960);
    engine::Input::SetPointer(false, false, false, {0.0f, 0.0f});

    auto site = std::make_unique<Site>();
    site->db = std::make_unique<engine::AssetDatabase>(QUARROW_DATA_DIR);
    engine::AssetDatabase::SetCurrent(site->db.get());
    auto data = site->db->LoadScene("scenes/game.json");
    if (!data || !site->db->Errors().empty()) {
        *error = "cannot load the game scene";
        return nullptr;
    }
    site->scene = std::make_unique<engine::Scene>(data->name);
    engine::Scene::SetActive(site->scene.get());
    site->scene->AdoptAll(std::move(data->roots));
    for (OreCollect* area : site->scene->FindObjectsOfType<OreCollect>(true))
        site->piles.emplace_back(area);
    // Counted once a game second: counting walks the whole scene.
    for (int frame = 0; engine::Time::Now() < kFillSeconds; ++frame) {
        if (frame % 60 == 0 && site->Workers() >= kWantedWorkers && site->Wagons() >= kWantedWagons) break;
        site->scene->Frame(kDt);
        site->EmptyPiles();
    }
    if (site->Workers() < kWantedWorkers || site->Wagons() < kWantedWagons) {
        *error = "the site did not fill up: " + std::to_string(site->Workers()) + " workers, " +
                 std::to_string(site->Wagons()) + " wagons";
        return nullptr;
    }
    return site;
}

// The counts over the timed frames, sampled every so many frames: counting walks the whole scene.
struct Tally {
    static constexpr int kEvery = 30;
    double workers = 0.0;
    double wagons = 0.0;
    double objects = 0.0;
    int samples = 0;
    int frame = 0;
    void Add(const Site& site) {
        if (frame++ % kEvery != 0) return;
        workers += site.Workers();
        wagons += site.Wagons();
        objects += static_cast<double>(site.scene->ObjectCount());
        ++samples;
    }
    void Report(benchmark::State& state) const {
        const double n = std::max(1, samples);
        state.counters["workers"] = workers / n;
        state.counters["wagons"] = wagons / n;
        state.counters["objects"] = objects / n;
    }
};

// The frame's simulation alone.
void BM_LateGameFrame(benchmark::State& state) {
    std::string error;
    auto site = Build(engine::SettingsStore::InMemory(), &error);
    if (!site) {
        state.SkipWithError(error.c_str());
        return;
    }
    Tally tally;
    for (auto _ : state) {
        site->scene->Frame(kDt);
        state.PauseTiming();
        tally.Add(*site);
        site->EmptyPiles();
        state.ResumeTiming();
    }
    tally.Report(state);
}
BENCHMARK(BM_LateGameFrame)->Iterations(600)->Unit(benchmark::kMicrosecond);

// The store's commit after each of those frames, on a file store: the changes one frame saves.
void BM_LateGameCommit(benchmark::State& state) {
    bench::TempFolder folder("quarrow-late-game");
    auto opened = engine::SettingsStore::Open(folder.Path() + "/settings.db");
    if (!opened.store || !opened.store->Persistent()) {
        state.SkipWithError("no file store");
        return;
    }
    std::string error;
    auto site = Build(std::move(opened.store), &error);
    if (!site) {
        state.SkipWithError(error.c_str());
        return;
    }
    engine::SettingsStore& store = engine::Settings::Store();
    store.Commit();
    double changed = 0.0;
    double commits = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        site->scene->Frame(kDt);
        site->EmptyPiles();
        changed += static_cast<double>(store.PendingChanges());
        commits += store.PendingChanges() > 0 ? 1.0 : 0.0;
        state.ResumeTiming();
        store.Commit();
    }
    const double frames = static_cast<double>(state.iterations());
    state.counters["keys_per_frame"] = changed / frames;
    state.counters["frames_with_changes"] = commits / frames;
    site.reset();
    engine::Settings::SetStore(nullptr);
}
BENCHMARK(BM_LateGameCommit)->Iterations(600)->Unit(benchmark::kMicrosecond);

} // namespace
