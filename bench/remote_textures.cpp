// The remote image cache: 100 pictures (256x256 PNG) downloaded from the local
// cloud's picture server on 127.0.0.1 (in this process) through the cache into
// the shared folder, all queued in one frame, ten at a time. Reports the
// wall time of the batch, the frames it took, and the peak resident memory
// during it (the process's high-water mark reset before each batch).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "LocalCloud.h"
#include "android/Device.h"
#include "android/LibraryWorker.h"
#include "core/AndroidFileManager.h"
#include "core/DeviceManagers.h"
#include "core/FileManager.h"
#include "core/RemoteTexturesManager.h"
#include "engine/core/Core.h"
#include "engine/http/Http.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Texture2D.h"
#include "engine/resources/Resources.h"
#include "engine/util/Log.h"

namespace fs = std::filesystem;
using LumoCore::RemoteTexturesManager;
using SteadyClock = std::chrono::steady_clock;

namespace {

// Times whole batches of picture downloads, from the first request to the last callback. Generated
// PNGs are written to the folder a loopback server publishes, a small scene brings up the file and
// cache managers, and the loop then steps the engine by hand until each request has reported back.
// The server must start before the URLs are built, since they carry its port, and the managers are
// registered before the scene that instantiates them loads. Stored pictures are dropped between
// batches with the timer paused.
constexpr int kPictures = 100;
constexpr int kSide = 256;

// Finds the line that starts with the field name and a colon, and turns its kB figure into MB:
// "VmRSS: 20480 kB" gives 20, as stod skips the leading blanks and stops at the unit. A missing
// field gives 0.
double StatusMb(const std::string& field) {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(field + ":", 0) == 0) return std::stod(line.substr(field.size() + 1)) / 1024.0;
    return 0;
}

// Starts the peak resident memory afresh from the current one.
bool ResetPeakMemory() {
    std::ofstream out("/proc/self/clear_refs");
    out << "5";
    // The stream buffers the write, so only the flush shows whether the kernel accepted it; a file
    // that did not open gives false here too.
    return static_cast<bool>(out.flush());
}

// A picture of its own for each index: gradients with a little noise, so the
// PNGs are about the size of real icons rather than trivially small.
std::vector<uint8_t> PicturePng(int index) {
    Engine::Texture2D t(kSide, kSide);
    auto* px = t.MutablePixels();
    // The index enters the seed, so the noise differs between pictures yet is the same on every
    // run.
    uint32_t seed = 2166136261u ^ static_cast<uint32_t>(index);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            seed = seed * 1664525u + 1013904223u;
            // The top four bits, 0 to 15: in a generator modulo 2^32 the low bits repeat after
            // short cycles.
            const uint8_t noise = static_cast<uint8_t>(seed >> 28);
            // The casts wrap at 256: x = 100, index = 30 and noise 0 give 310, stored as 54.
            px[y * kSide + x] = {uint8_t(x + index * 7 + noise), uint8_t(y + noise), uint8_t((x ^ y) + index), 255};
        }
    return t.EncodeToPNG();
}

class Host : public Engine::Component {
public:
    ENGINE_CLONEABLE(Host)
};

}  // namespace

