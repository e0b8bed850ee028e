#pragma once
// Built-in resources, loaded by path without extension ("Config/GameSettings").
// Each asset type registers a loader: file loaders by extension (text, images,
// audio, ...) and code loaders that answer by path (templates built in code).
// Loaded assets are cached by (type, path); a scene change releases the ones
// no live object uses (a few recent ones stay). A missing resource answers null.
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

namespace Engine {

// Text resource (.json, .txt): the raw bytes and the same as text.
class TextAsset {
public:
    TextAsset(std::string name, std::string bytes) : _name(std::move(name)), _bytes(std::move(bytes)) {}
    const std::string& name() const { return _name; }
    const std::string& text() const { return _bytes; }
    const std::string& bytes() const { return _bytes; }

private:
    std::string _name;
    std::string _bytes;
};

class Resources {
public:
    using AnyLoader = std::function<std::shared_ptr<void>(const std::string&)>;

    // The assets folder. Default: "assets" beside the executable, else ./assets.
    static void SetRoot(const std::string& folder);
    static std::string Root();
    // "assets" beside the executable `argv0` when it exists ("" otherwise).
    static std::string FindRootBeside(const std::string& argv0);

    template <class T>
    static void RegisterLoader(std::vector<std::string> extensions, std::function<std::shared_ptr<T>(const std::string& fullPath)> loader) {
        RegisterAny(typeid(T), std::move(extensions),
                    [loader = std::move(loader)](const std::string& p) -> std::shared_ptr<void> { return loader(p); }, false);
    }
    // Consulted before files: answers an object for a resource path (e.g. a code template), or null.
    template <class T>
    static void RegisterCodeLoader(std::function<std::shared_ptr<T>(const std::string& resourcePath)> loader) {
        RegisterAny(typeid(T), {}, [loader = std::move(loader)](const std::string& p) -> std::shared_ptr<void> { return loader(p); },
                    true);
    }

    template <class T>
    static std::shared_ptr<T> Load(const std::string& path) {
        return std::static_pointer_cast<T>(LoadAny(typeid(T), path));
    }
    // Every resource of type T directly in `folder`, in name order.
    template <class T>
    static std::vector<std::shared_ptr<T>> LoadAll(const std::string& folder) {
        std::vector<std::shared_ptr<T>> out;
        for (auto& p : ListFolder(folder))
            if (auto a = Load<T>(p)) out.push_back(std::move(a));
        return out;
    }

    // A file (any registered extension) or a code resource exists at the path.
    static bool Exists(const std::string& path);
    // Full file path of the resource for one of the type's extensions, or "".
    template <class T>
    static std::string FindFile(const std::string& path) {
        return FindFileAny(typeid(T), path);
    }
    // Resource paths (without extension) of the files directly in `folder`, sorted.
    static std::vector<std::string> ListFolder(const std::string& folder);

    static void ClearCache();
    // Releases the file assets that nothing but the cache still holds,
    // keeping the keepRecent most recently used of them; answers how many
    // were released. Runs after every single-mode scene load.
    static constexpr size_t RECENT_CACHE_SIZE = 8;
    static size_t UnloadUnusedAssets(size_t keepRecent = RECENT_CACHE_SIZE);
    static size_t CachedCount();

private:
    static void RegisterAny(std::type_index type, std::vector<std::string> extensions, AnyLoader loader, bool code);
    static std::shared_ptr<void> LoadAny(std::type_index type, const std::string& path);
    static std::string FindFileAny(std::type_index type, const std::string& path);
};

}  // namespace Engine
