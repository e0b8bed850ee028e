/*
 * Takes the app from its command line to its exit code. Main parses the options, StartUp opens the
 * device, settings and assets and then starts the engine, RunLoop steps frames until something
 * asks it to stop, and ShutDown gives the app a last frame before closing its stores. Window
 * access goes through the callbacks in Window(), which StartEngine fills in, so RunLoop can fall
 * back to headless when no window opens. Signals only set a flag that the loop checks between
 * frames.
 */
#include "app/AppMain.h"

#include <csignal>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "android/Activity.h"
#include "android/Device.h"
#include "android/Gallery.h"
#include "android/SoftKeyboard.h"
#include "app/Scenes.h"
#include "core/Loader.h"
#include "engine/core/Core.h"
#include "engine/http/Http.h"
#include "engine/window/InputScript.h"
#include "core/Utils.h"
#include "online/LumoCloudManager.h"
#include "engine/prefs/Prefs.h"
#include "engine/resources/Resources.h"
#include "engine/util/Log.h"
#include "engine/audio/Audio.h"
#include "engine/start/Engine.h"
#include "engine/window/Display.h"

namespace LumoApp {

namespace {
// Of this type because a signal handler may do very little; the handler just stores the number,
// and RunLoop ends the run in ordinary code.
volatile std::sig_atomic_t g_signal = 0;
void OnSignal(int sig) { g_signal = sig; }

void InstallSignalHandlers() {
    struct sigaction sa {};
    sa.sa_handler = OnSignal;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
}
}  // namespace

WindowDriver& Window() {
    static WindowDriver w;
    return w;
}

// Zero or a negative rate means none was set, so 60 is used; callers divide by the result and rely
// on it being positive.
int TargetFrameRate() { return Engine::Time::targetFrameRate > 0 ? Engine::Time::targetFrameRate : 60; }

namespace {
// Every engine facility, in the order Engine::Init documents (the screen's
// size, --script and --screenshot among them); the window opens in RunLoop.
void StartEngine(const AppOptions& options) {
    Engine::Config config;
    Engine::DisplayOptions& display = config.display;
    // Without --size the engine gets 1280x720, not the 1920x1080 that AppOptions carries as its
    // own defaults.
    display.width = options.sizeGiven ? options.width : 1280;
    display.height = options.sizeGiven ? options.height : 720;
    display.headless = options.headless;
    display.screenshotFile = options.screenshotFile;
    display.frames = options.frames;
    display.scriptFile = options.scriptFile;
    Engine::Init(config);
    // Only stores the callbacks; no window opens until RunLoop calls `open`, which a headless run
    // never does.
    Window().open = [](const AppOptions&) { return Engine::Display::OpenWindow(); };
    Window().pumpEvents = [] { return Engine::Display::PumpEvents(); };
    Window().close = [] { Engine::Display::Close(); };
}
}  // namespace

bool StartUp(const AppOptions& options) {
    AppOptions::SetCurrent(options);
    // A level name that does not parse leaves the current log level as it is.
    if (auto level = Engine::ParseLogLevel(options.logLevel)) Engine::Log::SetLevel(*level);

    std::string root = options.deviceRoot.empty() ? Android::Device::DefaultRoot() : options.deviceRoot;
    if (!Android::Device::Open(root, options.packageId)) {
        Engine::Log::Error("Cannot open the device at [" + root + "]");
        return false;
    }
    // The device must be open by now, since it supplies the path of the settings store.
    if (!Engine::Prefs::Open(Android::Device::SettingsStorePath())) {
        Engine::Log::Error("Cannot open the settings store at [" + Android::Device::SettingsStorePath() + "]");
        return false;
    }
    if (!options.assetsRoot.empty()) Engine::Resources::SetRoot(options.assetsRoot);
    // Without its content the app cannot show anything: say what is missing and stop.
    {
        const std::string assets = Engine::Resources::Root();
        std::error_code ec;
        // The error_code overload keeps a file system error from throwing; such an error counts as
        // a missing folder.
        if (!std::filesystem::is_directory(assets, ec)) {
            Engine::Log::Error("The assets folder is missing: [" + assets + "]");
            return false;
        }
        for (const char* required : {"Config/GameSettings.json", "Config/GameExtraSettings.json"})
            if (!std::filesystem::is_regular_file(std::filesystem::path(assets) / required, ec)) {
                Engine::Log::Error("The assets folder [" + assets + "] has no " + required);
                return false;
            }
    }
    Android::Gallery::RemoveStaleTemporaries();
    Android::SoftKeyboard::Install();

    // The cloud environment of the run; without --cloud-env the device's own (Prod).
    LumoCore::LumoCloud::LumoCloudManager::EnvOverride.reset();
    if (!options.cloudEnv.empty())
        LumoCore::LumoCloud::LumoCloudManager::EnvOverride = Engine::EnumFromString<LumoCore::EnvType>(options.cloudEnv);
    StartEngine(options);
    // Links that open the app: the one it starts with, and those the device hands the running app.
    Android::Activity::setLaunchUrl(options.openUrl);
    Engine::InputScript::openUrlHook = [](const std::string& url) { Android::Activity::deliverViewIntent(url); };
    // The scenes refer to templates by path, so both registrations come before the load of scene 0
    // at the end.
    RegisterTemplates();
    RegisterScenes();
    // Static so that calling StartUp again in the same process does not add a second handler and
    // log each scene twice.
    static bool logScenes = false;
    if (!logScenes) {
        logScenes = true;
        Engine::SceneManager::sceneLoaded.Add([](Engine::Scene scene, Engine::LoadSceneMode) {
            Engine::Log::Info("Scene loaded[" + scene.name() + "]");
        });
    }
    // Cleared before the handlers go in: a signal left from an earlier run cannot end this one,
    // and one arriving after installation is not wiped out.
    g_signal = 0;
    InstallSignalHandlers();
    Engine::SceneManager::LoadScene(0);
    return true;
}

int RunLoop(const AppOptions& options) {
    bool windowed = false;
    if (!options.headless) {
        if (Window().open && Window().open(options)) {
            windowed = true;
            Engine::Audio::UseSdlOutput();
        } else
            Engine::Log::Warning("No window available: running headless");
    }
    int frame = 0;
    auto last = std::chrono::steady_clock::now();
    auto deadline = last;
    while (!g_signal && !Engine::Application::IsQuitRequested()) {
        // The limit holds for windowed runs too. Zero frames leaves before the first step, and a
        // negative count means no limit.
        if (options.frames >= 0 && frame >= options.frames) break;
        if (windowed) {
            if (Window().pumpEvents && !Window().pumpEvents()) break;
            auto now = std::chrono::steady_clock::now();
            // The real time since the previous frame, including any sleep, so the app's time
            // follows the clock even when frames run late.
            double delta = std::chrono::duration<double>(now - last).count();
            last = now;
            Engine::Application::StepFrame(delta);
            // Frames on a fixed timer of the target rate (a vsync'd present
            // uses up its share): the time left is slept, so an idle frame
            // costs only its own work. A late frame starts the timer afresh.
            const auto budget = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                std::chrono::duration<double>(1.0 / TargetFrameRate()));
            // At 60 frames a second the budget is about 16.7 ms. A 5 ms frame sleeps the remaining
            // 11.7; a 20 ms frame does not sleep and the next one has about 13.3 ms to catch up.
            // Only a lag of more than a whole further budget, such as after a 50 ms frame, moves
            // the deadline to now.
            deadline += budget;
            const auto after = std::chrono::steady_clock::now();
            if (deadline + budget < after) deadline = after;
            else if (deadline > after) std::this_thread::sleep_until(deadline);
        } else {
            // With a frame count there is no pause between steps, so the run finishes as fast as
            // the work allows.
            Engine::Application::Step(1);
            // Headless without a frame count runs until a signal; don't spin a core doing it.
            if (options.frames < 0) std::this_thread::sleep_for(std::chrono::milliseconds(1000 / TargetFrameRate()));
        }
        ++frame;
    }
    // Both steps undo what was done when the window opened, so a headless run skips them.
    if (windowed) Engine::Audio::Shutdown();
    if (windowed && Window().close) Window().close();
    return 0;
}

// The order matters: the extra step lets work started by the quit notification run while HTTP and
// the settings are still available, and saving comes after it so that settings changed in that
// frame are kept.
void ShutDown() {
    Engine::Application::NotifyQuit();
    Engine::Application::Step(1);
    Engine::Http::Shutdown();
    Engine::Prefs::Save();
    Engine::Prefs::Close();
}

// Help is checked before errors and exits with 0; bad arguments exit with 2 and a failed StartUp
// with 1. ShutDown runs only after a successful StartUp.
int Main(int argc, char** argv) {
    std::vector<std::string> args(argv, argv + argc);
    ParseResult parsed = ParseArguments(args);
    if (parsed.helpRequested) {
        std::fputs(Usage().c_str(), stdout);
        return 0;
    }
    if (!parsed.ok) {
        std::fprintf(stderr, "lumo-letters: %s\n%s", parsed.error.c_str(), Usage().c_str());
        return 2;
    }
    if (!StartUp(parsed.options)) return 1;
    int code = RunLoop(parsed.options);
    ShutDown();
    return code;
}

}  // namespace LumoApp
