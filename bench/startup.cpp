// Start-up cost: from process start to the first frame of scene 1, headless.
// Frame 1 builds "Start" (the loader creates the managers), frame 2 runs the
// loader's start and loads scene 1, frame 3 is scene 1's first frame.
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "android/Device.h"
#include "app/AppMain.h"
#include "core/AppLifecycleListener.h"
#include "core/SettingsManager.h"
#include "engine/core/Core.h"
#include "engine/prefs/Prefs.h"

namespace fs = std::filesystem;

// Follows Linux's link to the running executable and goes up two levels: a benchmark at
// build/bench/x looks for build/lumo-letters.
static std::string AppBinary() {
    fs::path self = fs::read_symlink("/proc/self/exe");
    return (self.parent_path().parent_path() / "lumo-letters").string();
}

static void BM_ProcessStartToSceneOne(benchmark::State& state) {
    std::string binary = AppBinary();
    if (!fs::exists(binary)) {
        state.SkipWithError("lumo-letters not built");
        return;
    }
    // Cleared before and after the loop but not between rounds, so the first start finds no device
    // folder and later ones find what the earlier ones left.
    fs::path device = fs::temp_directory_path() / ("lumo_bench_start_" + std::to_string(::getpid()));
    fs::remove_all(device);
    std::string dev = device.string();
    for (auto _ : state) {
        pid_t child = fork();
        if (child == 0) {
            // On success this call does not return. The argument list is variadic, so its end must
            // be a null of pointer type.
            execl(binary.c_str(), "lumo-letters", "--headless", "--frames", "3", "--device", dev.c_str(), "--assets", LUMO_ASSETS_DIR,
                  "--log-level", "off", static_cast<char*>(nullptr));
            // Reached only if execl fails. _exit leaves without running the exit handlers and
            // stdio flushes copied from the parent, and the code 127 makes the check below report
            // the error.
            _exit(127);
        }
        int status = 0;
        waitpid(child, &status, 0);
        // The exit code has meaning only after a normal exit, so WIFEXITED is tested first; a
        // child killed by a signal fails here as well.
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) state.SkipWithError("app failed");
    }
    fs::remove_all(device);
}
// The work happens in the child, so the parent's own CPU time would show almost nothing.
BENCHMARK(BM_ProcessStartToSceneOne)->Unit(benchmark::kMillisecond)->UseRealTime();

// Runs the same three frames without the cost of creating and loading a process.
static void BM_InProcessStartToSceneOne(benchmark::State& state) {
    fs::path device = fs::temp_directory_path() / ("lumo_bench_start_in_" + std::to_string(::getpid()));
    fs::remove_all(device);
    LumoApp::AppOptions options;
    options.headless = true;
    options.deviceRoot = device.string();
    options.assetsRoot = LUMO_ASSETS_DIR;
    options.logLevel = "off";
    for (auto _ : state) {
        LumoApp::StartUp(options);
        Engine::Application::Step(3);
        // The teardown is left out of the timing, but each round needs it: the managers and the
        // engine live in this process and would otherwise carry over into the next StartUp.
        state.PauseTiming();
        Engine::Prefs::Close();
        Engine::Application::ResetForTests();
        LumoCore::SettingsManager::ResetForTests();
        LumoCore::AppLifecycleListener::ResetForTests();
        state.ResumeTiming();
    }
    fs::remove_all(device);
}
BENCHMARK(BM_InProcessStartToSceneOne)->Unit(benchmark::kMillisecond);
