// Peak memory of the remote image cache while ten pictures download at once:
// ten ordinary PNGs, then ten hostile answers of 300 MB each (with and without
// a Content-Length). Each run is a child process of its own, so its peak
// resident memory (VmHWM) is its own; the server runs in this process.
// Reports each run's resident memory before the downloads, its peak, the
// growth between the two, and how many pictures arrived. The hostile runs'
// peak should stay within 50 MB of the ordinary run's.
#include <benchmark/benchmark.h>
#include <httplib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "CacheBench.h"
#include "../tests/support/HostileAnswers.h"

namespace fs = std::filesystem;
using LumoCore::RemoteTexturesManager;

namespace {

constexpr int kPictures = 10;

struct Figures {
    double beforeMb = 0, peakMb = 0;
    int succeeded = -1, failed = -1;
};

// In the child: the cache downloads every address once; answers the figures.
Figures RunChild(const std::vector<std::string>& urls) {
    Figures f;
    const fs::path root = fs::temp_directory_path() / ("lumo_bench_hostile_" + std::to_string(::getpid()));
    CacheBench::Rig rig(root);
    if (!rig.cache) return f;
    f.beforeMb = CacheBench::StatusMb("VmRSS");
    CacheBench::ResetPeakMemory();
    f.succeeded = f.failed = 0;
    for (const std::string& url : urls)
        rig.cache->DownloadTextureIfNeeded(url, [&](RemoteTexturesManager::ResultType r) {
            ++(r == RemoteTexturesManager::ResultType::Success ? f.succeeded : f.failed);
        });
    const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(5);
    while (f.succeeded + f.failed < kPictures && std::chrono::steady_clock::now() < end) rig.Step();
    f.peakMb = CacheBench::StatusMb("VmHWM");
    return f;
}

// Forks the child first (no server thread is copied), then serves it.
Figures Measure(const std::string& kind) {
    int toChild[2], fromChild[2];
    if (::pipe(toChild) != 0 || ::pipe(fromChild) != 0) return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        int port = 0;
        if (::read(toChild[0], &port, sizeof port) != sizeof port) ::_exit(2);
        std::vector<std::string> urls;
        for (int i = 0; i < kPictures; ++i)
            urls.push_back("http://127.0.0.1:" + std::to_string(port) + "/" + kind + "/" + std::to_string(i) + ".png");
        const Figures f = RunChild(urls);
        const bool written = ::write(fromChild[1], &f, sizeof f) == sizeof f;
        ::_exit(written ? 0 : 3);
    }
    httplib::Server server;
    const std::vector<uint8_t> png = CacheBench::PicturePng(0);
    server.Get(R"(/ordinary/\d+\.png)", [&](const httplib::Request&, httplib::Response& res) {
        res.set_content(std::string(png.begin(), png.end()), "image/png");
    });
    server.Get(R"(/hostile/\d+\.png)", [](const httplib::Request&, httplib::Response& res) { HostileAnswers::Endless(res); });
    server.Get(R"(/hostile-length/\d+\.png)", [](const httplib::Request&, httplib::Response& res) {
        HostileAnswers::Endless(res, HostileAnswers::HOSTILE_BYTES, true);
    });
    server.new_task_queue = [] { return new httplib::ThreadPool(2 * kPictures); };
    int port = server.bind_to_any_port("127.0.0.1");
    std::thread thread([&] { server.listen_after_bind(); });
    Figures f;
    if (::write(toChild[1], &port, sizeof port) == sizeof port && ::read(fromChild[0], &f, sizeof f) != sizeof f) f = {};
    int status = 0;
    ::waitpid(pid, &status, 0);
    server.stop();
    thread.join();
    for (int fd : {toChild[0], toChild[1], fromChild[0], fromChild[1]}) ::close(fd);
    return f;
}

void BM_TenPicturesAtOnce(benchmark::State& state, const char* kind) {
    Figures f;
    for (auto _ : state) f = Measure(kind);
    if (f.succeeded < 0) state.SkipWithError("the child run failed");
    state.counters["rss_before_mb"] = f.beforeMb;
    state.counters["peak_rss_mb"] = f.peakMb;
    state.counters["peak_over_before_mb"] = f.peakMb - f.beforeMb;
    state.counters["pictures_arrived"] = f.succeeded;
    state.counters["pictures_refused"] = f.failed;
}

}  // namespace

BENCHMARK_CAPTURE(BM_TenPicturesAtOnce, ordinary, "ordinary")->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK_CAPTURE(BM_TenPicturesAtOnce, hostile_300mb_no_length, "hostile")->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK_CAPTURE(BM_TenPicturesAtOnce, hostile_300mb_with_length, "hostile-length")
    ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
