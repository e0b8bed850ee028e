// Memory held while the letter game is played through A to Z in one headless
// run: each letter's assembly, tracing and object scenes are loaded and run
// for a while. Reports the peak resident memory, the memory after the first
// letter and after the last one (MB).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/AppMain.h"
#include "core/AppLifecycleListener.h"
#include "core/SettingsManager.h"
#include "engine/audio/Audio.h"
#include "engine/core/Core.h"
#include "engine/prefs/Prefs.h"
#include "engine/resources/Resources.h"
#include "game/GameData.h"

namespace fs = std::filesystem;

namespace {

// VmRSS or VmHWM of this process, in MB.
double StatusMb(const std::string& field) {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(field + ":", 0) == 0) return std::stod(line.substr(field.size() + 1)) / 1024.0;
    return 0;
}

void PlayScene(const char* scene, int frames) {
    Engine::SceneManager::LoadScene(scene);
    Engine::Application::Step(frames);
}

void BM_LettersAToZMemory(benchmark::State& state) {
    fs::path device = fs::temp_directory_path() / ("lumo_bench_letters_" + std::to_string(::getpid()));
    fs::remove_all(device);
    LumoApp::AppOptions options;
    options.headless = true;
    options.deviceRoot = device.string();
    options.assetsRoot = LUMO_ASSETS_DIR;
    options.logLevel = "off";
    options.sizeGiven = true;
    options.width = 1280;
    options.height = 720;
    double first = 0, last = 0, start = 0;
    for (auto _ : state) {
        LumoApp::StartUp(options);
        Engine::Audio::UseNullOutput(48000, 2);
        Engine::Application::Step(240);  // splash and home
        start = StatusMb("VmRSS");
        for (char16_t letter = u'A'; letter <= u'Z'; ++letter) {
            GameData::LetterChoosed = letter;
            PlayScene("FirstGamePlay", 90);
            PlayScene("SecondGamePlay", 90);
            PlayScene("ThirdGamePlay", 90);
            if (letter == u'A') first = StatusMb("VmRSS");
            if (std::getenv("LUMO_BENCH_TRACE"))  // memory letter by letter
                std::fprintf(stderr, "%c %.1f MB, %zu assets cached\n", char(letter), StatusMb("VmRSS"),
                             Engine::Resources::CachedCount());
        }
        last = StatusMb("VmRSS");
    }
    state.counters["home_mb"] = start;
    state.counters["after_first_letter_mb"] = first;
    state.counters["after_last_letter_mb"] = last;
    state.counters["last_over_first"] = first > 0 ? last / first : 0;
    state.counters["peak_mb"] = StatusMb("VmHWM");
    Engine::Prefs::Close();
    Engine::Application::ResetForTests();
    LumoCore::SettingsManager::ResetForTests();
    LumoCore::AppLifecycleListener::ResetForTests();
    fs::remove_all(device);
}
BENCHMARK(BM_LettersAToZMemory)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
