/*
 * Saves, loads and deletes pictures and text by name, with parallel calls for the private and the
 * shared folder; audio clips have only shared calls. A name is joined to _folderPath or
 * _sharedFolderPath, both empty until they are set, so paths built earlier point nowhere useful.
 * Textures are handed out as shared pointers, so a picture still held by a caller outlives its
 * cache entry. Each folder has its own texture and name caches, while existence checks sit in one
 * common map.
 */
#pragma once
// The one entry point through which the system keeps pictures and text on the
// device: the app's private folder, and the folder shared by the maker's apps
// (through AndroidFileManager on Android, a plain folder in the editor).
// Keeps the list of private pictures it saved, memoises existence checks,
// caches decoded textures and lets several callers wait on one shared load.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Routine.h"
#include "engine/util/RecordFields.h"

namespace Engine {
// Forward declarations are enough here because the header only holds raw and shared pointers to
// these types; code that looks inside a texture needs its full header.
class Texture2D;
class Sprite;
class AudioClip;
}  // namespace Engine

namespace LumoCore {

class FileManager : public Engine::Component {
public:
    static inline FileManager* instance = nullptr;
    static constexpr const char* PREFS_KEY = "LumoCore_FilesList";

    struct NameList {
        std::vector<std::string> list;
        LUMO_RECORD_FIELDS(list)
    };
    // Held through a shared pointer, so a waiter that keeps its own copy can still read isDone
    // after the entry has left the in-progress map.
    struct AsyncTextureRequest {
        bool isDone = false;
    };
    using Texture = std::shared_ptr<Engine::Texture2D>;

    bool IsReady() const { return _isReady; }
    void OnGameResume();
    const std::string& GetFolderPath() const { return _folderPath; }
    const std::string& GetSharedFolderPath() const { return _sharedFolderPath; }
    // Returns the live list, not a copy: adding or removing a name can invalidate iterators, so
    // copy it before a loop that saves or deletes pictures.
    const std::vector<std::string>& GetFilesList() const { return _nameList.list; }
    void StopAndDiscardAllAsyncOperations();
    static std::string SetPrivatePathIfNeeded(const std::string& path);

    // Private pictures.
    bool TextureExists(const std::string& textureName);
    // A bare nullptr as the second argument is ambiguous between the two overloads and does not
    // compile; a null must be typed.
    void SaveTexture(const std::string& textureName, const Engine::Texture2D* texture, bool allowOverwrite);
    void SaveTexture(const std::string& textureName, const std::vector<uint8_t>* textureBytes, bool allowOverwrite);
    bool DeleteTexture(const std::string& textureName, bool logErrorIfNotExist);
    bool TryLoadTexture(const std::string& textureName, Texture& texture);
    std::shared_ptr<Engine::Sprite> GetSprite(const std::string& textureName);
    std::string GetTexturePathFromName(const std::string& textureName);
    void SaveFileNamesToPrefs();

    // Shared pictures.
    bool SharedTextureExists(const std::string& textureName);
    void SaveSharedTexture(const std::string& textureName, const Engine::Texture2D* texture, bool allowOverwrite);
    void SaveSharedTexture(const std::string& textureName, const std::vector<uint8_t>* textureBytes, bool allowOverwrite);
    // The name is taken by value and the bytes as a shared pointer, so neither depends on the
    // caller's variables staying alive while the routine runs.
    Engine::Routine SaveSharedTextureAsync(std::string textureName, std::shared_ptr<const std::vector<uint8_t>> textureBytes);
    bool DeleteSharedTexture(const std::string& textureName, bool logErrorIfNotExist);
    bool TryLoadSharedTexture(const std::string& textureName, Texture& texture);
    void TryLoadSharedTextureAsync(const std::string& textureName, std::function<void(Texture)> assign);
    std::shared_ptr<Engine::Sprite> GetSharedSprite(const std::string& textureName);
    void RemoveSharedTextureFromMemory(const std::string& textureName);
    std::string GetSharedTexturePathFromName(const std::string& textureName);
    // Shared pictures held in memory (what the library's memory bound is measured on).
    bool IsSharedTextureInMemory(const std::string& textureName) const { return _cachedSharedTextures.count(textureName) > 0; }
    size_t SharedTexturesInMemory() const { return _cachedSharedTextures.size(); }
    // The sum is 64-bit because pixels add up quickly: a 2048 x 2048 picture has 4,194,304, and
    // 512 of them already exceed the largest 32-bit int.
    int64_t SharedTexturePixelsInMemory() const;

    // Text files.
    bool TryLoadTextFile(const std::string& fileName, std::string& content);
    bool SaveTextFile(const std::string& fileName, const std::string* content);
    bool DeleteTextFile(const std::string& fileName, bool logErrorIfNotExist);
    bool TryLoadSharedTextFile(const std::string& fileName, std::string& content);
    bool SaveSharedTextFile(const std::string& fileName, const std::string* content);
    bool DeleteSharedTextFile(const std::string& fileName, bool logErrorIfNotExist);
    // The extension is part of the name: folder "/data/app" and "notes.txt" give
    // "/data/app/notes.txt".
    std::string GetTextFilePath(const std::string& fileName) const { return _folderPath + "/" + fileName; }
    std::string GetSharedTextFilePath(const std::string& fileName) const { return _sharedFolderPath + "/" + fileName; }

    // Shared audio clips (not on Android).
    Engine::Routine TryLoadSharedAudioClip(std::string fileName, std::function<void(std::shared_ptr<Engine::AudioClip>)> assign);
    bool SaveSharedAudioClip(const std::string& fileName, const std::vector<uint8_t>* data);
    bool DeleteSharedAudioClip(const std::string& fileName, bool logErrorIfNotExist);
    // Appends the extension itself, so pass "intro"; "intro.mp3" would give "intro.mp3.mp3".
    std::string GetSharedAudioClipPath(const std::string& fileName) const { return _sharedFolderPath + "/" + fileName + ".mp3"; }

    bool FileExists(const std::string& path, bool isShared);
    void ClearCachedTextures();
    void OnLowMemory();

    void OnCreated() override;
    void OnStarted() override;
    void OnDestroyed() override;
    ENGINE_CLONEABLE(FileManager)

    static void ResetForTests() { instance = nullptr; }

private:
    void LoadFilesList();
    void AddToList(const std::string& name);
    void RemoveFromList(const std::string& name);
    // The private or shared path of a name from outside, or "" (logged with
    // `operation`) when it would leave its folder.
    std::string Confined(const std::string& folder, const std::string& relative, const std::string& operation);
    Engine::Routine SharedLoadRoutine(std::string textureName, std::function<void(Texture)> assign);
    bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes, const std::string& failedPrefix);

    bool _isReady = false;
    NameList _nameList;
    std::string _folderPath;
    std::string _sharedFolderPath;
    std::map<std::string, Texture> _cachedTextures;
    std::map<std::string, Texture> _cachedSharedTextures;
    std::map<std::string, std::string> _cachedTextureNames;
    std::map<std::string, std::string> _cachedSharedTextureNames;
    // A stored false differs from a missing entry, so look names up with find or count; operator[]
    // would insert false for a path not yet checked.
    std::map<std::string, bool> _cachedFileExistsCheck;
    std::map<std::string, std::shared_ptr<AsyncTextureRequest>> _sharedTexturesAsyncLoadingInProgress;
    Engine::EventToken _lowMemoryToken{};
    Engine::EventToken _sceneChangedToken{};
    bool _subscribed = false;
};

}  // namespace LumoCore
