#include "TempFolder.h"
#include "engine/store/SettingsStore.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// One Commit of n changed keys on a file store: the frame's cost when settings changed.
void CommitChangedKeys(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    bench::TempFolder folder("quarrow-store-bench");
    auto opened = engine::SettingsStore::Open(folder.Path() + "/settings.db");
    if (opened.store == nullptr || !opened.store->Persistent()) {
        state.SkipWithError("no file store");
        return;
    }
    engine::SettingsStore& store = *opened.store;
    std::vector<std::string> keys;
    for (int i = 0; i < n; ++i)
        keys.push_back("setting." + std::to_string(i));
    // The rows exist already, as they do after the first run of the game.
    for (const auto& key : keys)
        store.SetInt(key, 0);
    store.Commit();

    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ++round;
        for (const auto& key : keys)
            store.SetInt(key, round);
        state.ResumeTiming();
        store.Commit();
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(CommitChangedKeys)->Arg(1)->Arg(10)->Arg(1000)->Unit(benchmark::kMicrosecond);

} // namespace
