/*
 * Times three engine paths in isolation: a scene frame over 10000 updating components, an event
 * raised to 100 listeners, and a template of 20 objects copied and destroyed. Only the benchmark
 * loops are timed, so building the scenes, listeners and template stays out of the figures.
 */
#include "engine/EngineTypes.h"
#include "engine/Event.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/components/Rendering.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

struct Ticker : engine::Component {
    int ticks = 0;
    void Update() override { ++ticks; }
    static void Reflect(engine::TypeBuilder<Ticker>&) {}
};

void BM_UpdateDispatch10000(benchmark::State& state) {
    engine::Scene scene("bench");
    for (int i = 0; i < 10000; ++i)
        scene.CreateObject("o")->AddComponent<Ticker>();
    // One frame runs untimed, so work done only on the objects' first frame does not count.
    scene.Frame(1.0f / 60.0f);
    for (auto _ : state)
        scene.Frame(1.0f / 60.0f);
}
BENCHMARK(BM_UpdateDispatch10000);

void BM_EventRaise100Listeners(benchmark::State& state) {
    engine::Event<int> evt;
    int sum = 0;
    for (int i = 0; i < 100; ++i)
        evt.Add([&sum](int v) { sum += v; });
    for (auto _ : state)
        evt.Raise(1);
    // Makes the sum observable, so the compiler cannot discard the listeners' additions as unused.
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_EventRaise100Listeners);

void BM_Instantiate20ObjectTemplate(benchmark::State& state) {
    engine::RegisterEngineTypes();
    engine::TypeRegistry::Register<Ticker>("BenchTicker");
    engine::Scene scene("bench");
    auto root = std::make_unique<engine::GameObject>("template");
    // The root and 19 children make the 20 objects; the children carry 38 components between them.
    for (int i = 0; i < 19; ++i) {
        auto child = std::make_unique<engine::GameObject>("child");
        child->AddComponent<engine::MeshRenderer>();
        child->AddComponent<Ticker>();
        root->AdoptLooseChild(std::move(child));
    }
    for (auto _ : state) {
        engine::GameObject* copy = scene.Instantiate(*root);
        // Destroying each copy at once keeps the scene from growing with the iterations; its cost
        // is part of the measured time.
        scene.DestroyImmediate(copy);
    }
}
BENCHMARK(BM_Instantiate20ObjectTemplate);

} // namespace
