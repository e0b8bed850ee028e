/*
 * Reads, replaces, stamps and cleans up files through POSIX calls and std::filesystem, reporting
 * failure by return value and an optional error text. WriteAtomic fills a uniquely named temporary
 * beside the target and renames it into place; RemoveStaleTemporaries parses those same names to
 * find what dead writers left, so the two must agree on the format. Reads go through one bounded
 * loop that checks the opened descriptor, not the path. The temporary-name counter is the only
 * state shared between calls.
 */
#include "engine/util/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <csignal>
#include <cstdlib>
#include <cerrno>
#include <cstring>
#include <filesystem>

namespace Engine::Files {

namespace fs = std::filesystem;

namespace {
void SetError(std::string* error, std::string text) {
    if (error) *error = std::move(text);
}
// Must run before any close or unlink on a failure path, since those calls may overwrite errno.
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
    // The name check matters here: joining an absolute right-hand path discards the folder, so
    // "/data" with "/x" would give "/x".
    return (fs::path(folder) / std::string(name)).string();
}

bool WriteAtomic(const std::string& path, std::string_view data, std::string* error, unsigned mode, bool durable) {
    // Shared by all threads, so two simultaneous writes of one path get different temporaries; the
    // pid in the name separates processes.
    static std::atomic<unsigned> counter{0};
    fs::path target(path);
    fs::path dir = target.parent_path();
    // A bare name such as "a.json" has an empty parent, but the folder open further down needs a
    // real path.
    if (dir.empty()) dir = ".";
    std::error_code ec;
    // The error is not checked here: if the folder is still absent, the open below fails and
    // reports it.
    fs::create_directories(dir, ec);
    // For "save.json", pid 812 and counter 3 this builds ".save.json.tmp812_3". It stays in the
    // target's folder because rename cannot cross file systems.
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
    // write may accept fewer bytes than asked, so the loop advances by what was taken. Empty data
    // skips it and yields an empty file.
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
    // The data must reach the disk before the rename does; otherwise a power cut could leave the
    // new name on incomplete content.
    if (durable && ::fsync(fd) != 0) {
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
    if (!durable) return true;
    // The rename is a change to the folder, so it needs the folder's own fsync to be durable.
    int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

std::optional<std::string> ReadRegularFile(const std::string& path, size_t maxBytes, std::string* error) {
    // Non-blocking open: a FIFO must not hang the caller before fstat refuses it.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        SetError(error, "cannot open " + path + ": " + std::strerror(errno));
        return std::nullopt;
    }
    struct stat st {};
    // Checking the open descriptor rather than the path means the file tested is the one read,
    // even if the path is replaced meanwhile.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        SetError(error, "not a regular file: " + path);
        return std::nullopt;
    }
    if (static_cast<uint64_t>(st.st_size) > maxBytes) {
        ::close(fd);
        SetError(error, "file too large: " + path + " (" + std::to_string(st.st_size) + " bytes, limit " +
                            std::to_string(maxBytes) + ")");
        return std::nullopt;
    }
    std::string out;
    out.resize(static_cast<size_t>(st.st_size));
    size_t got = 0;
    // One byte past the size seen: a file that grows while read is refused, not read without end.
    char extra = 0;
    // Fills the buffer, then probes for one more byte. A 5 byte file reads 5, then 0 into `extra`,
    // and ends; a sixth byte there means it grew. An empty file goes straight to the probe and
    // gives an empty string, not nullopt.
    for (;;) {
        char* dst = got < out.size() ? out.data() + got : &extra;
        size_t want = got < out.size() ? out.size() - got : 1;
        ssize_t n = ::read(fd, dst, want);
        if (n < 0) {
            if (errno == EINTR) continue;
            SetError(error, "read failed " + path + ": " + std::strerror(errno));
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) break;
        if (dst == &extra) {
            ::close(fd);
            SetError(error, "file grew while read: " + path);
            return std::nullopt;
        }
        got += static_cast<size_t>(n);
    }
    ::close(fd);
    // Trims the unused tail if the file shrank after fstat.
    out.resize(got);
    return out;
}

std::optional<std::string> ReadAll(const std::string& path, std::string* error) {
    return ReadRegularFile(path, MAX_DATA_FILE_BYTES, error);
}

int RemoveStaleTemporaries(const std::string& folder) {
    std::error_code ec;
    int removed = 0;
    // A folder that cannot be opened sets `ec`, so the loop is skipped and the answer is 0.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // ".NAME.tmpPID_N": the writer's pid, then its counter.
        auto tmp = name.rfind(".tmp");
        // rfind takes the last ".tmp", as NAME may contain one itself. In ".a.json.tmp812_3" it is
        // found at 7, so the pid starts at 11 and the underscore is at 14.
        if (name.size() < 2 || name[0] != '.' || tmp == std::string::npos || tmp == 0) continue;
        std::error_code rec;
        if (tmp + 4 == name.size()) {  // the older form without a writer: ".NAME.tmp"
            if (it->is_regular_file(rec) && fs::remove(it->path(), rec)) ++removed;
            continue;
        }
        auto underscore = name.find('_', tmp + 4);
        if (underscore == std::string::npos || underscore == tmp + 4 || underscore + 1 >= name.size()) continue;
        bool digits = true;
        // Both numbers must be pure digits, so an unrelated hidden file such as ".a.tmpold_1" is
        // kept.
        for (size_t i = tmp + 4; i < name.size(); ++i)
            if (i != underscore && !std::isdigit(static_cast<unsigned char>(name[i]))) digits = false;
        if (!digits) continue;
        // Signal 0 delivers nothing and only tests whether the pid exists; EPERM means it does,
        // under another user.
        long pid = std::strtol(name.c_str() + tmp + 4, nullptr, 10);
        // A writer that still runs may be about to rename its file.
        if (pid > 0 && pid != ::getpid() && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM)) continue;
        if (it->is_regular_file(rec) && fs::remove(it->path(), rec)) ++removed;
    }
    return removed;
}

bool Exists(const std::string& path) {
    std::error_code ec;
    return fs::exists(path, ec);
}

bool EnsureDirectory(const std::string& path, std::string* error) {
    std::error_code ec;
    fs::create_directories(path, ec);
    // An error is forgiven when the folder exists anyway, for instance because another process
    // created it first.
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
    // A path that does not exist gives false with `error` untouched, which tells it apart from a
    // failed removal.
    return removed && !ec;
}

StampResult StampOf(const std::string& path, Stamp& stamp, std::string* error) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) {
        // Absence is an ordinary answer, so `error` is left alone. `stamp` is written only when
        // the result is Found.
        if (errno == ENOENT || errno == ENOTDIR) return StampResult::Missing;
        SetError(error, "cannot stat " + path + ": " + std::strerror(errno));
        return StampResult::Failed;
    }
    if (!S_ISREG(st.st_mode)) {
        SetError(error, "not a regular file: " + path);
        return StampResult::NotRegular;
    }
    stamp.device = static_cast<unsigned long long>(st.st_dev);
    stamp.inode = static_cast<unsigned long long>(st.st_ino);
    stamp.size = static_cast<unsigned long long>(st.st_size);
    // Seconds and nanoseconds become one number: 2 s and 5 ns give 2000000005.
    stamp.modifiedNs = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
    // The change time also moves when a program sets the modification time back, so such an edit
    // still alters the stamp.
    stamp.changedNs = static_cast<long long>(st.st_ctim.tv_sec) * 1000000000LL + st.st_ctim.tv_nsec;
    return StampResult::Found;
}

}  // namespace Engine::Files
