#pragma once
// The thread on which the maker's library carries out its background
// transfers. Jobs run in the order given; their answers reach the app
// through Messenger.
#include <functional>

namespace Android {

class LibraryWorker {
public:
    static void Run(std::function<void()> job);
    // Blocks until every job given so far has finished (tests, shutdown).
    static void Drain();
    // Finishes the jobs given and ends the thread; Run starts it again.
    static void Stop();
};

}  // namespace Android
