/*
 * Turns content addresses into file paths inside an app's shared folder and does the reading,
 * writing and deleting there. ContentResolver passes each address with its caller's package
 * through ResolveFile, which makes all the checks; the streams and DeleteFile then work on the
 * path it returns. The file functions take that path as given and do not ask again who is calling.
 * Failures surface as JavaException with the Java exception's name in the text.
 */
#include "android/PublicFileProvider.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "android/Device.h"
#include "android/JavaException.h"
#include "engine/util/Files.h"

namespace fs = std::filesystem;

namespace Android {

// The bytes gathered in _data reach the file only here, in one atomic write. _closed is set first,
// so a second close does nothing, even after a write that threw.
void OutputStream::close() {
    if (_closed) return;
    _closed = true;
    lumoapi::PublicFileProvider::WriteFile(_path, _data);
}

// Reads from the descriptor's current position, so a second call finds the end of the file and
// returns no bytes. The stream stays open until close.
JavaBytes InputStream::readAllBytes() {
    if (_fd < 0) throw JavaException("java.io.IOException: Stream Closed");
    return lumoapi::PublicFileProvider::ReadFd(_fd, _path);
}

void InputStream::close() {
    if (_fd >= 0) ::close(_fd);
    _fd = -1;
}

std::unique_ptr<InputStream> ContentResolver::openInputStream(const std::string& uri) const {
    const std::string path = lumoapi::PublicFileProvider::ResolveFile(uri, _caller);
    return std::make_unique<InputStream>(lumoapi::PublicFileProvider::OpenFile(path), path);
}

std::unique_ptr<OutputStream> ContentResolver::openOutputStream(const std::string& uri) const {
    return std::make_unique<OutputStream>(lumoapi::PublicFileProvider::ResolveFile(uri, _caller));
}

// The selection arguments have no names and no effect: the address alone picks the file. Returns 1
// when a file was removed and 0 when there was none.
int ContentResolver::deleteUri(const std::string& uri, const char*, const char* const*) const {
    return lumoapi::PublicFileProvider::DeleteFile(lumoapi::PublicFileProvider::ResolveFile(uri, _caller));
}

}  // namespace Android

namespace Android::lumoapi {

namespace {
constexpr const char* SCHEME = "content://";

bool Unreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' || c == '~';
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

[[noreturn]] void NotFound(const std::string& what) { throw JavaException("java.io.FileNotFoundException: " + what); }

// Resolves every link in the path, which must exist; an empty string stands for failure, so
// callers have to test for it before comparing.
std::string Canonical(const fs::path& p) {
    std::error_code ec;
    fs::path c = fs::canonical(p, ec);
    return ec ? std::string() : c.string();
}
}  // namespace

std::string PublicFileProvider::PercentEncode(const std::string& name) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    // The byte must be unsigned: a char above 127 could be negative, and c >> 4 would index before
    // the table. A space (0x20) becomes "%20", and a two-byte UTF-8 letter such as C3 A9 becomes
    // "%C3%A9".
    for (unsigned char c : name) {
        if (Unreserved(c)) {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('%');
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 15]);
        }
    }
    return out;
}

// Clears `out` first; on false it holds the part decoded so far and must not be used. A plus sign
// stays a plus sign.
bool PublicFileProvider::PercentDecode(const std::string& text, std::string& out) {
    out.clear();
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out.push_back(text[i]);
            continue;
        }
        // Two digits must follow the percent sign: in "%41" i + 2 is 2 and the size 3, which
        // passes and gives 'A', while "%4" has size 2 and fails.
        if (i + 2 >= text.size()) return false;
        int hi = HexValue(text[i + 1]), lo = HexValue(text[i + 2]);
        if (hi < 0 || lo < 0) return false;
        out.push_back(static_cast<char>(hi * 16 + lo));
        i += 2;
    }
    return true;
}

// Works on the text of the path only, so the file need not exist. Normalizing first means
// "SharedFiles/x/../a b.png" is judged as "SharedFiles/a b.png" and ends as
// "SharedFiles/a%20b.png"; a file in a subfolder is refused.
std::string PublicFileProvider::getUriForFile(const std::string& authority, const std::string& file) {
    const fs::path own = fs::path(Device::PersistentDataPath()) / SHARED_FOLDER;
    const fs::path target = fs::path(file).lexically_normal();
    if (!Engine::Files::IsSafeFileName(target.filename().string()) || target.parent_path() != own.lexically_normal())
        throw JavaException("java.lang.IllegalArgumentException: Failed to find configured root that contains " + file);
    return std::string(SCHEME) + authority + "/" + SHARED_FOLDER + "/" + PercentEncode(target.filename().string());
}

