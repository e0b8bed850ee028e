// Analytics queue speed on the real disk: events queued per second with their
// files made durable (fsync) and without, a batch of 100 read and removed, and
// the disk's bare fsync rate measured in the same run for comparison.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <memory>

#include "engine/core/Core.h"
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
