/*
 * Finds, loads and caches assets by type and by a path without extension, relative to one root
 * folder. LoadAny looks in the cache, then asks the code loaders, then tries files under the root
 * with each registered extension. Paths are normalised and checked before use, so different
 * spellings share one cache entry. All this state sits behind one mutex, and helpers whose names
 * end in Locked expect the caller to hold it.
 */
#include "engine/resources/Resources.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>
#include <unordered_map>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "engine/util/Files.h"
#include "engine/util/Log.h"

namespace Engine {

namespace fs = std::filesystem;

namespace {

struct FileLoader {
    std::vector<std::string> extensions;
    Resources::AnyLoader load;
};

// The mutex is recursive because loaders run while it is held, so a loader can load another
// resource on the same thread.
struct State {
    std::recursive_mutex mutex;
    std::string root;
    bool rootSet = false;
    std::unordered_map<std::type_index, std::vector<FileLoader>> fileLoaders;
    std::unordered_map<std::type_index, std::vector<Resources::AnyLoader>> codeLoaders;
    struct Entry {
        std::shared_ptr<void> object;
        uint64_t lastUse = 0;
        // Only UnloadUnusedAssets honours this flag; SetRoot and ClearCache drop these entries
        // too.
        bool code = false;  // built by a code loader: kept (callers may keep raw pointers)
    };
    // The type is part of the key, so one path can be cached as several types. Map iterators
    // survive the erasure of other entries, which UnloadUnusedAssets relies on.
    std::map<std::pair<std::type_index, std::string>, Entry> cache;
    // A counter, not a time: each cache hit or store takes the next number, so a larger lastUse
    // means more recent.
    uint64_t useClock = 0;
};

State& S() {
    static State s;
    return s;
}

std::string NormalizePath(std::string path) {
    std::replace(path.begin(), path.end(), '\\', '/');
    while (!path.empty() && path.front() == '/') path.erase(path.begin());
    while (!path.empty() && path.back() == '/') path.pop_back();
    return path;
}

// Resource paths come from code and configuration: refuse anything that climbs out of the root.
bool IsInsideRoot(const std::string& path) {
    // Whole components are compared, so "a..b" passes while "a/../b" is refused even though it
    // would stay inside.
    for (const auto& part : fs::path(path))
        if (part == "..") return false;
    return true;
}

std::string DefaultRoot() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        fs::path beside = exe.parent_path() / "assets";
        if (fs::is_directory(beside, ec)) return beside.string();
    }
    // The fallback under the working directory is returned without checking that it exists.
    return (fs::current_path(ec) / "assets").string();
}

// The default is worked out on first need, so an earlier SetRoot skips the search. The reference
// is into shared state, which is why Root() returns a copy made under the lock.
std::string& RootLocked(State& s) {
    if (!s.rootSet) {
        s.root = DefaultRoot();
        s.rootSet = true;
    }
    return s.root;
}

void EnsureTextLoader(State& s) {
    static bool done = false;
    if (done) return;
    done = true;
    s.fileLoaders[typeid(TextAsset)].push_back(
        {{".json", ".txt", ".bytes", ".csv", ".xml"}, [](const std::string& full) -> std::shared_ptr<void> {
             std::string error;
             auto bytes = Files::ReadAll(full, &error);
             if (!bytes) {
                 Log::Error("Resources: " + error);
                 return nullptr;
             }
             return std::make_shared<TextAsset>(fs::path(full).stem().string(), std::move(*bytes));
         }});
}

// Offers `visit(loader, file)` every existing file of `path` under a file loader's
// extensions, in registration order, until it answers true.
template <class Visit>
void VisitFilesLocked(State& s, std::type_index type, const std::string& path, Visit visit) {
    EnsureTextLoader(s);
    auto it = s.fileLoaders.find(type);
    if (it == s.fileLoaders.end()) return;
    fs::path base = fs::path(RootLocked(s)) / path;
    std::error_code ec;
    for (auto& loader : it->second)
        for (auto& ext : loader.extensions) {
            fs::path candidate = base;
            // Appends to the name instead of replacing an extension, so "level.1" becomes
            // "level.1.json".
            candidate += ext;
            if (fs::is_regular_file(candidate, ec) && visit(loader, candidate.string())) return;
        }
}

// Stops at the first file that exists without loading it. LoadAny may end up with a later one if
// that file's loader refuses it.
std::string FindFileLocked(State& s, std::type_index type, const std::string& path) {
    std::string found;
    VisitFilesLocked(s, type, path, [&found](auto&, const std::string& file) {
        found = file;
        return true;
    });
    return found;
}

}  // namespace

void Resources::SetRoot(const std::string& folder) {
    State& s = S();
    std::lock_guard lock(s.mutex);
    s.root = folder;
    s.rootSet = true;
    // Cached objects came from the old root. Those that callers still hold live on through their
    // own pointers.
    s.cache.clear();
}

std::string Resources::Root() {
    State& s = S();
    std::lock_guard lock(s.mutex);
    return RootLocked(s);
}

// Only answers where the folder would be, or an empty string; the root changes when the caller
// passes the result to SetRoot.
std::string Resources::FindRootBeside(const std::string& argv0) {
    std::error_code ec;
    fs::path beside = fs::absolute(argv0, ec).parent_path() / "assets";
    return fs::is_directory(beside, ec) ? beside.string() : "";
}