// Checks in turn the scheme, the authority, the caller, the name and the real folder, and throws
// at the first that fails. The file itself may be missing, because openOutputStream resolves
// addresses of files still to be written.
std::string PublicFileProvider::ResolveFile(const std::string& uri, const std::string& callerPackage) {
    if (!Device::IsOpen()) throw JavaException("java.lang.IllegalStateException: no device");
    if (uri.rfind(SCHEME, 0) != 0) NotFound("not a content address: " + uri);
    const std::string rest = uri.substr(std::strlen(SCHEME));
    const size_t slash = rest.find('/');
    if (slash == std::string::npos) NotFound("no file in " + uri);
    const std::string authority = rest.substr(0, slash);
    const std::string suffix = AUTHORITY_SUFFIX;
    // Using <= also refuses an authority that is the bare suffix, which would leave an empty
    // package name.
    if (authority.size() <= suffix.size() || authority.compare(authority.size() - suffix.size(), suffix.size(), suffix) != 0)
        NotFound("No content provider: " + uri);
    const std::string holder = authority.substr(0, authority.size() - suffix.size());
    const InstalledPackage* holderPackage = Device::Profile().FindPackage(holder);
    if (!Device::IsValidPackageId(holder) || !holderPackage || !holderPackage->hasFileProvider) NotFound("No content provider: " + uri);

    // The caller must be an installed package with a valid signature. One whose signature check is
    // set to throw is refused like one that fails it.
    const InstalledPackage* caller = Device::Profile().FindPackage(callerPackage);
    if (!caller || !caller->signatureValid || caller->signatureThrows)
        throw JavaException("java.lang.SecurityException: Permission Denial: " + callerPackage + " may not open " + uri);

    // Exactly "SharedFiles/<one encoded name>".
    const std::string prefix = std::string(SHARED_FOLDER) + "/";
    const std::string path = rest.substr(slash + 1);
    if (path.rfind(prefix, 0) != 0) NotFound("outside the shared folder: " + uri);
    // A raw slash is refused before decoding and the name is judged after it, so an escape such as
    // "%2F" counts as the character it stands for.
    const std::string encoded = path.substr(prefix.size());
    std::string name;
    if (encoded.find('/') != std::string::npos || !PercentDecode(encoded, name) || !Engine::Files::IsSafeFileName(name))
        NotFound("not a file of the shared folder: " + uri);

    const fs::path files = Device::PackageFilesPath(holder);
    const fs::path folder = files / SHARED_FOLDER;
    // Both paths are resolved and compared, so a SharedFiles folder that is itself a link to
    // somewhere else is refused. A link higher up changes both sides alike and does no harm to the
    // comparison.
    const std::string canonicalFolder = Canonical(folder);
    const std::string canonicalFiles = Canonical(files);
    if (canonicalFolder.empty() || canonicalFiles.empty() || fs::path(canonicalFolder) != fs::path(canonicalFiles) / SHARED_FOLDER)
        NotFound("no shared folder at " + holder);
    const fs::path target = folder / name;
    std::error_code ec;
    if (fs::is_symlink(fs::symlink_status(target, ec))) {
        const std::string resolved = Canonical(target);
        if (resolved.empty() || fs::path(resolved).parent_path() != fs::path(canonicalFolder))
            NotFound("link out of the shared folder: " + uri);
    }
    // Returns the name in the folder, not the target of a link. A link that stays inside the
    // folder gets this far, but OpenFile and DeleteFile refuse links.
    return (fs::path(canonicalFolder) / name).string();
}

int PublicFileProvider::OpenFile(const std::string& path) {
    // The caller owns the descriptor and must close it. O_NOFOLLOW covers a link put in place
    // after ResolveFile looked.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) NotFound(path + " (" + std::strerror(errno) + ")");
    return fd;
}

JavaBytes PublicFileProvider::ReadFile(const std::string& path) {
    int fd = OpenFile(path);
    try {
        JavaBytes out = ReadFd(fd, path);
        ::close(fd);
        return out;
    } catch (...) {
        ::close(fd);
        throw;
    }
}

// Leaves the descriptor open on return and on throw; ReadFile and InputStream close it themselves.
JavaBytes PublicFileProvider::ReadFd(int fd, const std::string& path) {
    JavaBytes out;
    char buffer[65536];
    while (true) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            // A signal interrupted the read before any data came; that is not an error, so try
            // again.
            if (errno == EINTR) continue;
            throw JavaException("java.io.IOException: " + path + " (" + std::strerror(errno) + ")");
        }
        if (n == 0) break;
        out.insert(out.end(), buffer, buffer + n);
        // Tested after each block, so memory use stays within one 64 KiB buffer's worth of data
        // above the limit.
        if (out.size() > Engine::Files::MAX_MEDIA_FILE_BYTES) throw JavaException("java.io.IOException: " + path + " is too large");
    }
    return out;
}

void PublicFileProvider::WriteFile(const std::string& path, const JavaBytes& bytes) {
    std::string error;
    if (!Engine::Files::WriteAtomic(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), &error))
        throw JavaException("java.io.IOException: " + path + " (" + error + ")");
}

int PublicFileProvider::DeleteFile(const std::string& path) {
    std::error_code ec;
    if (fs::is_symlink(fs::symlink_status(path, ec))) NotFound(path);
    bool removed = fs::remove(path, ec);
    if (ec) throw JavaException("java.io.IOException: " + path + " (" + ec.message() + ")");
    return removed ? 1 : 0;
}

}  // namespace Android::lumoapi
