/*
 * Reads wall time and the local UTC offset from injected providers if set, otherwise from the
 * system. One mutex guards both providers and stays locked while a provider runs, so a provider
 * must not call back into a function that takes it.
 */
#include "engine/util/Clock.h"

#include <chrono>
#include <ctime>
#include <mutex>

namespace Engine {

namespace {
std::mutex g_mutex;
std::function<int64_t()> g_now;
std::function<int()> g_offset;
}  // namespace

int64_t Clock::NowUnixMs() {
    {
        std::lock_guard lock(g_mutex);
        if (g_now) return g_now();
    }
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

int Clock::LocalUtcOffsetSecondsAt(int64_t unixSeconds) {
    std::time_t t = static_cast<std::time_t>(unixSeconds);
    std::tm local{};
    localtime_r(&t, &local);
    // Seconds east of UTC: 7200 for a zone two hours ahead.
    return static_cast<int>(local.tm_gmtoff);
}

int Clock::LocalUtcOffsetSeconds() {
    {
        std::lock_guard lock(g_mutex);
        if (g_offset) return g_offset();
    }
    // The lock has to be released by now, because NowUnixSeconds takes the same non-recursive
    // mutex.
    return LocalUtcOffsetSecondsAt(NowUnixSeconds());
}

void Clock::SetNowProvider(std::function<int64_t()> nowUnixMs) {
    std::lock_guard lock(g_mutex);
    g_now = std::move(nowUnixMs);
}

void Clock::SetUtcOffsetProvider(std::function<int()> offsetSeconds) {
    std::lock_guard lock(g_mutex);
    g_offset = std::move(offsetSeconds);
}

}  // namespace Engine
