// The home screen, headless, after its entrance has settled: CPU per frame
// (all threads of the process) and the pixels each frame redraws, still (the
// bunny's animation held) or with the bunny animating, drawing only what
// changed or every frame whole. Then the frame's camera questions answered
// from the cameras that exist against the walk over the scenes.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "app/AppMain.h"
#include "core/AppLifecycleListener.h"
#include "core/SettingsManager.h"
#include "engine/core/Core.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/SceneWalk.h"
#include "engine/core/Screen.h"
#include "engine/skeletal/SkeletonAnimation.h"
#include "engine/ui/Canvas.h"

namespace fs = std::filesystem;

namespace {

double ProcessCpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

fs::path StartHome(int w, int h) {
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
    return device;
}

void StopHome(const fs::path& device) {
    Engine::Graphics::damageTracking = true;
    Engine::Prefs::Close();
    Engine::Application::ResetForTests();
    LumoCore::SettingsManager::ResetForTests();
    LumoCore::AppLifecycleListener::ResetForTests();
    fs::remove_all(device);
}

void BM_HomeFrame(benchmark::State& state) {
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    const bool damage = state.range(2) != 0, mascot = state.range(3) != 0;
    const fs::path device = StartHome(w, h);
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
    StopHome(device);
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

// Camera questions on the home screen (the drawing cameras by depth, the
// main camera for each root canvas and the pointer; a frame asks the main
// camera many more times, from its canvases' graphics and layouts) answered
// from the cameras that exist, and by walking every object of the scenes as
// the frame did before; both in alternation: ns per question, their ratio.
void BM_HomeCameraLookup(benchmark::State& state) {
    const fs::path device = StartHome(1280, 720);
    Engine::Application::Step(600);
    const size_t canvases = Engine::Canvas::RootCanvasesInDrawOrder().size();
    using Clock = std::chrono::steady_clock;
    double registry = 0, walk = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        benchmark::DoNotOptimize(Engine::Camera::allCameras());
        for (size_t i = 0; i <= canvases; ++i) benchmark::DoNotOptimize(Engine::Camera::main());
        auto t1 = Clock::now();
        std::vector<Engine::Camera*> all;
        Engine::SceneWalk::Collect(all);
        std::stable_sort(all.begin(), all.end(), [](auto* a, auto* b) { return a->depth < b->depth; });
        benchmark::DoNotOptimize(all);
        for (size_t i = 0; i <= canvases; ++i) {
            std::vector<Engine::Camera*> found;
            Engine::SceneWalk::Collect(found);
            Engine::Camera* main = nullptr;
            for (auto* c : found)
                if (!main && c->gameObject()->CompareTag("MainCamera")) main = c;
            if (!main && !found.empty()) main = found.front();
            benchmark::DoNotOptimize(main);
        }
        auto t2 = Clock::now();
        registry += std::chrono::duration<double>(t1 - t0).count();
        walk += std::chrono::duration<double>(t2 - t1).count();
    }
    const double questions = static_cast<double>(state.iterations()) * static_cast<double>(canvases + 2);
    state.counters["registry_ns_per_question"] = registry * 1e9 / questions;
    state.counters["walk_ns_per_question"] = walk * 1e9 / questions;
    state.counters["walk_over_registry"] = registry > 0 ? walk / registry : 0;
    StopHome(device);
}
BENCHMARK(BM_HomeCameraLookup)->Unit(benchmark::kMicrosecond);

}  // namespace
