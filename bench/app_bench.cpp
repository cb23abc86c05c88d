// The whole executable's run, headless, through the application itself: start-up from a new store to the
// first frame, and a whole autoplay playthrough from a new store until the site is complete at the fixed
// frame time of 1/60 s (the physics step stays at its 0.02 s), as a multiple of real time.

#include "TempFolder.h"
#include "app/Application.h"
#include "app/demos/CrowdDemo.h"
#include "app/demos/DemoComponents.h"
#include "app/GameTypes.h"
#include "engine/EngineTypes.h"
#include "engine/Time.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

namespace {

void RegisterTypes() {
    engine::RegisterEngineTypes();
    Vantrel::Quarrow::RegisterGameTypes();
    quarrow::RegisterDemoTypes();
    quarrow::RegisterCrowdDemoTypes();
}

quarrow::Options Headless(const bench::TempFolder& folder) {
    quarrow::Options o;
    o.headless = true;
    o.mute = true;
    o.store = folder.Path() + "/settings.db";
    o.analytics = folder.Path() + "/analytics.jsonl";
    return o;
}

// One run in a child process of its own, as a real start would be: nothing the engine keeps in static
// state is left over from the run before. The child measures its own run and sends the figures back.
struct RunFigures {
    bool ok = false;
    double realSeconds = 0.0;
    double gameSeconds = 0.0;
};

RunFigures RunInChild(const quarrow::Options& options) {
    int fds[2];
    if (pipe(fds) != 0) return {};
    std::fflush(stdout);
    const pid_t child = fork();
    if (child < 0) return {};
    if (child == 0) {
        close(fds[0]);
        // The run's own progress lines would drown the benchmark's table.
        if (std::freopen("/dev/null", "w", stdout) == nullptr) _exit(3);
        RunFigures f;
        const auto start = std::chrono::steady_clock::now();
        {
            quarrow::Application app(options);
            f.ok = app.Run() == 0;
        }
        f.realSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        f.gameSeconds = engine::Time::Now();
        const bool sent = write(fds[1], &f, sizeof f) == static_cast<ssize_t>(sizeof f);
        _exit(sent ? 0 : 3);
    }
    close(fds[1]);
    RunFigures f;
    const bool got = read(fds[0], &f, sizeof f) == static_cast<ssize_t>(sizeof f);
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (!got || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return {};
    return f;
}

// Opening the store, reading the scene list, loading the first scene and running its first frame (the
// boot scene's load routine has not yet waited its second); closing again is part of each run.
void BM_StartUpToFirstFrame(benchmark::State& state) {
    RegisterTypes();
    for (auto _ : state) {
        bench::TempFolder folder("quarrow-app");
        quarrow::Options o = Headless(folder);
        o.frames = 1;
        const RunFigures f = RunInChild(o);
        if (!f.ok) {
            state.SkipWithError("the application did not run");
            break;
        }
        state.SetIterationTime(f.realSeconds);
    }
}
BENCHMARK(BM_StartUpToFirstFrame)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);

// A new player's game played by the autoplay until the site is complete.
void BM_AutoplayPlaythrough(benchmark::State& state) {
    RegisterTypes();
    double game = 0.0;
    double real = 0.0;
    for (auto _ : state) {
        bench::TempFolder folder("quarrow-app");
        quarrow::Options o = Headless(folder);
        o.autoplay = true;
        o.until = "complete";
        const RunFigures f = RunInChild(o);
        if (!f.ok) {
            state.SkipWithError("the application did not run");
            break;
        }
        state.SetIterationTime(f.realSeconds);
        real += f.realSeconds;
        game += f.gameSeconds;
    }
    state.counters["game_seconds"] =
        game / static_cast<double>(std::max<std::int64_t>(1, state.iterations()));
    state.counters["times_real_time"] = real > 0.0 ? game / real : 0.0;
}
BENCHMARK(BM_AutoplayPlaythrough)->Iterations(3)->UseManualTime()->Unit(benchmark::kSecond);

} // namespace
