#pragma once
// A cpp-httplib server listening on a thread of its own. The library's stop()
// only stops a server whose accept loop already runs; a stop before that is
// lost and the thread never ends, so starting waits until the loop runs.
#include <httplib.h>

#include <chrono>
#include <thread>

namespace TestServers {

inline std::thread Listen(httplib::Server& server) {
    std::thread thread([&server] { server.listen_after_bind(); });
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!server.is_running() && std::chrono::steady_clock::now() < until) std::this_thread::yield();
    return thread;
}

}  // namespace TestServers
