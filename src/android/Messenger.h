#pragma once
// How the maker's library answers the app: a message to a named object,
// delivered through the engine's SendMessage a frame or more after it was
// sent, as a device's native side would. Thread-safe: the library's workers
// send from their own threads.
#include <string>

namespace Android {

class Messenger {
public:
    // Hooks delivery into the frame loop; main thread, before the first Send.
    static void Install();
    // Delivered in the message phase `frames` frames from now (at least one).
    static void Send(const std::string& objectName, const std::string& method, const std::string& text, int frames = 1);
    // Messages sent and not delivered yet.
    static int PendingCount();
    static void ResetForTests();
};

}  // namespace Android
