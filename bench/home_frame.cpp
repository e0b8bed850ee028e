// The home screen, headless, after its entrance has settled: CPU per frame
// (all threads of the process) and the pixels each frame redraws, still (the
// bunny's animation held) or with the bunny animating, drawing only what
// changed or every frame whole.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "app/AppMain.h"
#include "core/AppLifecycleListener.h"
#include "core/SettingsManager.h"
#include "engine/core/Core.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Graphics.h"
#include "engine/render/SceneWalk.h"
#include "engine/render/Screen.h"
#include "engine/skeletal/SkeletonAnimation.h"

namespace fs = std::filesystem;

namespace {

double ProcessCpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

void BM_HomeFrame(benchmark::State& state) {
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    const bool damage = state.range(2) != 0, mascot = state.range(3) != 0;
    fs::path device = fs::temp_directory_path() / ("lumo_bench_home_" + std::to_string(::getpid()));
    fs::remove_all(device);
    LumoApp::AppOptions options;
    options.headless = true;
    options.deviceRoot = device.string();
    options.assetsRoot = LUMO_ASSETS_DIR;
    options.logLevel = "off";
    options.sizeGiven = true;
    options.width = w;
    options.height = h;
    LumoApp::StartUp(options);
    Engine::Graphics::damageTracking = damage;
    Engine::Application::Step(600);  // splash, home, the bunny's greeting
    std::vector<Engine::Skeletal::SkeletonAnimation*> bunnies;
    Engine::SceneWalk::Collect(bunnies);
    if (!mascot)
        for (auto* b : bunnies) b->timeScale() = 0;
    Engine::Application::Step(2);
    int64_t pixels = 0;
    const double cpu0 = ProcessCpuSeconds();
    for (auto _ : state) {
        Engine::Application::Step(1);
        pixels += Engine::Graphics::damage().Area();
    }
    const double cpu = ProcessCpuSeconds() - cpu0;
    state.counters["cpu_ms_per_frame"] = cpu * 1e3 / static_cast<double>(state.iterations());
    state.counters["redrawn_px_per_frame"] = static_cast<double>(pixels) / static_cast<double>(state.iterations());
    Engine::Graphics::damageTracking = true;
    Engine::Prefs::Close();
    Engine::Application::ResetForTests();
    LumoCore::SettingsManager::ResetForTests();
    LumoCore::AppLifecycleListener::ResetForTests();
    fs::remove_all(device);
}
BENCHMARK(BM_HomeFrame)
    ->ArgNames({"w", "h", "damage", "mascot"})
    ->Args({1280, 720, 1, 0})
    ->Args({1280, 720, 0, 0})
    ->Args({2400, 1080, 1, 0})
    ->Args({2400, 1080, 0, 0})
    ->Args({1280, 720, 1, 1})
    ->Args({2400, 1080, 1, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
