#pragma once
// What the app and its browser process (lumo-browser, beside the executable)
// say to each other over their socket. A message is a 4-byte length (little
// endian) and that many bytes: one byte of kind, then fields, each an unsigned
// 32- or 64-bit number (little endian) or a text (its 32-bit length, then its
// bytes). Either side reads the other's messages as outside input: a length
// past MAX_MESSAGE, a field running past its message, bytes left over or an
// unknown kind end the conversation.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace Engine::BrowserWire {

inline constexpr const char* HELPER_NAME = "lumo-browser";
// Raised whenever a message changes shape; the browser process answers Ready only to its own.
inline constexpr uint32_t VERSION = 1;
// A page's script value or a log line past this is cut before it is sent.
inline constexpr size_t MAX_TEXT = 1u << 20;
inline constexpr size_t MAX_MESSAGE = MAX_TEXT + 4096;

enum class Kind : uint8_t {
    // app -> browser process
    Create = 1,    // view, transparent, zoom, forceDark, userAgent, dataDirectory, bottomInset (float bits)
    Load,          // view, url
    Show,          // view, visible
    Evaluate,      // view, script id (0: no answer wanted), script
    ClearCache,    // view
    TextZoom,      // view, percent
    Close,         // view
    Place,         // has frame, x, y, width, height, x11 window (64), screen width, screen height
    FocusQuery,    // query id
    Decision,      // request id, load
    // browser process -> app
    Ready = 64,    // version, available, module loaded, reason
    Started,       // view, url
    Loaded,        // view, url
    Failed,        // view, error text
    HttpError,     // view, text
    Message,       // view, message, origin
    Hooked,        // view, url, user gesture, new window
    Decide,        // request id, view, url, user gesture, new window
    ScriptResult,  // view, script id, text
    Url,           // view, url
    BackKey,       //
    FocusChanged,  // one of the browser's windows gained or lost the keyboard
    FocusGame,     // a window that had the keyboard is gone: the game's window takes it
    FocusAnswer,   // query id, whether the keyboard is in one of the app's windows
    Log,           // 0 warning / 1 error, text
};

class Writer {
public:
    explicit Writer(Kind kind);
    Writer& U32(uint32_t value);
    Writer& U64(uint64_t value);
    Writer& Bool(bool value) { return U32(value ? 1 : 0); }
    Writer& I32(int32_t value) { return U32(static_cast<uint32_t>(value)); }
    // Cut at MAX_TEXT.
    Writer& Text(const std::string& text);
    // The message with its length in front.
    const std::string& Bytes();

private:
    std::string _bytes;
};

class Reader {
public:
    // `message`: one message without its length, kept by the caller while reading.
    explicit Reader(const std::string& message);
    explicit Reader(std::string&&) = delete;
    Kind kind() const { return _kind; }
    // False once any field was missing or malformed; later reads fail too.
    bool U32(uint32_t& value);
    bool U64(uint64_t& value);
    bool Bool(bool& value);
    bool I32(int32_t& value);
    bool Text(std::string& text);
    // Every byte read and nothing wrong.
    bool Done() const { return _ok && _at == _message.size(); }

private:
    const std::string& _message;
    size_t _at = 1;
    bool _ok;
    Kind _kind{};
};

// Joins what arrives on the socket into whole messages.
class Inbox {
public:
    void Feed(const char* bytes, size_t count) { _buffer.append(bytes, count); }
    // The next whole message, if one is there. A length of 0 or past MAX_MESSAGE sets `error`.
    std::optional<std::string> Next(std::string* error);
    void Clear() { _buffer.clear(); }

private:
    std::string _buffer;
};

// Writes all of `bytes`, waiting at most `timeoutMs` for room (never SIGPIPE). False when the peer is gone or stuck.
bool SendAll(int fd, const std::string& bytes, int timeoutMs);
// Reads what is there now into `inbox`; false at the peer's end (EOF) or an error.
bool ReceiveAvailable(int fd, Inbox& inbox);
// Waits up to `timeoutMs` for the socket to be readable (or closed).
bool WaitReadable(int fd, int timeoutMs);

}  // namespace Engine::BrowserWire
