// Building and drawing the frame of a crowd: the humanoid model of the data folder, copied many times,
// every pose on screen at once, seen from a camera like the game's.
#include "app/GameTypes.h"
#include "engine/EngineTypes.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/components/Cameras.h"
#include "engine/components/Rendering.h"
#include "engine/data/AssetDatabase.h"
#include "engine/render/LabelLayout.h"
#include "engine/render/PrimitiveMeshData.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/gl/GlWindow.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <ctime>
#include <memory>

namespace {

constexpr const char* kPoses[] = {"Running", "Sitting", "Mining", "Carrying"};

// A scene of `count` humanoids on a grid in front of the camera; with `hiddenBodies` each also carries a
// second model put out of sight, the way a worker keeps the body it does not show.
struct Crowd {
    engine::AssetDatabase db{QUARROW_DATA_DIR};
    engine::Scene scene{"Crowd"};

    Crowd(int count, bool hiddenBodies) {
        engine::RegisterEngineTypes();
        Vantrel::Quarrow::RegisterGameTypes();
        engine::Scene::SetActive(&scene);
        engine::Random::Seed(7);
        engine::GameObject* model = db.Template("templates/models/humanoid.json");
        if (!model) std::abort();
        engine::GameObject* cam = scene.CreateObject("Main Camera");
        cam->SetTag("MainCamera");
        cam->SetPosition({0.0f, 15.0f, -13.0f});
        cam->SetEulerAngles({50.0f, 0.0f, 0.0f});
        cam->AddComponent<engine::Camera>();
        engine::GameObject* ground = scene.CreateObject("Ground");
        ground->SetLocalScale({40.0f, 0.1f, 40.0f});
        ground->AddComponent<engine::MeshRenderer>();
        for (int i = 0; i < count; ++i) {
            engine::GameObject* worker = scene.CreateObject("Worker");
            worker->SetPosition(
                {static_cast<float>(i % 20 - 10) * 0.9f, 0.0f, static_cast<float>(i / 20 - 12) * 0.9f});
            for (int body = 0; body < (hiddenBodies ? 2 : 1); ++body) {
                engine::GameObject* copy = scene.Instantiate(*model, worker);
                if (body == 1) copy->SetLocalPosition({0.0f, -1000.0f, 0.0f});
                auto* animator = copy->GetComponent<engine::Animator>();
                animator->SetBool(kPoses[i % 4], true);
                animator->SetFloat("WalkingOffset", engine::Random::Value());
                animator->SetFloat("MiningOffset", engine::Random::Value());
            }
        }
        for (int i = 0; i < 30; ++i)
            scene.Frame(1.0f / 60.0f);
    }
    ~Crowd() { engine::Scene::SetActive(nullptr); }
};

double Triangles(const engine::RenderList& list) {
    static std::vector<std::size_t> counts;
    if (counts.empty())
        for (int detail = 0; detail < engine::kPrimitiveDetails; ++detail)
            for (int kind = 0; kind < 7; ++kind)
                counts.push_back(engine::BuildPrimitiveMesh(static_cast<engine::PrimitiveMesh>(kind), detail)
                                     .indices.size() /
                                 3);
    double n = 0.0;
    for (const auto& d : list.meshes)
        n += static_cast<double>(counts[static_cast<std::size_t>(d.detail * 7 + static_cast<int>(d.mesh))]);
    return n;
}

void BM_BuildRenderList(benchmark::State& state) {
    Crowd crowd(static_cast<int>(state.range(0)), state.range(1) != 0);
    engine::RenderList list;
    for (auto _ : state) {
        engine::BuildRenderList(crowd.scene, list);
        benchmark::DoNotOptimize(list.meshes.data());
    }
    state.counters["meshes"] = static_cast<double>(list.meshes.size());
    state.counters["triangles"] = Triangles(list);
}
BENCHMARK(BM_BuildRenderList)->Args({500, 0})->Args({500, 1})->Unit(benchmark::kMillisecond);

// The frame's own work for the crowd: animators advance their phases and blends.
void BM_SceneFrame(benchmark::State& state) {
    Crowd crowd(static_cast<int>(state.range(0)), true);
    for (auto _ : state)
        crowd.scene.Frame(1.0f / 60.0f);
}
BENCHMARK(BM_SceneFrame)->Arg(500)->Unit(benchmark::kMillisecond);

// World labels of a crowded late-game screen placed round each other and round many rings, as each frame does
// with the places of the frame before.
void BM_PlaceLabels(benchmark::State& state) {
    const int labels = static_cast<int>(state.range(0));
    const int rings = static_cast<int>(state.range(1));
    std::srand(7);
    const auto at = [](float size) { return static_cast<float>(std::rand() % 1000) / 1000.0f * size; };
    engine::LabelRoom room;
    room.screen = {540.0f, 960.0f};
    room.sideGap = 10.0f;
    room.maxMove = 110.0f;
    for (int i = 0; i < rings; ++i) {
        const glm::vec2 c(at(540.0f), at(960.0f));
        room.keepOut.push_back({c - glm::vec2(45.0f, 20.0f), c + glm::vec2(45.0f, 20.0f)});
    }
    std::vector<engine::LabelBox> wanted;
    for (int i = 0; i < labels; ++i) {
        const glm::vec2 c(at(540.0f), at(960.0f));
        wanted.push_back({c - glm::vec2(40.0f, 12.0f), c + glm::vec2(40.0f, 12.0f)});
    }
    std::vector<engine::LabelHistory> last;
    for (auto _ : state) {
        std::vector<engine::LabelBox> boxes = wanted;
        const auto shown = engine::PlaceLabels(boxes, room, last);
        last.assign(boxes.size(), {});
        for (std::size_t i = 0; i < boxes.size(); ++i)
            if (shown[i])
                last[i] = {true, (boxes[i].min + boxes[i].max - wanted[i].min - wanted[i].max) * 0.5f};
        benchmark::DoNotOptimize(boxes.data());
    }
}
BENCHMARK(BM_PlaceLabels)->Args({30, 0})->Args({30, 25})->Unit(benchmark::kMicrosecond);

// CPU time of every thread of the process: the software renderer's own threads do most of the drawing.
double ProcessSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Drawing the list with software OpenGL on SDL's off-screen driver, with and without multisampling.
void BM_DrawCrowd(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    engine::WindowOptions options;
    options.vsync = false;
    options.msaaSamples = static_cast<int>(state.range(1));
    std::string error;
    auto window = engine::GlWindow::Create(options, &error);
    if (!window) {
        state.SkipWithError(error.c_str());
        return;
    }
    Crowd crowd(static_cast<int>(state.range(0)), true);
    engine::RenderList list;
    engine::BuildRenderList(crowd.scene, list);
    int width = 0;
    int height = 0;
    const double cpuStart = ProcessSeconds();
    for (auto _ : state) {
        window->Render(list);
        // Waits for the frame to be finished, not only queued.
        benchmark::DoNotOptimize(window->ReadPixels(width, height).size());
    }
    state.counters["meshes"] = static_cast<double>(list.meshes.size());
    state.counters["all_threads_ms"] =
        (ProcessSeconds() - cpuStart) * 1000.0 /
        static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
}
BENCHMARK(BM_DrawCrowd)
    ->Args({0, 0})
    ->Args({0, 2})
    ->Args({0, 4})
    ->Args({100, 4})
    ->Args({500, 0})
    ->Args({500, 2})
    ->Args({500, 4})
    ->Unit(benchmark::kMillisecond);

} // namespace