static void BM_HundredPicturesThroughTheCache(benchmark::State& state) {
    Engine::Log::SetLevel(Engine::LogLevel::Off);
    const fs::path root = fs::temp_directory_path() / ("lumo_bench_remote_" + std::to_string(::getpid()));
    fs::remove_all(root);
    const fs::path data = root / "cloud";
    fs::create_directories(data / "public");
    Engine::Resources::SetRoot(LUMO_ASSETS_DIR);
    LocalCloudService::LocalCloud cloud;
    LocalCloudService::Options options;
    options.dataDir = data.string();
    options.publicPassphrase = "remote-textures-bench";
    std::string error;
    if (!cloud.Start(options, &error)) {
        state.SkipWithError(("local cloud: " + error).c_str());
        return;
    }
    std::vector<std::string> urls;
    double pngBytes = 0;
    for (int i = 0; i < kPictures; ++i) {
        const std::vector<uint8_t> png = PicturePng(i);
        pngBytes += static_cast<double>(png.size());
        const std::string file = "bench_" + std::to_string(i) + ".png";
        // The temporary stream closes at the end of the statement, so the file is complete before
        // its URL is requested.
        std::ofstream(data / "public" / file, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), png.size());
        urls.push_back("http://127.0.0.1:" + std::to_string(cloud.Port()) + "/files/" + file);
    }

    Android::Device::Open((root / "device").string());
    Engine::Prefs::DeleteAll();
    LumoCore::RegisterDeviceManagers();
    LumoCore::RegisterRemoteTextures();
    Engine::SceneList::Register(0, "Bench", [](Engine::Scene& s) {
        s.CreateGameObject("Host")->AddComponent<Host>();
        Engine::Instantiate(LumoCore::FILE_MANAGER_TEMPLATE);
        Engine::Instantiate(LumoCore::ANDROID_ZOVE_ZIVIR_ON_DEVICE_GETTER_TEMPLATE);
        Engine::Instantiate(LumoCore::ANDROID_FILE_MANAGER_TEMPLATE)->name = LumoCore::AndroidFileManager::OBJECT_NAME;
        Engine::Instantiate(RemoteTexturesManager::TEMPLATE_PATH);
    });
    Engine::SceneManager::LoadScene(0);
    Engine::Application::Step(1);
    RemoteTexturesManager* cache = RemoteTexturesManager::Instance;
    LumoCore::FileManager* files = LumoCore::FileManager::instance;
    if (!cache || !files) {
        state.SkipWithError("no cache or file store");
        return;
    }

    double totalMs = 0, peakMb = 0, baseMb = 0, frames = 0;
    bool peakKnown = true;
    for (auto _ : state) {
        state.PauseTiming();
        for (const std::string& url : urls) {  // nothing stored yet: every picture is fetched
            const std::string name = cache->GetTextureNameForUrl(url);
            files->DeleteSharedTexture(name, false);
            cache->RemoveTextureNameFromSuccededCollection(name);
        }
        // Read after the old pictures are dropped and before the peak is reset; the highest value
        // of all batches is kept.
        baseMb = std::max(baseMb, StatusMb("VmRSS"));
        // The reset stands on the left of && so that it runs for every batch, even after an
        // earlier one failed.
        peakKnown = ResetPeakMemory() && peakKnown;
        state.ResumeTiming();

        const auto start = SteadyClock::now();
        // The callbacks hold these locals by reference; the loop below leaves only when all 100
        // have run. Failures count as finished too, so a failed download still lets the batch end.
        int succeeded = 0, finished = 0;
        for (const std::string& url : urls)
            cache->DownloadTextureIfNeeded(url, [&](RemoteTexturesManager::ResultType r) {
                ++finished;
                succeeded += r == RemoteTexturesManager::ResultType::Success;
            });
        while (finished < kPictures) {
            // Sleeps until there is network activity, at most 20 ms, instead of spinning. With
            // nothing in flight it goes straight on to the drain and the step.
            if (Engine::Http::InFlight() > 0) Engine::Http::WaitForActivity(std::chrono::milliseconds(20));
            Android::LibraryWorker::Drain();
            Engine::Application::Step(1);
            ++frames;
        }
        totalMs += std::chrono::duration<double, std::milli>(SteadyClock::now() - start).count();
        peakMb = std::max(peakMb, StatusMb("VmHWM"));
        if (succeeded != kPictures) state.SkipWithError("a download failed");
    }
    const double n = static_cast<double>(state.iterations());
    // Time and frames are means over the batches, while the two memory figures below are maxima.
    state.counters["ms_per_100_pictures"] = totalMs / n;
    state.counters["frames_per_batch"] = frames / n;
    state.counters["peak_rss_mb"] = peakMb;
    state.counters["rss_before_mb"] = baseMb;
    state.counters["png_kb_each"] = pngBytes / kPictures / 1024.0;
    if (!peakKnown) state.counters["peak_is_process_peak"] = 1;  // the high-water mark could not be reset

    // Client first, then server, so no transfer is left running against a stopped server; the
    // folder goes last, once its users are closed.
    Engine::Http::Shutdown();
    cloud.Stop();
    Android::LibraryWorker::Stop();
    Engine::Application::ResetForTests();
    Android::Device::Close();
    fs::remove_all(root);
}
// A fixed ten batches, 1000 downloads in all, on wall time because much of a batch is spent
// waiting.
BENCHMARK(BM_HundredPicturesThroughTheCache)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
