#pragma once
// File helpers shared by every store. All functions are thread-safe.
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
// `error` (optional) receives the reason on failure.
bool WriteAtomic(const std::string& path, std::string_view data, std::string* error = nullptr, unsigned mode = 0644);
std::optional<std::string> ReadAll(const std::string& path, std::string* error = nullptr);
bool Exists(const std::string& path);
bool EnsureDirectory(const std::string& path, std::string* error = nullptr);
bool Remove(const std::string& path, std::string* error = nullptr);

}  // namespace Engine::Files
