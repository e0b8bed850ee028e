#pragma once
// Content addresses and the resolver through which an app opens, writes and
// deletes files that another app's provider serves. Every call checks the
// caller and the address at the provider (PublicFileProvider) and throws
// JavaException on refusal or failure.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Android {

// Bytes as they cross the Java bridge: signed, each value keeps its bit pattern.
using JavaBytes = std::vector<int8_t>;

// An open file of a provider; the bytes are read when asked for.
class InputStream {
public:
    InputStream(int fd, std::string path) : _fd(fd), _path(std::move(path)) {}
    ~InputStream() { close(); }
    InputStream(const InputStream&) = delete;
    InputStream& operator=(const InputStream&) = delete;
    JavaBytes readAllBytes();
    void close();

private:
    int _fd;
    std::string _path;
};

// Collects what is written; close() puts it in place at once (readers see the
// old file or the new one, never a part).
class OutputStream {
public:
    explicit OutputStream(std::string path) : _path(std::move(path)) {}
    void write(const JavaBytes& bytes) { _data.insert(_data.end(), bytes.begin(), bytes.end()); }
    void close();

private:
    std::string _path;
    JavaBytes _data;
    bool _closed = false;
};

class ContentResolver {
public:
    explicit ContentResolver(std::string callerPackage) : _caller(std::move(callerPackage)) {}
    std::unique_ptr<InputStream> openInputStream(const std::string& uri) const;
    std::unique_ptr<OutputStream> openOutputStream(const std::string& uri) const;
    // Rows deleted: 1 when the file was there, 0 when not.
    int deleteUri(const std::string& uri, const char* where, const char* const* selectionArgs) const;
    const std::string& callerPackage() const { return _caller; }

private:
    std::string _caller;
};

}  // namespace Android
