#pragma once
// Process-wide logger. Every subsystem logs through here; tests swap the sink
// for a CaptureSink and compare exact texts. Thread-safe.
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

enum class LogLevel { Info = 0, Warning = 1, Error = 2, Exception = 3, Off = 4 };

const char* LogLevelName(LogLevel level);
// "info", "warning", "error", "exception", "off" (case-insensitive); nullopt otherwise.
std::optional<LogLevel> ParseLogLevel(std::string_view text);

class LogSink {
public:
    virtual ~LogSink() = default;
    // Called under the logger's lock: one line at a time.
    virtual void Write(LogLevel level, std::string_view text) = 0;
};

class StderrSink final : public LogSink {
public:
    void Write(LogLevel level, std::string_view text) override;
};

struct LogEntry {
    LogLevel level;
    std::string text;
};

// Records every line for tests.
class CaptureSink final : public LogSink {
public:
    void Write(LogLevel level, std::string_view text) override;
    std::vector<LogEntry> Entries() const;
    std::vector<std::string> Texts() const;                         // all levels, in order
    std::vector<std::string> Texts(LogLevel level) const;           // one level, in order
    bool Contains(std::string_view text) const;                     // exact line
    bool ContainsSubstring(std::string_view part) const;
    size_t Count(LogLevel level) const;
    void Clear();

private:
    mutable std::mutex _mutex;
    std::vector<LogEntry> _entries;
};

class Log {
public:
    static void Info(std::string_view text) { Write(LogLevel::Info, text); }
    static void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
    static void Error(std::string_view text) { Write(LogLevel::Error, text); }
    static void Exception(std::string_view text) { Write(LogLevel::Exception, text); }
    static void Write(LogLevel level, std::string_view text);

    // Lines below the level are dropped before reaching the sink.
    static void SetLevel(LogLevel minimum);
    static LogLevel GetLevel();

    // nullptr restores the stderr sink. Returns the previous sink.
    static std::shared_ptr<LogSink> SetSink(std::shared_ptr<LogSink> sink);
    static std::shared_ptr<LogSink> GetSink();
};

// Installs a CaptureSink (and level Info) for the lifetime of the object.
class ScopedLogCapture {
public:
    ScopedLogCapture();
    ~ScopedLogCapture();
    ScopedLogCapture(const ScopedLogCapture&) = delete;
    ScopedLogCapture& operator=(const ScopedLogCapture&) = delete;
    CaptureSink& Sink() { return *_sink; }
    CaptureSink* operator->() { return _sink.get(); }

private:
    std::shared_ptr<CaptureSink> _sink;
    std::shared_ptr<LogSink> _previous;
    LogLevel _previousLevel;
};

}  // namespace Engine
