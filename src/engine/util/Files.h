#pragma once
// File helpers shared by every store. All functions are thread-safe.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace Engine::Files {

// One plain file name: not empty, not "." or "..", no '/' or '\\', no NUL, not absolute.
bool IsSafeFileName(std::string_view name);
// `name` joined to `folder` when IsSafeFileName(name); nullopt otherwise.
std::optional<std::string> SafeJoin(const std::string& folder, std::string_view name);

// Writes a temp file in the same folder, fsyncs it, renames it over `path` and
// fsyncs the folder: readers see the old or the new content, never a mix.
// `durable` false skips both fsyncs: still never torn, but a power cut may
// bring the old content back. `error` (optional) receives the reason on failure.
bool WriteAtomic(const std::string& path, std::string_view data, std::string* error = nullptr, unsigned mode = 0644,
                 bool durable = true);
// Size limits of the files the app reads, by kind. Anything larger is refused whole.
inline constexpr size_t MAX_PROFILE_BYTES = 1u << 20;       // device.json
inline constexpr size_t MAX_SCRIPT_BYTES = 4u << 20;        // --script input
inline constexpr size_t MAX_DATA_FILE_BYTES = 32u << 20;    // JSON/text resources, clips, skeletons, atlases
inline constexpr size_t MAX_MEDIA_FILE_BYTES = 256u << 20;  // pictures and sounds
// Reads a whole file, but only a regular file (never a FIFO, device or folder,
// also behind a link) of at most `maxBytes`; nullopt and `error` otherwise.
std::optional<std::string> ReadRegularFile(const std::string& path, size_t maxBytes, std::string* error = nullptr);
// ReadRegularFile with the data-file limit.
std::optional<std::string> ReadAll(const std::string& path, std::string* error = nullptr);
// Removes the temporaries that WriteAtomic left in `folder` when its process
// died before the rename (".NAME.tmpPID_N" of a process that no longer runs).
// Answers how many were removed.
int RemoveStaleTemporaries(const std::string& folder);
bool Exists(const std::string& path);
bool EnsureDirectory(const std::string& path, std::string* error = nullptr);
bool Remove(const std::string& path, std::string* error = nullptr);

// One version of a file, read without opening it: every replace by rename and
// every write gives another stamp, so a reader may keep what it parsed for as
// long as the stamp holds.
struct Stamp {
    unsigned long long device = 0, inode = 0, size = 0;
    long long modifiedNs = 0, changedNs = 0;
    bool operator==(const Stamp&) const = default;
};
enum class StampResult { Found, Missing, NotRegular, Failed };
// The stamp of the file at `path` itself (a link is not followed: NotRegular).
// Missing: nothing there, or a folder on the way is none.
StampResult StampOf(const std::string& path, Stamp& stamp, std::string* error = nullptr);

}  // namespace Engine::Files
