// Analytics queue speed on the real disk: events queued per second with their
// files made durable (fsync) and without, a batch of 100 read and removed, and
// the disk's bare fsync rate measured in the same run for comparison. One
// durable event is also timed in turns with its peer, one atomic file write of
// the same text, and their medians compared.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "engine/core/Core.h"
#include "engine/util/Files.h"
#include "engine/util/Log.h"
#include "online/analytics/EventData.h"
#include "online/analytics/EventQueueManager.h"

namespace fs = std::filesystem;
using namespace LumoCore::Analytics;

namespace {

class BenchHost : public Engine::Component {
public:
    ENGINE_CLONEABLE(BenchHost)
};

// A queue in a fresh folder beside the other temporaries of the run (the same disk).
struct Queue {
    explicit Queue(const std::string& name, bool durable) {
        dir = fs::temp_directory_path() / ("lumo_bench_analytics_" + name + "_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        queue = std::make_unique<EventQueueManager>();
        queue->SetStoreFolder(dir.string());
        queue->SetGameId(12);
        queue->SetDurableWrites(durable);
        queue->Init();
    }
    ~Queue() {
        queue->JoinWorkers();
        queue.reset();
        fs::remove_all(dir);
    }
    // One event as the factories make it: a new id (its counter saved), then the event's own file.
    void Add(int64_t timestamp) {
        EventDataGameEvent e;
        e.type = EventType::GameEvent;
        e.gameId = 12;
        e.buildNumber = 77;
        e.items = {"frame", "42"};
        e.id = queue->GetNextEventID();
        e.timestamp = timestamp;
        queue->AddItemToQueue(e);
    }
    fs::path dir;
    std::unique_ptr<EventQueueManager> queue;
};

BenchHost* Host() {
    static BenchHost* host = nullptr;
    if (!host) {
        Engine::Log::SetLevel(Engine::LogLevel::Off);
        Engine::SceneList::Register(0, "Bench", [](Engine::Scene& scene) { scene.CreateGameObject("Host")->AddComponent<BenchHost>(); });
        Engine::SceneManager::LoadScene(0);
        Engine::Application::Step(1);
        host = Engine::GameObject::Find("Host")->GetComponent<BenchHost>();
    }
    return host;
}

void QueueEvents(benchmark::State& state, bool durable) {
    Queue q(durable ? "durable" : "plain", durable);
    int64_t t = 1767000000000;
    for (auto _ : state) q.Add(t++);
    state.SetItemsProcessed(state.iterations());
}

}  // namespace

// What the hardware gives: one byte written and fsynced, over and over.
static void BM_DiskBareFsync(benchmark::State& state) {
    fs::path file = fs::temp_directory_path() / ("lumo_bench_fsync_" + std::to_string(::getpid()));
    int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    for (auto _ : state) {
        if (::pwrite(fd, "x", 1, 0) != 1 || ::fsync(fd) != 0) state.SkipWithError("fsync failed");
    }
    ::close(fd);
    fs::remove(file);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DiskBareFsync)->Unit(benchmark::kMicrosecond)->UseRealTime();

static void BM_QueueEventDurable(benchmark::State& state) { QueueEvents(state, true); }
BENCHMARK(BM_QueueEventDurable)->Unit(benchmark::kMicrosecond)->UseRealTime();

static void BM_QueueEventNotDurable(benchmark::State& state) { QueueEvents(state, false); }
BENCHMARK(BM_QueueEventNotDurable)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The files of 100 events read as a batch (the pause path, on this thread), then
// forgotten and deleted as after the server accepted them.
static void BM_BatchOf100ReadAndRemoved(benchmark::State& state) {
    BenchHost* host = Host();
    Queue q("batch", true);
    int64_t t = 1767000000000;
    size_t read = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 0; i < 100; ++i) q.Add(t++);
        q.queue->JoinWorkers();
        q.queue->LoadEventFilesNames();
        state.ResumeTiming();
        QueueItems batch;
        host->StartRoutine(q.queue->LoadNextBatch(true, 100, 0, [&batch](QueueItems items) { batch = std::move(items); }));
        if (!batch || batch->size() != 100) {
            state.SkipWithError("the batch did not come whole");
            break;
        }
        read += batch->size();
        q.queue->DeleteEventItems(*batch);
        q.queue->JoinWorkers();
    }
    state.SetItemsProcessed(static_cast<int64_t>(read));
}
BENCHMARK(BM_BatchOf100ReadAndRemoved)->Unit(benchmark::kMillisecond)->UseRealTime();

namespace {
double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}
}  // namespace

// A durable event against its peer, one durable atomic write of a new file with
// the event's text in a folder of its own, in turns on the same disk. Counters:
// the medians in microseconds, their ratio and the machine's load meanwhile.
static void BM_DurableEventVersusOneAtomicFile(benchmark::State& state) {
    Queue q("turns", true);
    const fs::path peer = q.dir / "peer";
    fs::create_directories(peer);
    const std::string text =
        R"({"structureVersion":4,"gameId":12,"lumocoreVersion":58,"buildNumber":77,"id":1,"type":2,"timestamp":1767000000000,"items":["frame","42"]})";
    std::vector<double> eventUs, atomicUs;
    int64_t t = 1767000000000;
    int n = 0;
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        // Which goes first alternates, so neither always runs on a warmer disk.
        for (int turn = 0; turn < 2; ++turn) {
            if ((turn + n) % 2 == 0) {
                auto start = Clock::now();
                q.Add(t++);
                eventUs.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
            } else {
                auto start = Clock::now();
                if (!Engine::Files::WriteAtomic((peer / ("12_" + std::to_string(n))).string(), text))
                    state.SkipWithError("atomic write failed");
                atomicUs.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
            }
        }
        ++n;
    }
    q.queue->JoinWorkers();
    double load[1] = {0};
    ::getloadavg(load, 1);
    const double event = Median(eventUs), atomic = Median(atomicUs);
    state.counters["event_us"] = event;
    state.counters["atomic_file_us"] = atomic;
    state.counters["ratio"] = atomic > 0 ? event / atomic : 0;
    state.counters["load1"] = load[0];
}
BENCHMARK(BM_DurableEventVersusOneAtomicFile)->Unit(benchmark::kMicrosecond)->UseRealTime()->Iterations(2000)->Repetitions(3);
