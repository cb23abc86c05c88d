// One frame of a mining site: six mines bought from the mine template (two at each level), 300 workers and
// 20 wagons under way. The level-1 mines' miners walk loads between their spots and the drop point; the
// level-2 mines' crews have come out with their loads and queue for their drop points or walk back in;
// the level-3 mines' wagons queue and drive to theirs. The site is brought into that state with mining
// sped up, then timed for a fixed run of frames at the tuning record's own speed, over which the numbers
// under way stay close to the targets (the counters give their means).

#include "core/GameConfig.h"
#include "core/GameManager.h"
#include "app/GameTypes.h"
#include "engine/EngineTypes.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/Settings.h"
#include "engine/Time.h"
#include "engine/data/AssetDatabase.h"
#include "engine/store/SettingsStore.h"
#include "facilities/MineBehaviour.h"
#include "navigation/Wagon.h"
#include "navigation/WaypointManager.h"
#include "navigation/Worker.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

using Vantrel::Quarrow::GameConfig;
using Vantrel::Quarrow::Wagon;
using Vantrel::Quarrow::WaypointManager;
using Vantrel::Quarrow::Worker;

constexpr float kDt = 1.0f / 60.0f;
constexpr float kMineSpacing = 16.0f;
constexpr int kTimedFrames = 300;
// Crews that put about 290 carriers on the way from the two level-2 mines (with the ten level-1 miners,
// 300 workers) and keep wagons coming about as fast as the two level-3 mines' drop points take them.
constexpr int kLevel2Crew = 145;
constexpr int kLevel3Crew = 100;
constexpr int kWagonsPerMine = 10;

struct Site {
    std::unique_ptr<engine::AssetDatabase> db;
    std::unique_ptr<engine::Scene> scene;
    std::vector<MineBehaviour*> mines;

    int Workers() const { return static_cast<int>(scene->FindObjectsOfType<Worker>().size()); }
    int Wagons() const { return static_cast<int>(scene->FindObjectsOfType<Wagon>().size()); }
};

Site Build() {
    engine::RegisterEngineTypes();
    Vantrel::Quarrow::RegisterGameTypes();
    engine::Settings::SetStore(engine::SettingsStore::InMemory());
    engine::Time::Reset();
    engine::Random::Seed(1);
    Site site;
    site.db = std::make_unique<engine::AssetDatabase>(QUARROW_DATA_DIR);
    site.scene = std::make_unique<engine::Scene>("Site");
    engine::Scene::SetActive(site.scene.get());
    engine::Scene& scene = *site.scene;

    auto* config = dynamic_cast<GameConfig*>(site.db->Resolve("tuning/game_config.json"));
    auto* game = scene.CreateObject("GameManager")->AddComponent<Kestrum::GameManager>();
    game->SetConfigForTests(engine::Ref<GameConfig>(config));
    game->SetDiamondFound(Vantrel::Quarrow::OreType::Diamond);

    engine::GameObject* level = scene.CreateObject("Level");
    level->SetActive(false);
    const engine::GameObject* mineTemplate = site.db->Template("templates/mine.json");
    for (int i = 0; i < 6; ++i) {
        engine::GameObject* mine = scene.Instantiate(*mineTemplate, level);
        mine->SetPosition({kMineSpacing * static_cast<float>(i), 0.0f, 0.0f});
        site.mines.push_back(mine->GetComponent<MineBehaviour>());
    }
    level->SetActive(true);
    level->AddComponent<WaypointManager>();

    const float miningSpeed = config->WorkerMiningSpeed;
    // Fast enough for a load every frame: the level-2 crews come out one by one.
    config->WorkerMiningSpeed = 1.0e4f;
    const int levels[6] = {1, 1, 2, 2, 3, 3};
    for (int i = 0; i < 4; ++i) {
        site.mines[static_cast<std::size_t>(i)]->RestoreToState(levels[i], levels[i] == 1 ? 5 : kLevel2Crew,
                                                                0);
        site.mines[static_cast<std::size_t>(i)]->ActivateImmediate();
    }
    for (int f = 0; f < kLevel2Crew + 10; ++f)
        scene.Frame(kDt);
    for (int i = 4; i < 6; ++i) {
        site.mines[static_cast<std::size_t>(i)]->RestoreToState(3, kLevel3Crew, 0);
        site.mines[static_cast<std::size_t>(i)]->ActivateImmediate();
    }
    // Their first frame, then one wagon a frame each.
    for (int f = 0; f < kWagonsPerMine + 1; ++f)
        scene.Frame(kDt);
    config->WorkerMiningSpeed = miningSpeed;
    return site;
}

void BM_SiteFrame(benchmark::State& state) {
    Site site = Build();
    double workers = 0.0, wagons = 0.0;
    for (auto _ : state) {
        site.scene->Frame(kDt);
        state.PauseTiming();
        workers += site.Workers();
        wagons += site.Wagons();
        state.ResumeTiming();
    }
    const double frames = static_cast<double>(state.iterations());
    state.counters["workers"] = workers / frames;
    state.counters["wagons"] = wagons / frames;
    state.counters["mines"] = static_cast<double>(site.mines.size());
    engine::Log::Clear();
    site.scene.reset();
}
BENCHMARK(BM_SiteFrame)->Iterations(kTimedFrames)->Unit(benchmark::kMicrosecond);

} // namespace