void Resources::RegisterAny(std::type_index type, std::vector<std::string> extensions, AnyLoader loader, bool code) {
    State& s = S();
    std::lock_guard lock(s.mutex);
    // Puts the built-in text loader first in its list, so its extensions are tried before those of
    // a later TextAsset loader.
    EnsureTextLoader(s);
    if (code)
        s.codeLoaders[type].push_back(std::move(loader));
    else
        s.fileLoaders[type].push_back({std::move(extensions), std::move(loader)});
}

// Code loaders get the normalised path and file loaders the full file name. A failure is not
// cached, so the next call tries again.
std::shared_ptr<void> Resources::LoadAny(std::type_index type, const std::string& rawPath) {
    State& s = S();
    std::lock_guard lock(s.mutex);
    std::string path = NormalizePath(rawPath);
    if (path.empty() || !IsInsideRoot(path)) return nullptr;
    auto key = std::make_pair(type, path);
    if (auto c = s.cache.find(key); c != s.cache.end()) {
        c->second.lastUse = ++s.useClock;
        return c->second.object;
    }
    if (auto it = s.codeLoaders.find(type); it != s.codeLoaders.end())
        for (auto& loader : it->second)
            if (auto obj = loader(path)) {
                s.cache[key] = {obj, ++s.useClock, true};
                return obj;
            }
    std::shared_ptr<void> obj;
    VisitFilesLocked(s, type, path, [&obj](auto& loader, const std::string& file) {
        // A reader that throws on a bad file answers null like one that refuses it.
        try {
            obj = loader.load(file);
        } catch (const std::exception& e) {
            Log::Error("Resources: cannot load " + file + ": " + e.what());
            obj = nullptr;
        }
        // False sends the visit on to the next extension or loader, so one unreadable file does
        // not hide a usable one.
        return obj != nullptr;
    });
    if (obj) s.cache[key] = {obj, ++s.useClock, false};
    return obj;
}

// Drops the least recently used file assets that only the cache holds: with 5 unused and
// keepRecent 2, the 3 oldest go. The list is made before anything is erased, so an asset held only
// by a dropped one waits for a later call.
size_t Resources::UnloadUnusedAssets(size_t keepRecent) {
    State& s = S();
    std::lock_guard lock(s.mutex);
    // Only the cache holds these: the most recently used stay for a scene that comes back.
    std::vector<std::pair<uint64_t, decltype(s.cache)::iterator>> unused;
    for (auto it = s.cache.begin(); it != s.cache.end(); ++it)
        if (!it->second.code && it->second.object.use_count() == 1) unused.push_back({it->second.lastUse, it});
    if (unused.size() <= keepRecent) return 0;
    std::sort(unused.begin(), unused.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (size_t i = keepRecent; i < unused.size(); ++i) s.cache.erase(unused[i].second);
#if defined(__GLIBC__)
    // Freed pixels and samples sit in the heap's free lists; hand whole free
    // pages back so the memory held follows what is in use.
    malloc_trim(0);
#endif
    return unused.size() - keepRecent;
}

size_t Resources::CachedCount() {
    State& s = S();
    std::lock_guard lock(s.mutex);
    return s.cache.size();
}

std::string Resources::FindFileAny(std::type_index type, const std::string& rawPath) {
    State& s = S();
    std::lock_guard lock(s.mutex);
    std::string path = NormalizePath(rawPath);
    if (path.empty() || !IsInsideRoot(path)) return "";
    return FindFileLocked(s, type, path);
}

// Asks about every registered type. A code loader can only answer by building the object, which is
// then discarded and not cached.
bool Resources::Exists(const std::string& rawPath) {
    State& s = S();
    std::lock_guard lock(s.mutex);
    std::string path = NormalizePath(rawPath);
    if (path.empty() || !IsInsideRoot(path)) return false;
    for (auto& [type, loaders] : s.codeLoaders)
        for (auto& loader : loaders)
            if (loader(path)) return true;
    // Must come before the loop: adding the text loader during the iteration could rehash the map
    // being walked.
    EnsureTextLoader(s);
    for (auto& [type, loaders] : s.fileLoaders)
        if (!FindFileLocked(s, type, path).empty()) return true;
    return false;
}

// Returns names that can be passed back to a load, sorted whatever order the disk gives.
// "icon.png" and "icon.json" yield a single "icon". Subfolders are not entered, an empty folder
// name lists the root, and a missing folder gives an empty list.
std::vector<std::string> Resources::ListFolder(const std::string& rawFolder) {
    State& s = S();
    std::lock_guard lock(s.mutex);
    std::string folder = NormalizePath(rawFolder);
    std::set<std::string> names;
    if (!IsInsideRoot(folder)) return {};
    std::error_code ec;
    fs::path dir = fs::path(RootLocked(s)) / folder;
    for (auto it = fs::directory_iterator(dir, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        std::string stem = it->path().stem().string();
        if (stem.empty() || stem[0] == '.') continue;
        names.insert(folder.empty() ? stem : folder + "/" + stem);
    }
    return {names.begin(), names.end()};
}

void Resources::ClearCache() {
    State& s = S();
    std::lock_guard lock(s.mutex);
    s.cache.clear();
}

}  // namespace Engine
