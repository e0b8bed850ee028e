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

#include "CacheBench.h"
#include "LocalCloud.h"

namespace fs = std::filesystem;
using LumoCore::RemoteTexturesManager;
using SteadyClock = std::chrono::steady_clock;

namespace {

constexpr int kPictures = 100;

}  // namespace

static void BM_HundredPicturesThroughTheCache(benchmark::State& state) {
    const fs::path root = fs::temp_directory_path() / ("lumo_bench_remote_" + std::to_string(::getpid()));
    CacheBench::Rig rig(root);
    const fs::path data = root / "cloud";
    fs::create_directories(data / "public");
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
        const std::vector<uint8_t> png = CacheBench::PicturePng(i);
        pngBytes += static_cast<double>(png.size());
        const std::string file = "bench_" + std::to_string(i) + ".png";
        std::ofstream(data / "public" / file, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), png.size());
        urls.push_back("http://127.0.0.1:" + std::to_string(cloud.Port()) + "/files/" + file);
    }
    RemoteTexturesManager* cache = rig.cache;
    if (!cache) {
        state.SkipWithError("no cache or file store");
        return;
    }

    double totalMs = 0, peakMb = 0, baseMb = 0, frames = 0;
    bool peakKnown = true;
    for (auto _ : state) {
        state.PauseTiming();
        for (const std::string& url : urls) {  // nothing stored yet: every picture is fetched
            const std::string name = cache->GetTextureNameForUrl(url);
            rig.files->DeleteSharedTexture(name, false);
            cache->RemoveTextureNameFromSuccededCollection(name);
        }
        baseMb = std::max(baseMb, CacheBench::StatusMb("VmRSS"));
        peakKnown = CacheBench::ResetPeakMemory() && peakKnown;
        state.ResumeTiming();

        const auto start = SteadyClock::now();
        int succeeded = 0, finished = 0;
        for (const std::string& url : urls)
            cache->DownloadTextureIfNeeded(url, [&](RemoteTexturesManager::ResultType r) {
                ++finished;
                succeeded += r == RemoteTexturesManager::ResultType::Success;
            });
        while (finished < kPictures) {
            rig.Step();
            ++frames;
        }
        totalMs += std::chrono::duration<double, std::milli>(SteadyClock::now() - start).count();
        peakMb = std::max(peakMb, CacheBench::StatusMb("VmHWM"));
        if (succeeded != kPictures) state.SkipWithError("a download failed");
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["ms_per_100_pictures"] = totalMs / n;
    state.counters["frames_per_batch"] = frames / n;
    state.counters["peak_rss_mb"] = peakMb;
    state.counters["rss_before_mb"] = baseMb;
    state.counters["png_kb_each"] = pngBytes / kPictures / 1024.0;
    if (!peakKnown) state.counters["peak_is_process_peak"] = 1;  // the high-water mark could not be reset

    Engine::Http::Shutdown();
    cloud.Stop();
}
BENCHMARK(BM_HundredPicturesThroughTheCache)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
