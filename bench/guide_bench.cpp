// The guide's way on the default level with every building shown: one whole way from the character to a
// target across the site, planned afresh (each ask differs from the last), as the HUD asks it while the
// character walks.

#include "app/GameTypes.h"
#include "engine/EngineTypes.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/Settings.h"
#include "engine/Time.h"
#include "engine/components/Collider.h"
#include "engine/components/Rigidbody.h"
#include "engine/data/AssetDatabase.h"
#include "engine/store/SettingsStore.h"
#include "navigation/WalkableRoute.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

void BM_GuideWayAcrossTheSite(benchmark::State& state) {
    engine::RegisterEngineTypes();
    Vantrel::Quarrow::RegisterGameTypes();
    auto store = engine::SettingsStore::InMemory();
    store->SetInt("Tier", 6);
    store->SetInt("Tutorial", 19);
    store->SetInt("DiamondFoundDiamond", 1);
    store->Commit();
    engine::Settings::SetStore(std::move(store));
    engine::Time::Reset();
    engine::Random::Seed(1);
    engine::Screen::Set(540, 960);
    engine::AssetDatabase db(QUARROW_DATA_DIR);
    engine::AssetDatabase::SetCurrent(&db);
    auto data = db.LoadScene("scenes/game.json");
    auto scene = std::make_unique<engine::Scene>(data->name);
    engine::Scene::SetActive(scene.get());
    scene->AdoptAll(std::move(data->roots));
    for (int i = 0; i < 150; ++i)
        scene->Frame(1.0f / 60.0f);

    std::vector<engine::Ref<engine::Collider>> solids;
    for (engine::Collider* c : scene->FindObjectsOfType<engine::Collider>(true))
        if (!c->IsTrigger && !c->Owner()->GetComponentInParent<engine::Rigidbody>()) solids.emplace_back(c);
    Vantrel::Quarrow::WalkableRoute route;
    route.SetObstacles(solids);
    // From south of the buildings to places beyond them, the start a little further on each time.
    const glm::vec3 targets[] = {{-7, 0, 17}, {-9, 0, 40}, {10, 0, 30}, {0, 0, 45}, {-6, 0, 12}};
    std::size_t i = 0;
    std::size_t corners = 0;
    for (auto _ : state) {
        const glm::vec3 from(-5.5f + 0.01f * static_cast<float>(i % 50), 0.0f, 2.0f);
        const auto way = route.Way(from, targets[i % 5]);
        corners += way.size() - 2;
        benchmark::DoNotOptimize(way.data());
        ++i;
    }
    state.counters["corners"] = static_cast<double>(corners) / static_cast<double>(state.iterations());
    state.counters["solids"] = static_cast<double>(solids.size());
    scene.reset();
    engine::Scene::SetActive(nullptr);
    engine::AssetDatabase::SetCurrent(nullptr);
    engine::Log::Clear();
}
BENCHMARK(BM_GuideWayAcrossTheSite)->Unit(benchmark::kMicrosecond);

} // namespace
