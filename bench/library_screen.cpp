// The games library screen over Home at 1280x720 against the local cloud
// (in-process), every section filled from the cloud's document, while its
// vertical scroll and every section's row are flung back and forth: time
// and CPU per frame, and the pictures held in memory (largest count and
// pixels at any time, and at the end) while scrolling through every section.
// Arg: the games in the document, the cloud's own 24 or 500 made from them
// (the sections share the extra games out); the main thread's CPU per frame
// of each and their ratio, the two taken in turns, each run in a process of
// its own (Arg: rounds).
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <vector>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>

#include "LocalCloud.h"
#include "app/AppMain.h"
#include "core/AppLifecycleListener.h"
#include "core/FileManager.h"
#include "core/SettingsManager.h"
#include "engine/core/Core.h"
#include "engine/http/Http.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/ScrollRect.h"
#include "library/LibraryDataManager.h"
#include "library/LibraryManager.h"
#include "online/CloudEnvironments.h"
#include "presentation/layout/InnerScrollRect.h"

namespace fs = std::filesystem;
using LumoCore::Library::LibraryDataManager;
using LumoCore::Library::LibraryManager;

namespace {

// A local cloud and the headless app start in one process, the app is stepped until the cloud's
// document is in use, and the library is opened on top of Home. The timed loop then steps one
// frame per iteration, renewing the flings at intervals and recording the picture maxima after
// each frame. CPU time is user plus system time over all threads, so work done by the in-process
// server during the loop counts too. Teardown follows the counters, since they still read from the
// live app.
double ProcessCpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

// The cloud's library document grown to `games` games (copies of its own,
// pictures and texts shared), the extra ones shared out over the sections.
fs::path GrownLibrary(const fs::path& dir, int games) {
    const fs::path source = fs::path(LUMO_ASSETS_DIR) / ".." / "tools" / "local-cloud" / "library";
    std::ifstream in(source / "LibraryDocument.json");
    nlohmann::ordered_json doc = nlohmann::ordered_json::parse(in);
    auto& list = doc["games"];
    const size_t own = list.size();
    auto& sections = doc["regularStructure"]["sections"];
    for (size_t k = own; k < static_cast<size_t>(games); ++k) {
        nlohmann::ordered_json g = list[k % own];
        g["id"] = 20000 + static_cast<int>(k);
        list.push_back(g);
        sections[k % sections.size()]["games"].push_back(20000 + static_cast<int>(k));
    }
    fs::create_directories(dir);
    std::ofstream(dir / "LibraryDocument.json") << doc.dump();
    fs::remove(dir / "pictures");
    fs::create_directory_symlink(source / "pictures", dir / "pictures");
    return dir;
}

bool Pump(const std::function<bool()>& done, int frames) {
    // Waits only while requests are in flight; otherwise frames run back to back. The condition is
    // evaluated once more on return, so success in the very last frame still counts, and it must
    // be harmless to call repeatedly.
    for (int i = 0; i < frames && !done(); ++i) {
        if (Engine::Http::InFlight() > 0) Engine::Http::WaitForActivity(std::chrono::milliseconds(20));
        Engine::Application::Step(1);
    }
    return done();
}

struct Fling {
    double mainMs = 0, cpuMs = 0;
    double games = 0, sections = 0, ends = 0, mostPictures = 0, mostMpx = 0, picturesEnd = 0;
    char error[64] = {};
};

constexpr int FRAMES = 1200;

// One run of the app on a document of `games` games (in a child process: the
// app starts once a process).
Fling Measure(int games) {
    Fling out;
    auto fail = [&out](const char* why) {
        std::snprintf(out.error, sizeof out.error, "%s", why);
        return out;
    };
    fs::path device = fs::temp_directory_path() / ("lumo_bench_library_" + std::to_string(::getpid()));
    fs::remove_all(device);
    LocalCloudService::LocalCloud cloud;
    LocalCloudService::Options cloudOptions;
    cloudOptions.publicPassphrase = "bench-library-passphrase-0123456789abcdef0123456789abcdef";
    const fs::path grown = fs::temp_directory_path() / ("lumo_bench_library_doc_" + std::to_string(::getpid()));
    if (games != 24) cloudOptions.libraryDir = GrownLibrary(grown, games).string();
    if (!cloud.Start(cloudOptions)) {
        return fail("the local cloud did not start");
    }
    LumoApp::AppOptions options;
    options.headless = true;
    options.deviceRoot = device.string();
    options.assetsRoot = LUMO_ASSETS_DIR;
    options.logLevel = "off";
    options.sizeGiven = true;
    options.width = 1280;
    options.height = 720;
    options.cloudEnv = "LocalHost";
    LumoCore::LumoCloud::CloudEnvironments::Set(LumoCore::EnvType::LocalHost, {cloud.BaseUrl(), ""});
    LumoCore::LumoCloud::CloudEnvironments::SetPublicJwtPassphrase(cloudOptions.publicPassphrase);
    LumoApp::StartUp(options);
    const bool ready = Pump([] {
        auto* m = LibraryDataManager::Instance;
        return Engine::SceneManager::GetActiveScene().name() == "Home" && m && m->IsReady() && !m->IsDownloadEverythingInProgress() &&
               m->CurrentData()->dateModified != "2026-12-01T00:00:00Z";
    }, 3000);
    LibraryManager::OpenScene(LumoCore::Library::LibraryType::Regular, Engine::LoadSceneMode::Additive);
    if (!ready || !Pump([] { return LibraryManager::Instance && LibraryManager::Instance->IsBuilt(); }, 60)) {
        return fail("the library did not open");
    }
    Engine::ScrollRect* page = LibraryManager::Instance->_scrollRect.Get();
    auto rows = page->content->GetComponentsInChildren<LumoCore::InnerScrollRect>();
    auto* files = LumoCore::FileManager::instance;
    size_t mostPictures = 0;
    int64_t mostPixels = 0;
    auto measure = [&] {
        mostPictures = std::max(mostPictures, files->SharedTexturesInMemory());
        mostPixels = std::max(mostPixels, files->SharedTexturePixelsInMemory());
    };
    int frame = 0, ends = 0;
    float direction = -1;  // first down the page
    const double cpu0 = ProcessCpuSeconds(), main0 = ThreadCpuMs();
    for (int f = 0; f < FRAMES; ++f) {
        // A fling every half second: the page towards its far end, the rows to and fro.
        if (frame % 30 == 0) {
            const float y = page->verticalNormalizedPosition();
            if (y <= 0.01f && direction < 0) direction = 1, ++ends;
            if (y >= 0.99f && direction > 0) direction = -1, ++ends;
            page->SetVelocity({0, -direction * 4000});
            for (auto* row : rows) row->SetVelocity({(frame / 30) % 2 ? 3000.0f : -3000.0f, 0});
        }
        Engine::Application::Step(1);
        measure();
        ++frame;
    }
    out.cpuMs = (ProcessCpuSeconds() - cpu0) * 1e3 / FRAMES;
    out.mainMs = (ThreadCpuMs() - main0) / FRAMES;
    out.games = static_cast<double>(
        LibraryDataManager::Instance->CurrentData()->games.value_or(std::vector<LumoCore::Library::LibraryGame>{}).size());
    out.sections = static_cast<double>(rows.size());
    out.ends = ends;
    out.mostPictures = static_cast<double>(mostPictures);
    out.mostMpx = static_cast<double>(mostPixels) / 1e6;
    out.picturesEnd = static_cast<double>(files->SharedTexturesInMemory());
    LumoApp::ShutDown();
    Engine::Http::Shutdown();
    cloud.Stop();
    Engine::Prefs::Close();
    Engine::Application::ResetForTests();
    LumoCore::SettingsManager::ResetForTests();
    LumoCore::AppLifecycleListener::ResetForTests();
    fs::remove_all(device);
    fs::remove_all(grown);
    return out;
}

Fling MeasureInChild(int games) {
    Fling out;
    int fds[2];
    if (pipe(fds) != 0) return out;
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        const Fling f = Measure(games);
        const ssize_t n = write(fds[1], &f, sizeof f);
        _exit(n == static_cast<ssize_t>(sizeof f) ? 0 : 1);
    }
    close(fds[1]);
    if (pid < 0 || read(fds[0], &out, sizeof out) != static_cast<ssize_t>(sizeof out))
        std::snprintf(out.error, sizeof out.error, "the measuring process failed");
    close(fds[0]);
    if (pid > 0) waitpid(pid, nullptr, 0);
    return out;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// The two documents in turns (24 first, then 500 first, ...), medians over the rounds.
void BM_LibraryScreenFling(benchmark::State& state) {
    const int rounds = static_cast<int>(state.range(0));
    std::vector<double> main24, main500, cpu24, cpu500, ratio;
    Fling last24, last500;
    for (auto _ : state) {
        for (int r = 0; r < rounds; ++r) {
            for (int k = 0; k < 2; ++k) {
                const bool small = (k == 0) == (r % 2 == 0);
                Fling f = MeasureInChild(small ? 24 : 500);
                if (f.error[0]) {
                    state.SkipWithError(f.error);
                    return;
                }
                (small ? main24 : main500).push_back(f.mainMs);
                (small ? cpu24 : cpu500).push_back(f.cpuMs);
                (small ? last24 : last500) = f;
            }
            ratio.push_back(main500.back() / main24.back());
        }
    }
    state.counters["main_thread_cpu_ms_per_frame_24"] = Median(main24);
    state.counters["main_thread_cpu_ms_per_frame_500"] = Median(main500);
    state.counters["main_thread_500_over_24"] = Median(ratio);
    state.counters["cpu_ms_per_frame_24"] = Median(cpu24);
    state.counters["cpu_ms_per_frame_500"] = Median(cpu500);
    state.counters["games_24"] = last24.games;
    state.counters["games_500"] = last500.games;
    state.counters["sections"] = last24.sections;
    state.counters["page_ends_reached"] = last24.ends;
    state.counters["pictures_held_max"] = last24.mostPictures;
    state.counters["picture_mpx_held_max"] = last24.mostMpx;
    state.counters["pictures_held_end"] = last24.picturesEnd;
}

BENCHMARK(BM_LibraryScreenFling)->Arg(3)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
