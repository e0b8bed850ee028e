#pragma once
// Steps for e2e runs of the whole app against a local cloud: frames pumped
// while requests are on their way, taps by real input, screenshots on demand.
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "engine/core/Core.h"
#include "engine/http/Http.h"
#include "engine/input/TestInput.h"
#include "engine/render/Graphics.h"
#include "presentation/localization/LocalizationManager.h"

// A failed check ends the app's run with its line number as the exit code.
#define CHECK(cond)                   \
    do {                              \
        if (!(cond)) return __LINE__; \
    } while (0)

namespace AppSteps {

// One run of the built app binary: its exit code (-1: it did not end normally)
// and all it wrote to stdout and stderr.
struct BinaryRun {
    int exitCode = -1;
    std::string log;
};

// Runs lumo-letters with `args` (quoted by the caller where they hold paths),
// after `environment` ("NAME=value " pairs) if given.
inline BinaryRun RunBinary(const std::string& args, const std::string& environment = "") {
    const std::string cmd =
        environment + "'" + std::string(LUMO_BINARY_DIR) + "/lumo-letters' " + args + " 2>&1";
    BinaryRun run;
    FILE* pipe = popen(cmd.c_str(), "r");
    if (!pipe) return run;
    char buf[512];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, pipe)) > 0) run.log.append(buf, n);
    const int status = pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// Runs `body` in a fork of this process and answers its exit code (a signal
// that ended it: 128 + its number).
inline int ExitCodeInChild(const std::function<int()>& body) {
    pid_t child = fork();
    if (child < 0) return -1;
    if (child == 0) _exit(body());
    int status = 0;
    if (waitpid(child, &status, 0) != child) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Steps frames until done or the frames are used up. A frame spent while a
// request is on its way does not count: the request runs on real time, which a
// loaded machine stretches, so those frames are bounded by a generous wall-clock
// limit instead (never a figure the test checks).
inline bool Pump(const std::function<bool()>& done, int frames,
                 std::chrono::seconds requestLimit = std::chrono::seconds(60)) {
    const auto deadline = std::chrono::steady_clock::now() + requestLimit;
    for (int counted = 0; counted < frames && !done();) {
        if (Engine::Http::InFlight() > 0 && std::chrono::steady_clock::now() < deadline)
            Engine::Http::WaitForActivity(std::chrono::milliseconds(20));
        else
            ++counted;
        Engine::Application::Step(1);
    }
    return done();
}

inline void TapAt(Engine::Vector2 p) {
    Engine::TestInput::Press(p);
    Engine::Application::Step(1);
    Engine::TestInput::Release(p);
    Engine::Application::Step(1);
}

inline void Tap(Engine::Transform* target) {
    if (!target) return;
    const Engine::Vector3 p = target->position();
    TapAt({p.x, p.y});
}

inline void Tap(Engine::GameObject* target) {
    if (target) Tap(target->transform());
}

// Saves the next frame as NAME in $LUMO_SCREENSHOT_DIR, when that is set.
inline void Shot(const std::string& name) {
    const char* dir = std::getenv("LUMO_SCREENSHOT_DIR");
    if (!dir) return;
    const bool rendering = Engine::Graphics::renderingEnabled;
    Engine::Graphics::renderingEnabled = true;
    Engine::Application::Step(1);
    Engine::Graphics::SaveScreenshot((std::filesystem::path(dir) / name).string());
    Engine::Graphics::renderingEnabled = rendering;
}

// Makes the language whose text files are `languageKey` the chosen one, as the picker does.
inline bool ChooseLanguage(const std::string& languageKey) {
    auto* localization = LumoCore::LocalizationManager::instance;
    if (!localization) return false;
    for (const auto& [country, languages] : localization->supportedCountries)
        for (const auto& language : languages.supportedLanguages)
            if (language.languageKey == languageKey) {
                localization->SetLanguage(country, language);
                return true;
            }
    return false;
}

}  // namespace AppSteps
