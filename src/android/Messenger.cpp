#include "android/Messenger.h"

#include <mutex>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Instantiate.h"
#include "engine/core/TestReset.h"

namespace Android {

namespace {
struct Pending {
    std::string objectName, method, text;
    int frames;
};
struct Queue {
    std::mutex mutex;
    std::vector<Pending> items;
    bool installed = false;
};
Queue& Q() {
    static Queue q;
    return q;
}

// Each pass takes one frame off every message: one sent with 3 goes 2, 1, 0 and leaves on the
// third pass. Due messages are moved out first and sent after the lock is released, since a
// receiver that calls Send would otherwise block on the same mutex.
void Deliver() {
    std::vector<Pending> due;
    {
        Queue& q = Q();
        std::lock_guard lock(q.mutex);
        for (auto it = q.items.begin(); it != q.items.end();) {
            if (--it->frames <= 0) {
                due.push_back(std::move(*it));
                it = q.items.erase(it);
            } else {
                ++it;
            }
        }
    }
    // Queued ahead of the engine's own delivery in this same phase.
    for (auto& m : due) Engine::SendMessage(m.objectName, m.method, m.text);
}

}  // namespace

void Messenger::Install() {
    Queue& q = Q();
    std::lock_guard lock(q.mutex);
    if (q.installed) return;
    q.installed = true;
    Engine::Application::RegisterSystem(Engine::FramePhase::Messages, -10, Deliver);
}

void Messenger::Send(const std::string& objectName, const std::string& method, const std::string& text, int frames) {
    Queue& q = Q();
    std::lock_guard lock(q.mutex);
    q.items.push_back({objectName, method, text, frames < 1 ? 1 : frames});
}

int Messenger::PendingCount() {
    Queue& q = Q();
    std::lock_guard lock(q.mutex);
    return static_cast<int>(q.items.size());
}

void Messenger::ResetForTests() {
    Queue& q = Q();
    std::lock_guard lock(q.mutex);
    q.items.clear();
}

LUMO_TEST_RESET(Android, Messenger::ResetForTests);

}  // namespace Android
