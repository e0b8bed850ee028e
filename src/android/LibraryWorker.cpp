/*
 * Runs jobs one at a time, in order, on a single background thread that the first Run starts. Run,
 * Drain and Stop share one Worker, whose mutex guards the queue and the busy flag; `wake` tells
 * the thread of work and `idle` tells Drain that none is left.
 */
#include "android/LibraryWorker.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "engine/util/Log.h"

namespace Android {

namespace {
struct Worker {
    std::mutex mutex;
    std::condition_variable wake, idle;
    std::deque<std::function<void()>> jobs;
    bool busy = false, stopping = false;
    std::thread thread;

    ~Worker() { Stop(); }

    void Loop() {
        std::unique_lock lock(mutex);
        while (true) {
            wake.wait(lock, [this] { return stopping || !jobs.empty(); });
            if (jobs.empty()) break;  // stopping, nothing left
            auto job = std::move(jobs.front());
            jobs.pop_front();
            // Set before the lock is released, so Drain does not take an empty queue for finished
            // work while this job still runs. Unlocking lets a job call Run itself.
            busy = true;
            lock.unlock();
            try {
                job();
            } catch (const std::exception& e) {
                Engine::Log::Exception(std::string("LibraryWorker: ") + e.what());
            }
            lock.lock();
            busy = false;
            if (jobs.empty()) idle.notify_all();
        }
    }
    void Stop() {
        {
            std::lock_guard lock(mutex);
            stopping = true;
        }
        wake.notify_all();
        if (thread.joinable()) thread.join();
        stopping = false;
    }
};
Worker& W() {
    static Worker w;
    return w;
}
}  // namespace

void LibraryWorker::Run(std::function<void()> job) {
    Worker& w = W();
    std::lock_guard lock(w.mutex);
    // The new thread waits for the mutex held here, so it finds the job already queued. After Stop
    // the thread is no longer joinable, and a new one starts.
    if (!w.thread.joinable()) w.thread = std::thread([&w] { w.Loop(); });
    w.jobs.push_back(std::move(job));
    w.wake.notify_one();
}

void LibraryWorker::Drain() {
    Worker& w = W();
    std::unique_lock lock(w.mutex);
    w.idle.wait(lock, [&w] { return w.jobs.empty() && !w.busy; });
}

void LibraryWorker::Stop() { W().Stop(); }

}  // namespace Android
