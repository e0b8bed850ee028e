/*
 * Sends log messages to one process-wide sink, filtered by a minimum level. Log::Write drops what
 * is below the level and passes the rest to the current sink under a global mutex, so messages
 * sent through Log reach it one at a time. CaptureSink keeps entries in memory behind its own
 * mutex, and ScopedLogCapture installs one for its lifetime, then puts the previous sink and level
 * back.
 */
#include "engine/util/Log.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdio>

namespace Engine {

namespace {
// Built on first use, so logging from another file's static initializers works in whatever order
// they run.
std::mutex& LogMutex() {
    static std::mutex m;
    return m;
}
// Hands out a reference to the shared pointer itself, so callers must hold LogMutex while they use
// it.
std::shared_ptr<LogSink>& CurrentSink() {
    static std::shared_ptr<LogSink> sink = std::make_shared<StderrSink>();
    return sink;
}
// Atomic and outside the mutex, so a filtered message costs no lock.
std::atomic<int> g_minimum{static_cast<int>(LogLevel::Info)};
}  // namespace

const char* LogLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
        case LogLevel::Exception: return "exception";
        case LogLevel::Off: return "off";
    }
    // Reached only by a value that matches no case.
    return "info";
}

std::optional<LogLevel> ParseLogLevel(std::string_view text) {
    std::string lower(text);
    // tolower is undefined for negative values other than EOF, hence the unsigned char parameter.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // Compares with LogLevelName, so both directions share their spelling. A new level has to be
    // added to this list and to that switch.
    for (LogLevel l : {LogLevel::Info, LogLevel::Warning, LogLevel::Error, LogLevel::Exception, LogLevel::Off})
        if (lower == LogLevelName(l)) return l;
    return std::nullopt;
}

void StderrSink::Write(LogLevel level, std::string_view text) {
    const char* prefix = level == LogLevel::Info ? "" : level == LogLevel::Warning ? "Warning: " : level == LogLevel::Error ? "Error: " : "Exception: ";
    // A string_view need not end in a NUL, so the length is passed along.
    std::fprintf(stderr, "%s%.*s\n", prefix, static_cast<int>(text.size()), text.data());
}

void CaptureSink::Write(LogLevel level, std::string_view text) {
    // Log's mutex does not cover the query methods, which may run while another thread logs; this
    // lock does.
    std::lock_guard lock(_mutex);
    _entries.push_back({level, std::string(text)});
}
std::vector<LogEntry> CaptureSink::Entries() const {
    std::lock_guard lock(_mutex);
    // The copy is made before the lock is released, so the caller's list does not change with
    // later messages.
    return _entries;
}
std::vector<std::string> CaptureSink::Texts() const {
    std::lock_guard lock(_mutex);
    std::vector<std::string> out;
    for (auto& e : _entries) out.push_back(e.text);
    return out;
}
std::vector<std::string> CaptureSink::Texts(LogLevel level) const {
    std::lock_guard lock(_mutex);
    std::vector<std::string> out;
    for (auto& e : _entries)
        if (e.level == level) out.push_back(e.text);
    return out;
}
bool CaptureSink::Contains(std::string_view text) const {
    std::lock_guard lock(_mutex);
    return std::any_of(_entries.begin(), _entries.end(), [&](const LogEntry& e) { return e.text == text; });
}
bool CaptureSink::ContainsSubstring(std::string_view part) const {
    std::lock_guard lock(_mutex);
    // An empty `part` is found in each entry, so the answer is then whether anything was captured.
    return std::any_of(_entries.begin(), _entries.end(), [&](const LogEntry& e) { return e.text.find(part) != std::string::npos; });
}
size_t CaptureSink::Count(LogLevel level) const {
    std::lock_guard lock(_mutex);
    return static_cast<size_t>(std::count_if(_entries.begin(), _entries.end(), [&](const LogEntry& e) { return e.level == level; }));
}
void CaptureSink::Clear() {
    std::lock_guard lock(_mutex);
    _entries.clear();
}

void Log::Write(LogLevel level, std::string_view text) {
    // Levels are compared as numbers, so the enum's order decides what is filtered. Off serves as
    // a threshold, and a message carrying it is dropped.
    if (static_cast<int>(level) < g_minimum.load(std::memory_order_relaxed) || level == LogLevel::Off) return;
    std::lock_guard lock(LogMutex());
    // The sink runs with the mutex held, and the mutex is not recursive: a sink that logs through
    // Log from its Write would deadlock.
    if (auto& sink = CurrentSink()) sink->Write(level, text);
}
void Log::SetLevel(LogLevel minimum) { g_minimum.store(static_cast<int>(minimum)); }
LogLevel Log::GetLevel() { return static_cast<LogLevel>(g_minimum.load()); }

std::shared_ptr<LogSink> Log::SetSink(std::shared_ptr<LogSink> sink) {
    std::lock_guard lock(LogMutex());
    auto previous = CurrentSink();
    // Null installs a new StderrSink, so a current sink remains. The old one was copied first and
    // goes to the caller to restore later.
    CurrentSink() = sink ? std::move(sink) : std::make_shared<StderrSink>();
    return previous;
}
std::shared_ptr<LogSink> Log::GetSink() {
    std::lock_guard lock(LogMutex());
    return CurrentSink();
}

// Lowers the level to Info so that a stricter outer setting does not hide messages from the
// capture. Captures can nest if they are destroyed in reverse order, as scopes do, since each one
// restores what it found.
ScopedLogCapture::ScopedLogCapture() : _sink(std::make_shared<CaptureSink>()), _previousLevel(Log::GetLevel()) {
    _previous = Log::SetSink(_sink);
    Log::SetLevel(LogLevel::Info);
}
ScopedLogCapture::~ScopedLogCapture() {
    Log::SetSink(_previous);
    Log::SetLevel(_previousLevel);
}

}  // namespace Engine
