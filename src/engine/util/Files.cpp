#include "engine/util/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace Engine::Files {

namespace fs = std::filesystem;

namespace {
void SetError(std::string* error, std::string text) {
    if (error) *error = std::move(text);
}
std::string Errno(const char* what) { return std::string(what) + ": " + std::strerror(errno); }
}  // namespace

bool IsSafeFileName(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    for (char c : name)
        if (c == '/' || c == '\\' || c == '\0') return false;
    return true;
}

std::optional<std::string> SafeJoin(const std::string& folder, std::string_view name) {
    if (!IsSafeFileName(name)) return std::nullopt;
    return (fs::path(folder) / std::string(name)).string();
}

bool WriteAtomic(const std::string& path, std::string_view data, std::string* error, unsigned mode) {
    static std::atomic<unsigned> counter{0};
    fs::path target(path);
    fs::path dir = target.parent_path();
    if (dir.empty()) dir = ".";
    std::error_code ec;
    fs::create_directories(dir, ec);
    std::string tmpName = ".";
    tmpName.append(target.filename().string());
    tmpName.append(".tmp");
    tmpName.append(std::to_string(::getpid()));
    tmpName.push_back('_');
    tmpName.append(std::to_string(counter.fetch_add(1)));
    std::string tmp = (dir / tmpName).string();
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, static_cast<mode_t>(mode));
    if (fd < 0) {
        SetError(error, Errno("open"));
        return false;
    }
    const char* p = data.data();
    size_t left = data.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            SetError(error, Errno("write"));
            ::close(fd);
            ::unlink(tmp.c_str());
            return false;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    if (::fsync(fd) != 0) {
        SetError(error, Errno("fsync"));
        ::close(fd);
        ::unlink(tmp.c_str());
        return false;
    }
    ::fchmod(fd, static_cast<mode_t>(mode));
    ::close(fd);
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        SetError(error, Errno("rename"));
        ::unlink(tmp.c_str());
        return false;
    }
    int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

std::optional<std::string> ReadAll(const std::string& path, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        SetError(error, "cannot open " + path);
        return std::nullopt;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    if (in.bad()) {
        SetError(error, "read failed " + path);
        return std::nullopt;
    }
    return ss.str();
}

bool Exists(const std::string& path) {
    std::error_code ec;
    return fs::exists(path, ec);
}

bool EnsureDirectory(const std::string& path, std::string* error) {
    std::error_code ec;
    fs::create_directories(path, ec);
    if (ec && !fs::is_directory(path)) {
        SetError(error, ec.message());
        return false;
    }
    return true;
}

bool Remove(const std::string& path, std::string* error) {
    std::error_code ec;
    bool removed = fs::remove(path, ec);
    if (ec) SetError(error, ec.message());
    return removed && !ec;
}

}  // namespace Engine::Files
