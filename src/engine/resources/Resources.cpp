#include "engine/resources/Resources.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>
#include <unordered_map>

#include "engine/util/Files.h"
#include "engine/util/Log.h"

namespace Engine {

namespace fs = std::filesystem;

namespace {

struct FileLoader {
    std::vector<std::string> extensions;
    Resources::AnyLoader load;
};

struct State {
    std::recursive_mutex mutex;
    std::string root;
    bool rootSet = false;
    std::unordered_map<std::type_index, std::vector<FileLoader>> fileLoaders;
    std::unordered_map<std::type_index, std::vector<Resources::AnyLoader>> codeLoaders;
    std::map<std::pair<std::type_index, std::string>, std::shared_ptr<void>> cache;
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
    return (fs::current_path(ec) / "assets").string();
}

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
            candidate += ext;
            if (fs::is_regular_file(candidate, ec) && visit(loader, candidate.string())) return;
        }
}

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
    s.cache.clear();
}

std::string Resources::Root() {
    State& s = S();
    std::lock_guard lock(s.mutex);
    return RootLocked(s);
}

std::string Resources::FindRootBeside(const std::string& argv0) {
    std::error_code ec;
    fs::path beside = fs::absolute(argv0, ec).parent_path() / "assets";
    return fs::is_directory(beside, ec) ? beside.string() : "";
}

void Resources::RegisterAny(std::type_index type, std::vector<std::string> extensions, AnyLoader loader, bool code) {
    State& s = S();
    std::lock_guard lock(s.mutex);
    EnsureTextLoader(s);
    if (code)
        s.codeLoaders[type].push_back(std::move(loader));
    else
        s.fileLoaders[type].push_back({std::move(extensions), std::move(loader)});
}

std::shared_ptr<void> Resources::LoadAny(std::type_index type, const std::string& rawPath) {
    State& s = S();
    std::lock_guard lock(s.mutex);
    std::string path = NormalizePath(rawPath);
    if (path.empty() || !IsInsideRoot(path)) return nullptr;
    auto key = std::make_pair(type, path);
    if (auto c = s.cache.find(key); c != s.cache.end()) return c->second;
    if (auto it = s.codeLoaders.find(type); it != s.codeLoaders.end())
        for (auto& loader : it->second)
            if (auto obj = loader(path)) return s.cache[key] = obj;
    std::shared_ptr<void> obj;
    VisitFilesLocked(s, type, path, [&obj](auto& loader, const std::string& file) {
        // A reader that throws on a bad file answers null like one that refuses it.
        try {
            obj = loader.load(file);
        } catch (const std::exception& e) {
            Log::Error("Resources: cannot load " + file + ": " + e.what());
            obj = nullptr;
        }
        return obj != nullptr;
    });
    if (obj) s.cache[key] = obj;
    return obj;
}

std::string Resources::FindFileAny(std::type_index type, const std::string& rawPath) {
    State& s = S();
    std::lock_guard lock(s.mutex);
    std::string path = NormalizePath(rawPath);
    if (path.empty() || !IsInsideRoot(path)) return "";
    return FindFileLocked(s, type, path);
}

bool Resources::Exists(const std::string& rawPath) {
    State& s = S();
    std::lock_guard lock(s.mutex);
    std::string path = NormalizePath(rawPath);
    if (path.empty() || !IsInsideRoot(path)) return false;
    for (auto& [type, loaders] : s.codeLoaders)
        for (auto& loader : loaders)
            if (loader(path)) return true;
    EnsureTextLoader(s);
    for (auto& [type, loaders] : s.fileLoaders)
        if (!FindFileLocked(s, type, path).empty()) return true;
    return false;
}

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
