// Settings store write throughput: every SetInt is its own committed write.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>

#include "engine/prefs/Prefs.h"

namespace fs = std::filesystem;

// Times single-key writes, then reads of one key, against a new store in a temporary folder named
// by process id. Both benchmarks open the store before the loop and close it before the folder is
// deleted.
static void BM_PrefsSetInt(benchmark::State& state) {
    fs::path dir = fs::temp_directory_path() / ("lumo_bench_prefs_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    Engine::Prefs::Open((dir / "settings.sqlite").string());
    int i = 0;
    for (auto _ : state) {
        // The key repeats every 64 writes: i = 64 goes to key_0 again, so later writes replace
        // values and the set stays at 64 keys.
        Engine::Prefs::SetInt("key_" + std::to_string(i % 64), i);
        ++i;
    }
    state.SetItemsProcessed(state.iterations());
    Engine::Prefs::Close();
    fs::remove_all(dir);
}
// Wall time, because CPU time would leave out waiting on the disk.
BENCHMARK(BM_PrefsSetInt)->Unit(benchmark::kMicrosecond)->UseRealTime();

static void BM_PrefsGetInt(benchmark::State& state) {
    fs::path dir = fs::temp_directory_path() / ("lumo_bench_prefs_get_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    Engine::Prefs::Open((dir / "settings.sqlite").string());
    Engine::Prefs::SetInt("k", 5);
    for (auto _ : state) benchmark::DoNotOptimize(Engine::Prefs::GetInt("k"));
    state.SetItemsProcessed(state.iterations());
    Engine::Prefs::Close();
    fs::remove_all(dir);
}
BENCHMARK(BM_PrefsGetInt)->Unit(benchmark::kMicrosecond);
