/*
 * Packs typed values into length-prefixed messages, unpacks them again and moves the bytes over a
 * socket without blocking in the socket calls themselves. A Writer fills a message and Bytes gives
 * it to SendAll; on the other side ReceiveAvailable feeds an Inbox, Next cuts out whole messages
 * and a Reader takes the values in the order they were written. Numbers are little-endian on any
 * machine.
 */
#include "engine/webview/BrowserWire.h"

#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <chrono>

namespace Engine::BrowserWire {

// The first four bytes are a placeholder for the length, which Bytes fills in.
Writer::Writer(Kind kind) : _bytes(4, '\0') { _bytes.push_back(static_cast<char>(kind)); }

Writer& Writer::U32(uint32_t value) {
    for (int i = 0; i < 4; ++i) _bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
    return *this;
}

// Low half first, as Reader::U64 expects.
Writer& Writer::U64(uint64_t value) {
    U32(static_cast<uint32_t>(value));
    return U32(static_cast<uint32_t>(value >> 32));
}

// Longer text is cut at MAX_TEXT bytes, the most Reader::Text accepts.
Writer& Writer::Text(const std::string& text) {
    const size_t size = std::min(text.size(), MAX_TEXT);
    U32(static_cast<uint32_t>(size));
    _bytes.append(text, 0, size);
    return *this;
}

// The length counts the kind byte but not itself: a kind and one U32 give 5.
const std::string& Writer::Bytes() {
    const uint32_t size = static_cast<uint32_t>(_bytes.size() - 4);
    for (int i = 0; i < 4; ++i) _bytes[i] = static_cast<char>((size >> (8 * i)) & 0xff);
    return _bytes;
}

Reader::Reader(const std::string& message) : _message(message), _ok(!message.empty()) {
    if (_ok) _kind = static_cast<Kind>(static_cast<unsigned char>(message[0]));
}

// A failed read clears _ok, so all later reads fail too and a caller may check only the last one.
bool Reader::U32(uint32_t& value) {
    if (!_ok || _message.size() - _at < 4) return _ok = false;
    value = 0;
    for (int i = 0; i < 4; ++i) value |= uint32_t(static_cast<unsigned char>(_message[_at + i])) << (8 * i);
    _at += 4;
    return true;
}

bool Reader::U64(uint64_t& value) {
    uint32_t low = 0, high = 0;
    if (!U32(low) || !U32(high)) return false;
    value = uint64_t(high) << 32 | low;
    return true;
}

bool Reader::Bool(bool& value) {
    uint32_t raw = 0;
    if (!U32(raw) || raw > 1) return _ok = false;
    value = raw == 1;
    return true;
}

bool Reader::I32(int32_t& value) {
    uint32_t raw = 0;
    if (!U32(raw)) return false;
    value = static_cast<int32_t>(raw);
    return true;
}

bool Reader::Text(std::string& text) {
    uint32_t size = 0;
    if (!U32(size)) return false;
    if (size > MAX_TEXT || _message.size() - _at < size) return _ok = false;
    text.assign(_message, _at, size);
    _at += size;
    return true;
}

// No result means either that more bytes are needed, with error untouched, or that the length is
// invalid, with error set. In the second case the buffer is kept, so the next call fails the same
// way.
std::optional<std::string> Inbox::Next(std::string* error) {
    if (_buffer.size() < 4) return std::nullopt;
    uint32_t size = 0;
    for (int i = 0; i < 4; ++i) size |= uint32_t(static_cast<unsigned char>(_buffer[i])) << (8 * i);
    if (size == 0 || size > MAX_MESSAGE) {
        if (error) *error = "a message of " + std::to_string(size) + " bytes";
        return std::nullopt;
    }
    if (_buffer.size() - 4 < size) return std::nullopt;
    std::string message = _buffer.substr(4, size);
    _buffer.erase(0, 4 + size);
    return message;
}

// The time limit covers the whole message, not each wait. False may come after part of it was
// sent.
bool SendAll(int fd, const std::string& bytes, int timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    size_t sent = 0;
    while (sent < bytes.size()) {
        // MSG_NOSIGNAL turns a closed peer into an error instead of a SIGPIPE.
        const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            sent += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
            if (left <= 0) return false;
            pollfd p{fd, POLLOUT, 0};
            if (::poll(&p, 1, static_cast<int>(left)) < 0 && errno != EINTR) return false;
            if (p.revents & (POLLERR | POLLHUP | POLLNVAL)) return false;
            continue;
        }
        return false;
    }
    return true;
}

// True means the connection still stands, even if nothing arrived. False can follow bytes already
// fed to the inbox.
bool ReceiveAvailable(int fd, Inbox& inbox) {
    char chunk[16384];
    // A bound per call, so a peer that writes without pause cannot hold the frame.
    for (size_t total = 0; total < 4 * MAX_MESSAGE;) {
        const ssize_t n = ::recv(fd, chunk, sizeof chunk, MSG_DONTWAIT);
        if (n > 0) {
            inbox.Feed(chunk, static_cast<size_t>(n));
            total += static_cast<size_t>(n);
            continue;
        }
        if (n == 0) return false;
        if (errno == EINTR) continue;
        return errno == EAGAIN || errno == EWOULDBLOCK;
    }
    return true;
}

bool WaitReadable(int fd, int timeoutMs) {
    pollfd p{fd, POLLIN, 0};
    int n;
    // A negative timeout would make poll wait forever, so it becomes 0.
    do n = ::poll(&p, 1, std::max(0, timeoutMs));
    while (n < 0 && errno == EINTR);
    // A hangup or error also counts as readable; the next receive then reports it.
    return n > 0;
}

}  // namespace Engine::BrowserWire
