#pragma once
// Wall clock for the app's own use (timestamps, cool-downs). Not the frame clock:
// Engine::Time is that. Both "now" and the local UTC offset can be injected by tests.
#include <cstdint>
#include <functional>

namespace Engine {

class Clock {
public:
    static int64_t NowUnixMs();        // UTC milliseconds since 1970
    static int64_t NowUnixSeconds() { return NowUnixMs() / 1000; }
    // Local time zone's offset from UTC at the current moment (daylight saving included).
    static int LocalUtcOffsetSeconds();
    // Offset at a given UTC instant, from the system's time zone data.
    static int LocalUtcOffsetSecondsAt(int64_t unixSeconds);

    // nullptr restores the system source.
    static void SetNowProvider(std::function<int64_t()> nowUnixMs);
    static void SetUtcOffsetProvider(std::function<int()> offsetSeconds);
};

}  // namespace Engine
