// The home screen in the real window (needs a display: run under xvfb-run
// with a screen of at least 2400x1080), frames paced at 60 Hz as the app's
// loop paces them: CPU of the whole process per second of running, still
// (the bunny's animation held) and with the bunny animating.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "app/AppMain.h"
#include "core/AppLifecycleListener.h"
#include "core/SettingsManager.h"
#include "engine/core/Core.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/SceneWalk.h"
#include "engine/skeletal/SkeletonAnimation.h"
#include "engine/window/Display.h"

namespace fs = std::filesystem;

namespace {

// Sums user and system time over all threads of the process, so work done off the main thread is
// counted too.
double ProcessCpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

void BM_WindowHome(benchmark::State& state) {
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("no display");
        return;
    }
    const bool mascot = state.range(0) != 0;
    // The process id keeps the folders of two runs at the same time apart, and the removal clears
    // what an earlier process with the same id may have left.
    fs::path device = fs::temp_directory_path() / ("lumo_bench_window_" + std::to_string(::getpid()));
    fs::remove_all(device);
    LumoApp::AppOptions options;
    options.headless = false;
    options.deviceRoot = device.string();
    options.assetsRoot = LUMO_ASSETS_DIR;
    options.logLevel = "off";
    options.sizeGiven = true;
    options.width = static_cast<int>(state.range(1));
    options.height = static_cast<int>(state.range(2));
    LumoApp::StartUp(options);
    if (!LumoApp::Window().open || !LumoApp::Window().open(options)) {
        state.SkipWithError("no window");
        return;
    }
    // 600 steps of 1/60 s are ten seconds of app time, spent before the timed loop so that
    // start-up does not enter the figures.
    for (int i = 0; i < 600; ++i) {  // splash, home, the bunny's greeting: as fast as it goes
        LumoApp::Window().pumpEvents();
        Engine::Application::StepFrame(1.0 / 60);
    }
    std::vector<Engine::Skeletal::SkeletonAnimation*> bunnies;
    Engine::SceneWalk::Collect(bunnies);
    if (!mascot)
        for (auto* b : bunnies) b->timeScale() = 0;
    // The cast drops the fraction of a tick: with a nanosecond clock one frame is 16,666,666 ns.
    const auto budget = std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(1.0 / 60));
    double cpu = 0, wall = 0;
    uint64_t presents = 0;
    for (auto _ : state) {
        const uint64_t shown = Engine::Display::presentCount();
        const double cpu0 = ProcessCpuSeconds();
        const auto start = std::chrono::steady_clock::now();
        auto deadline = start;
        for (int frame = 0; frame < 180; ++frame) {  // three seconds at 60 Hz
            LumoApp::Window().pumpEvents();
            Engine::Application::StepFrame(1.0 / 60);
            // The deadline moves by a fixed step from the start, not from the end of the last
            // frame. After a slow frame sleep_until returns at once until the loop has caught up,
            // so the average rate holds.
            deadline += budget;
            std::this_thread::sleep_until(deadline);
        }
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        cpu += ProcessCpuSeconds() - cpu0;
        presents += Engine::Display::presentCount() - shown;
    }
    // Wall time includes the sleeps, so this is the load at the paced rate; busy threads running
    // side by side can take it above 100.
    state.counters["cpu_percent_of_a_core"] = 100.0 * cpu / wall;
    // Two iterations are 360 frames, so 0.72 s of CPU gives 2 ms per frame.
    state.counters["cpu_ms_per_frame"] = cpu * 1e3 / (180.0 * static_cast<double>(state.iterations()));
    state.counters["presents_per_frame"] = static_cast<double>(presents) / (180.0 * static_cast<double>(state.iterations()));
    // The next size or mascot case starts the app again in this same process, so window, prefs and
    // singletons are reset here. The folder goes last, once Prefs is closed.
    LumoApp::Window().close();
    Engine::Prefs::Close();
    Engine::Application::ResetForTests();
    LumoCore::SettingsManager::ResetForTests();
    LumoCore::AppLifecycleListener::ResetForTests();
    fs::remove_all(device);
}
BENCHMARK(BM_WindowHome)
    ->ArgNames({"mascot", "w", "h"})
    ->Args({0, 1280, 720})
    ->Args({1, 1280, 720})
    ->Args({0, 2400, 1080})
    ->Args({1, 2400, 1080})
    ->Iterations(2)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
