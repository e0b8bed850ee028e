// Memory of the app's process tree (the app, its browser process and WebKit's
// processes) around visits to the parents' area in the real browser, against the
// local cloud in this process: before the first visit, while the page shows and
// after the area closed and the browser processes ended, for two visits (MB of
// resident memory, summed over the tree; the app's own beside it). Needs a
// display (Xvfb will do); skipped without one.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>

#include "LocalCloud.h"
#include "app/AppMain.h"
#include "app/AppOptions.h"
#include "engine/audio/Audio.h"
#include "engine/core/Core.h"
#include "engine/core/TestReset.h"
#include "engine/http/Http.h"
#include "engine/util/Crypto.h"
#include "engine/webview/WebKitView.h"
#include "engine/webview/WebView.h"
#include "engine/window/Display.h"
#include "online/CloudEnvironments.h"
#include "online/User.h"
#include "parents/ForParentsManager.h"

namespace fs = std::filesystem;
using LumoCore::ForParents::ForParentsManager;

namespace {

// VmRSS of one process in MB (0 when it is gone).
double RssMb(int pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    return 0;
}

// This process and its descendants.
std::set<int> Tree() {
    std::map<int, int> parentOf;
    for (const auto& entry : fs::directory_iterator("/proc")) {
        const std::string name = entry.path().filename();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream in(entry.path() / "stat");
        std::string stat;
        std::getline(in, stat);
        const size_t close = stat.rfind(')');
        if (close == std::string::npos || close + 4 >= stat.size()) continue;
        parentOf[std::stoi(name)] = std::atoi(stat.c_str() + stat.find(' ', close + 2) + 1);
    }
    std::set<int> tree{::getpid()};
    for (bool grew = true; grew;) {
        grew = false;
        for (const auto& [pid, parent] : parentOf)
            if (tree.count(parent) && tree.insert(pid).second) grew = true;
    }
    return tree;
}

double TreeMb() {
    double mb = 0;
    for (int pid : Tree()) mb += RssMb(pid);
    return mb;
}

// Frames until `done`, bounded in time (the page and the browser's processes run on real time).
bool Pump(const std::function<bool()>& done, int seconds = 120) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!done() && std::chrono::steady_clock::now() < deadline) {
        Engine::Display::PumpEvents();
        if (Engine::Http::InFlight() > 0) Engine::Http::WaitForActivity(std::chrono::milliseconds(5));
        if (ForParentsManager::Instance && ForParentsManager::Instance->webView()) Engine::WebView::WaitForActivity(10);
        Engine::Application::Step(1);
    }
    return done();
}

// Frames for a while, so memory settles after a change.
void Settle(int frames) {
    for (int i = 0; i < frames; ++i) {
        Engine::Display::PumpEvents();
        if (ForParentsManager::Instance && ForParentsManager::Instance->webView()) Engine::WebView::WaitForActivity(5);
        Engine::Application::Step(1);
    }
}

// One visit: the area opens, its page loads, it closes and the browser's processes end.
bool Visit(double& openMb, double& afterMb) {
    ForParentsManager::OpenScene(std::nullopt);
    if (!Pump([] { return ForParentsManager::Instance && ForParentsManager::Instance->IsLoaded(); })) return false;
    Settle(120);
    openMb = TreeMb();
    ForParentsManager::Instance->CloseScene();
    if (!Pump([] { return !ForParentsManager::IsSceneOpen && Engine::WebKitView::BrowserProcessId() == 0 && Tree().size() == 1; }))
        return false;
    Settle(60);
    afterMb = TreeMb();
    return true;
}

void BM_ParentsAreaMemory(benchmark::State& state) {
    if (!std::getenv("DISPLAY") || !Engine::WebView::IsAvailable(nullptr)) {
        state.SkipWithError("the parents' area needs a display and the browser");
        return;
    }
    const fs::path device = fs::temp_directory_path() / ("lumo_bench_parents_" + std::to_string(::getpid()));
    fs::remove_all(device);
    Engine::TestReset::All();
    const std::string passphrase = Engine::Crypto::ToHex(Engine::Crypto::RandomBytes(32));
    LocalCloudService::Options cloudOptions;
    cloudOptions.publicPassphrase = passphrase;
    LocalCloudService::LocalCloud cloud;
    if (!cloud.Start(cloudOptions)) {
        state.SkipWithError("the local cloud did not start");
        return;
    }
    LumoCore::LumoCloud::CloudEnvironments::Set(LumoCore::EnvType::LocalHost, {cloud.BaseUrl(), ""});
    LumoCore::LumoCloud::CloudEnvironments::SetPublicJwtPassphrase(passphrase);
    LumoApp::AppOptions options;
    options.headless = true;  // the frames are stepped here; the window opens below
    options.deviceRoot = device.string();
    options.assetsRoot = LUMO_ASSETS_DIR;
    options.width = 1280;
    options.height = 720;
    options.sizeGiven = true;
    options.logLevel = "off";
    options.cloudEnv = "LocalHost";
    double before = 0, open1 = 0, after1 = 0, open2 = 0, after2 = 0, appAfter = 0;
    bool ok = LumoApp::StartUp(options) && Engine::Display::OpenWindow();
    Engine::Audio::UseNullOutput(48000, 2);
    for (auto _ : state) {
        ok = ok && Pump([] { return Engine::SceneManager::GetActiveScene().name() == "Home" && LumoCore::LumoCloud::User::CanUseCloud(); });
        Settle(120);
        before = TreeMb();
        ok = ok && Visit(open1, after1) && Visit(open2, after2);
        appAfter = RssMb(::getpid());
    }
    if (!ok) state.SkipWithError("a visit did not finish");
    state.counters["before_mb"] = before;
    state.counters["open_mb"] = open1;
    state.counters["after_mb"] = after1;
    state.counters["open2_mb"] = open2;
    state.counters["after2_mb"] = after2;
    state.counters["app_after2_mb"] = appAfter;
    LumoApp::ShutDown();
    Engine::Display::Close();
    cloud.Stop();
    LumoCore::LumoCloud::CloudEnvironments::ResetForTests();
    fs::remove_all(device);
}
BENCHMARK(BM_ParentsAreaMemory)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
