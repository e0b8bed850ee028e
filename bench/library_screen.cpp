// The games library screen over Home at 1280x720 against the local cloud
// (in-process), every section filled from the cloud's document, while its
// vertical scroll and every section's row are flung back and forth: time
// and CPU per frame, and the pictures held in memory (largest count and
// pixels at any time, and at the end) while scrolling through every section.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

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

void BM_LibraryScreenFling(benchmark::State& state) {
    fs::path device = fs::temp_directory_path() / ("lumo_bench_library_" + std::to_string(::getpid()));
    fs::remove_all(device);
    LocalCloudService::LocalCloud cloud;
    LocalCloudService::Options cloudOptions;
    cloudOptions.publicPassphrase = "bench-library-passphrase-0123456789abcdef0123456789abcdef";
    // Tested before the app starts, so this early return has no app to shut down.
    if (!cloud.Start(cloudOptions)) {
        state.SkipWithError("the local cloud did not start");
        return;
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
    // The address and passphrase must be in place before StartUp, so that the app finds the local
    // cloud from its first request. The passphrase is the one the server was given.
    LumoCore::LumoCloud::CloudEnvironments::Set(LumoCore::EnvType::LocalHost, {cloud.BaseUrl(), ""});
    LumoCore::LumoCloud::CloudEnvironments::SetPublicJwtPassphrase(cloudOptions.publicPassphrase);
    LumoApp::StartUp(options);
    // Being ready is not enough: the wait goes on while the data still carries this one date, so
    // that the run does not measure that document. The manager is tested for null first because
    // early frames may come before it exists.
    const bool ready = Pump([] {
        auto* m = LibraryDataManager::Instance;
        return Engine::SceneManager::GetActiveScene().name() == "Home" && m && m->IsReady() && !m->IsDownloadEverythingInProgress() &&
               m->CurrentData()->dateModified != "2026-12-01T00:00:00Z";
    }, 3000);
    LibraryManager::OpenScene(LumoCore::Library::LibraryType::Regular, Engine::LoadSceneMode::Additive);
    // If the data never became ready, the second wait is skipped. Otherwise the screen has 60
    // frames to be built.
    if (!ready || !Pump([] { return LibraryManager::Instance && LibraryManager::Instance->IsBuilt(); }, 60)) {
        state.SkipWithError("the library did not open");
        return;
    }
    Engine::ScrollRect* page = LibraryManager::Instance->_scrollRect.Get();
    // Collected once, after the screen is built, and used for the whole run; the library scene
    // must stay loaded until the loop ends.
    auto rows = page->content->GetComponentsInChildren<LumoCore::InnerScrollRect>();
    auto* files = LumoCore::FileManager::instance;
    size_t mostPictures = 0;
    int64_t mostPixels = 0;
    // The two maxima are kept apart and may come from different frames: many small pictures in
    // one, fewer large ones in another.
    auto measure = [&] {
        mostPictures = std::max(mostPictures, files->SharedTexturesInMemory());
        mostPixels = std::max(mostPixels, files->SharedTexturePixelsInMemory());
    };
    int frame = 0, ends = 0;
    float direction = -1;  // first down the page
    const double cpu0 = ProcessCpuSeconds();
    for (auto _ : state) {
        // A fling every half second: the page towards its far end, the rows to and fro.
        if (frame % 30 == 0) {
            const float y = page->verticalNormalizedPosition();
            // Position 0 is the bottom of the page and 1 the top. Testing the direction too counts
            // an end once: at y = 0.005 going down, direction turns to 1 and ends rises, and a
            // further look at the same place changes nothing.
            if (y <= 0.01f && direction < 0) direction = 1, ++ends;
            if (y >= 0.99f && direction > 0) direction = -1, ++ends;
            // The content moves against the view: direction -1 gives a velocity of +4000, which
            // lifts the content and shows what lies further down.
            page->SetVelocity({0, -direction * 4000});
            // Rows change direction at every fling: frame 0 gives -3000, frame 30 gives 3000,
            // frame 60 gives -3000 again.
            for (auto* row : rows) row->SetVelocity({(frame / 30) % 2 ? 3000.0f : -3000.0f, 0});
        }
        Engine::Application::Step(1);
        measure();
        ++frame;
    }
    const double cpu = ProcessCpuSeconds() - cpu0;
    state.counters["cpu_ms_per_frame"] = cpu * 1e3 / static_cast<double>(state.iterations());
    state.counters["sections"] = static_cast<double>(rows.size());
    state.counters["page_ends_reached"] = ends;
    state.counters["pictures_held_max"] = static_cast<double>(mostPictures);
    state.counters["picture_mpx_held_max"] = static_cast<double>(mostPixels) / 1e6;
    state.counters["pictures_held_end"] = static_cast<double>(files->SharedTexturesInMemory());
    // The app stops first, then the HTTP client, then the server it used. Preferences are closed
    // before their folder is removed.
    LumoApp::ShutDown();
    Engine::Http::Shutdown();
    cloud.Stop();
    Engine::Prefs::Close();
    Engine::Application::ResetForTests();
    LumoCore::SettingsManager::ResetForTests();
    LumoCore::AppLifecycleListener::ResetForTests();
    fs::remove_all(device);
}
// The fixed count gives 40 flings per run, so the ends reached and the picture maxima can be
// compared between runs; it also spares the costly set-up from being repeated to find an iteration
// count.
BENCHMARK(BM_LibraryScreenFling)->Iterations(1200)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
