#include "engine/util/JsonRecord.h"
#include "core/FileManager.h"

#include <algorithm>
#include <filesystem>

#include "android/Device.h"
#include "core/AndroidFileManager.h"
#include "core/IOSLumoAPI.h"
#include "core/PersistentInstance.h"
#include "core/Utils.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Application.h"
#include "engine/core/Scene.h"
#include "engine/core/TestReset.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/resources/Resources.h"
#include "engine/util/Files.h"

namespace fs = std::filesystem;

namespace LumoCore {

namespace {
// The prefix has to end with an open bracket, as in "SaveTexture: Failed! path[", because the text
// added here closes it.
void Failed(const std::string& prefix, const std::string& path, const std::string& exception) {
    Utils::SystemLogError(prefix + path + "] Exception[" + exception + "]");
}

// A name from outside, relative to its folder: never absolute, never "..",
// NUL or a backslash, no empty or "." parts. "/" separates sub-folders.
bool IsConfinedName(const std::string& name) {
    // A NUL is refused because C file calls stop at it and would open a shorter name than the one
    // checked here.
    if (name.empty() || name.front() == '/' || name.find('\0') != std::string::npos || name.find('\\') != std::string::npos)
        return false;
    // Walks the parts between slashes: "a/b.txt" gives "a" and "b.txt" and passes, while "a//b"
    // gives an empty middle part and fails.
    size_t start = 0;
    // The <= matters for a trailing slash: "a/" has size 2 and start becomes 2, so one more round
    // sees the empty last part and refuses it. For "ab" start becomes 3 and the loop ends.
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string::npos) end = name.size();
        const std::string part = name.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") return false;
        start = end + 1;
    }
    return true;
}

// Logs whenever the bridge is missing, so callers need no message of their own and just test the
// pointer.
AndroidFileManager* Shared() {
    if (!AndroidFileManager::Instance) Utils::SystemLogError("FileManager: AndroidFileManager is missing!");
    return AndroidFileManager::Instance;
}

std::string FileNameWithoutExtension(const std::string& path) {
    // Takes back the ".png" that a picture path was built with. Just the last extension goes, so
    // "/x/cat.v2.png" gives "cat.v2".
    return fs::path(path).stem().string();
}
}  // namespace

// ---------------------------------------------------------------- lifecycle

void FileManager::OnCreated() {
    // A duplicate stops here with no folders and no subscriptions; _subscribed stays false, which
    // tells OnDestroyed there is nothing to remove.
    if (!KeepFirstInstance(instance, this)) return;
    // Trailing slashes are cut because names are joined on with "/" and the resulting paths serve
    // as cache keys. A path that is just "/" is kept.
    _folderPath = Android::Device::PersistentDataPath();
    while (_folderPath.size() > 1 && _folderPath.back() == '/') _folderPath.pop_back();
    // Both callbacks capture this, so their tokens are kept for OnDestroyed; a subscription left
    // behind would call into a destroyed object.
    _lowMemoryToken = Engine::Application::lowMemory.Add([this] { OnLowMemory(); });
    _sceneChangedToken = Engine::SceneManager::activeSceneChanged.Add([this](Engine::Scene, Engine::Scene) { ClearCachedTextures(); });
    _subscribed = true;
    if (Utils::IsEditor) {
        // In the editor the shared folder is a sibling of the private one: "/data/app" gives
        // "/data/SharedFiles".
        const auto cut = _folderPath.rfind('/');
        _sharedFolderPath = (cut == std::string::npos ? _folderPath : _folderPath.substr(0, cut)) + "/SharedFiles";
        Engine::Files::EnsureDirectory(_sharedFolderPath);
    } else if (Utils::IsIOS) {
        _sharedFolderPath = IOSLumoAPI::CleanAppGroupPath(IOSLumoAPI::GetAppGroupSharedFolder());
    }
}

void FileManager::OnStarted() {
    // A duplicate must not become ready, as it has no folder path to work with.
    if (instance != this) return;
    LoadFilesList();
    _isReady = true;
}

void FileManager::OnDestroyed() {
    if (_subscribed) {
        Engine::Application::lowMemory.Remove(_lowMemoryToken);
        Engine::SceneManager::activeSceneChanged.Remove(_sceneChangedToken);
        _subscribed = false;
    }
    // The pointer is cleared just by its holder, so a duplicate's end leaves the live store
    // reachable.
    if (instance == this) instance = nullptr;
}

// Other apps may have changed the shared folder in the meantime, so existence is asked anew.
// Decoded pictures stay cached.
void FileManager::OnGameResume() { _cachedFileExistsCheck.clear(); }

void FileManager::StopAndDiscardAllAsyncOperations() {
    StopAllRoutines();
    // A load cut off midway does not reach the lines that set isDone and erase its record. If the
    // record stayed, later requests for that name would join a load that cannot finish.
    _sharedTexturesAsyncLoadingInProgress.clear();
    // The bridge's pending transfers go too, so a later request starts afresh.
    if (Utils::IsAndroid && AndroidFileManager::Instance) AndroidFileManager::Instance->DiscardAllAsyncOperations();
}

// On an iOS device "/var/x" becomes "/private/var/x" and a relative "x" becomes "/private/x";
// elsewhere the path comes back unchanged. On iOS /var is a link to /private/var, so both
// spellings lead to the same file. Cache keys and log lines keep the spelling without the prefix.
std::string FileManager::SetPrivatePathIfNeeded(const std::string& path) {
    if (!Utils::IsIOS || Utils::IsEditor) return path;
    return (path.rfind('/', 0) == 0 ? "/private" : "/private/") + path;
}

// Drops the store's own references; a picture still held elsewhere lives on there. The next load
// of the name reads and decodes the file again, so a new object comes back.
void FileManager::ClearCachedTextures() {
    _cachedTextures.clear();
    _cachedSharedTextures.clear();
}

void FileManager::OnLowMemory() {
    Utils::SystemLog("OnLowMemory");
    // On Android the event does no more than write the log line; the cached pictures stay.
    if (Utils::IsAndroid) return;
    ClearCachedTextures();
    Engine::Resources::ClearCache();
}

// ---------------------------------------------------------------- name list

void FileManager::LoadFilesList() {
    // Reset first, so an empty or broken prefs value leaves an empty list instead of the previous
    // one. Files missing from the list are not lost: TextureExists adds their names back as they
    // are asked for.
    _nameList = {};
    const std::string text = Engine::Prefs::GetString(PREFS_KEY, "");
    if (text.empty()) return;
    std::string error;
    // Parsed into a local, so a failure halfway cannot leave a partly filled list in use.
    NameList parsed;
    if (!Engine::Json::TryParse(text, parsed, &error)) {
        Utils::SystemLogError(std::string("LoadFilesList: Failed! PREFS_KEY[") + PREFS_KEY + "] Exception[" + error + "]");
        return;
    }
    _nameList = std::move(parsed);
}

void FileManager::SaveFileNamesToPrefs() { Engine::Prefs::SetString(PREFS_KEY, Engine::Json::Serialize(_nameList)); }

// Keeps a name in the list once. The prefs are written even when the name was already there.
void FileManager::AddToList(const std::string& name) {
    if (std::find(_nameList.list.begin(), _nameList.list.end(), name) == _nameList.list.end()) _nameList.list.push_back(name);
    SaveFileNamesToPrefs();
}

// An absent name is no error: std::erase removes nothing, and the list is written again as it was.
void FileManager::RemoveFromList(const std::string& name) {
    std::erase(_nameList.list, name);
    SaveFileNamesToPrefs();
}

// Answers an empty string for a refused name after logging it, so callers must test path.empty()
// before they touch the disk.
std::string FileManager::Confined(const std::string& folder, const std::string& relative, const std::string& operation) {
    if (IsConfinedName(relative)) return folder + "/" + relative;
    Failed(operation + ": Failed! path[", folder + "/" + relative, "the name leaves its folder");
    return "";
}

bool FileManager::WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes, const std::string& failedPrefix) {
    std::string error;
    // The string_view borrows the vector's bytes for this call, which spares a copy. The prefix
    // for iOS goes to the write, while a failure is logged with the path the caller knows.
    if (Engine::Files::WriteAtomic(SetPrivatePathIfNeeded(path), std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                                   &error))
        return true;
    Failed(failedPrefix, path, error);
    return false;
}

// ---------------------------------------------------------------- existence

bool FileManager::FileExists(const std::string& path, bool isShared) {
    if (path.empty()) {
        Utils::SystemLogError("path is null or empty!");
        return false;
    }
    // Misses are cached as well as hits. Code that creates or deletes a file must therefore erase
    // the entry for its path, or the old answer holds until the next resume.
    if (auto it = _cachedFileExistsCheck.find(path); it != _cachedFileExistsCheck.end()) return it->second;
    bool exists = false;
    // Shared files on Android are not reached by path: the bridge is asked for a picture by its
    // bare name, taken back out of the path. Such a path must therefore come from
    // GetSharedTexturePathFromName.
    if (isShared && Utils::IsAndroid && !Utils::IsEditor) {
        exists = Shared() && Shared()->TextureExists(FileNameWithoutExtension(path));
    } else {
        std::error_code ec;
        // This overload reports through ec instead of throwing. A file that is not there is a
        // plain false without an error, so ec is set by failures such as denied access, which then
        // count as absent and are cached like that.
        exists = fs::exists(path, ec);
        if (ec) {
            Failed("FileExists: Failed! path[", path, ec.message());
            exists = false;
        }
    }
    _cachedFileExistsCheck[path] = exists;
    return exists;
}

// Compares the name list with the disk, and the disk wins: an unlisted file is added to the list,
// and a listed name without a file is removed. This query can therefore write to the prefs.
bool FileManager::TextureExists(const std::string& textureName) {
    if (textureName.empty()) {
        Utils::SystemLogError("textureName is null or empty!");
        return false;
    }
    const bool listed = std::find(_nameList.list.begin(), _nameList.list.end(), textureName) != _nameList.list.end();
    const std::string path = GetTexturePathFromName(textureName);
    // A refused name has an empty path and counts as absent; testing for that first keeps it out
    // of FileExists, which would log a second error.
    const bool present = !path.empty() && FileExists(path, false);
    if (!listed && !present) return false;
    if (present && !listed) {
        Utils::SystemLogError("Name " + textureName + " is NOT in the list but actually exists!");
        AddToList(textureName);
        return true;
    }
    if (listed && !present) {
        Utils::SystemLogError("Name " + textureName + " is in the list but not actually exists!");
        RemoveFromList(textureName);
        return false;
    }
    return true;
}

std::string FileManager::GetTexturePathFromName(const std::string& textureName) {
    if (textureName.empty()) {
        Utils::SystemLogError("textureName is null or empty!");
        return "";
    }
    // Names get into this map after passing the check below, so a hit needs no second check. A
    // refused name is not stored and is checked and logged again next time.
    if (auto it = _cachedTextureNames.find(textureName); it != _cachedTextureNames.end()) return it->second;
    if (!Engine::Files::IsSafeFileName(textureName + ".png")) {
        Failed("GetTexturePathFromName: Failed! path[", _folderPath + "/" + textureName + ".png", "the name leaves its folder");
        return "";
    }
    return _cachedTextureNames[textureName] = _folderPath + "/" + textureName + ".png";
}

// On Android outside the editor OnCreated sets no shared folder, so "cat" gives "/cat.png". No
// file is opened under that path there: it serves as the key of the existence cache and as the
// carrier of the name for the bridge.
std::string FileManager::GetSharedTexturePathFromName(const std::string& textureName) {
    if (textureName.empty()) {
        Utils::SystemLogError("textureName is null or empty!");
        return "";
    }
    if (auto it = _cachedSharedTextureNames.find(textureName); it != _cachedSharedTextureNames.end()) return it->second;
    if (!Engine::Files::IsSafeFileName(textureName + ".png")) {
        Failed("GetSharedTexturePathFromName: Failed! path[", _sharedFolderPath + "/" + textureName + ".png", "the name leaves its folder");
        return "";
    }
    return _cachedSharedTextureNames[textureName] = _sharedFolderPath + "/" + textureName + ".png";
}

// ---------------------------------------------------------------- private pictures

void FileManager::SaveTexture(const std::string& textureName, const Engine::Texture2D* texture, bool allowOverwrite) {
    if (!texture) {
        Utils::SystemLogError("texture is null! textureName[" + textureName + "]");
        return;
    }
    const std::vector<uint8_t> png = texture->EncodeToPNG();
    // The byte overload does the existence check, the write and the cache upkeep; png is a local
    // that lives until it returns.
    SaveTexture(textureName, &png, allowOverwrite);
}

void FileManager::SaveTexture(const std::string& textureName, const std::vector<uint8_t>* textureBytes, bool allowOverwrite) {
    if (!textureBytes) {
        Utils::SystemLogError("textureBytes is null! textureName[" + textureName + "]");
        return;
    }
    // With allowOverwrite set, the short circuit skips the existence check and an existing file is
    // replaced.
    if (!allowOverwrite && TextureExists(textureName)) {
        Utils::SystemLogError("Texture " + textureName + " already exists!");
        return;
    }
    const std::string path = GetTexturePathFromName(textureName);
    if (path.empty()) return;
    // The write comes before the upkeep, so a failed write drops no cached picture and lists no
    // new name.
    if (!WriteBytes(path, *textureBytes, "SaveTexture: Failed! path[")) return;
    // The check above has just cached a miss for this path when overwriting is not allowed. Left
    // in place, it would make TextureExists report the new file as gone and take its name off the
    // list again.
    _cachedFileExistsCheck.erase(path);
    _cachedTextures.erase(textureName);  // the old picture is no longer the file's
    AddToList(textureName);
}

bool FileManager::DeleteTexture(const std::string& textureName, bool logErrorIfNotExist) {
    // A listed name whose file is gone answers false here, but TextureExists has by then removed
    // it from the list.
    if (!TextureExists(textureName)) {
        if (logErrorIfNotExist) Utils::SystemLogError("Texture " + textureName + " doesn't exists!");
        return false;
    }
    const std::string path = GetTexturePathFromName(textureName);
    std::string error;
    // When the removal fails, the list and the caches stay as they were, because the picture still
    // counts as stored.
    if (!Engine::Files::Remove(SetPrivatePathIfNeeded(path), &error)) {
        Failed("DeleteTexture: Failed! path[", path, error);
        return false;
    }
    _cachedFileExistsCheck.erase(path);
    _cachedTextures.erase(textureName);
    RemoveFromList(textureName);
    return true;
}

bool FileManager::TryLoadTexture(const std::string& textureName, Texture& texture) {
    // Cleared before the checks, so each failure leaves the caller with null and not with an
    // earlier picture.
    texture = nullptr;
    if (textureName.empty()) {
        Utils::SystemLogError("textureName is null or empty");
        return false;
    }
    // A hit is not compared with the disk, which is why saving and deleting have to erase this
    // entry.
    if (auto it = _cachedTextures.find(textureName); it != _cachedTextures.end()) {
        texture = it->second;
        return true;
    }
    if (!TextureExists(textureName)) return false;
    const std::string path = GetTexturePathFromName(textureName);
    std::string error;
    auto bytes = Engine::Files::ReadRegularFile(path, Engine::Files::MAX_MEDIA_FILE_BYTES, &error);
    if (!bytes) {
        Failed("TryLoadTexture: Failed! path[", path, error);
        // Here and in the two failures below, the name leaves the list while the file itself stays
        // on disk.
        RemoveFromList(textureName);
        return false;
    }
    if (bytes->empty()) {
        Utils::SystemLog("byteArray is null for textureName[" + textureName + "] in path[" + path + "]");
        RemoveFromList(textureName);
        return false;
    }
    auto decoded = Engine::Texture2D::LoadImage(std::vector<uint8_t>(bytes->begin(), bytes->end()));
    if (!decoded) {
        Utils::SystemLog("Failed to load image for textureName[" + textureName + "] in path[" + path + "]");
        RemoveFromList(textureName);
        return false;
    }
    decoded->name = textureName;
    _cachedTextures[textureName] = decoded;
    texture = decoded;
    return true;
}

// Calls for the same name share one cached picture for as long as the cache holds it. Null is the
// answer when the picture cannot be loaded.
std::shared_ptr<Engine::Sprite> FileManager::GetSprite(const std::string& textureName) {
    Texture texture;
    if (!TryLoadTexture(textureName, texture)) {
        Utils::SystemLogError("No texture found with name " + textureName);
        return nullptr;
    }
    return Utils::CreateSprite(texture, SpriteMeshType::FullRect);
}

// ---------------------------------------------------------------- shared pictures

bool FileManager::SharedTextureExists(const std::string& textureName) {
    if (textureName.empty()) {
        Utils::SystemLogError("textureName is null or empty!");
        return false;
    }
    const std::string path = GetSharedTexturePathFromName(textureName);
    // There is no name list for shared pictures, since other apps can write to that folder too;
    // the file alone decides. An empty path from a refused name counts as absent.
    return !path.empty() && FileExists(path, true);
}

void FileManager::SaveSharedTexture(const std::string& textureName, const Engine::Texture2D* texture, bool allowOverwrite) {
    if (!texture) {
        Utils::SystemLogError("SaveSharedTexture: texture is null! textureName[" + textureName + "]");
        return;
    }
    const std::vector<uint8_t> png = texture->EncodeToPNG();
    SaveSharedTexture(textureName, &png, allowOverwrite);
}

void FileManager::SaveSharedTexture(const std::string& textureName, const std::vector<uint8_t>* textureBytes, bool allowOverwrite) {
    if (!textureBytes) {
        Utils::SystemLogError("SaveSharedTexture: textureBytes is null! textureName[" + textureName + "]");
        return;
    }
    // As with private pictures, this check may leave a cached miss for the path, which the erase
    // at the end removes.
    if (!allowOverwrite && SharedTextureExists(textureName)) {
        Utils::SystemLogError("SaveSharedTexture: Texture " + textureName + " already exists!");
        return;
    }
    const std::string path = GetSharedTexturePathFromName(textureName);
    if (path.empty()) return;
    if (Utils::IsAndroid && !Utils::IsEditor) {
        // No result is taken from the bridge here. The cache entries are dropped whatever came of
        // the save, so the next SharedTextureExists asks the bridge again.
        if (Shared()) Shared()->SaveTextureBytes(textureName, *textureBytes);
    } else if (!WriteBytes(path, *textureBytes, "SaveSharedTexture: Failed! path[")) {
        return;
    }
    _cachedFileExistsCheck.erase(path);
    _cachedSharedTextures.erase(textureName);
}

// The name and the shared pointer are taken by value and live in the coroutine's frame. The caller
// may let go of its own while the routine is suspended in the bridge, and the bytes stay valid.
Engine::Routine FileManager::SaveSharedTextureAsync(std::string textureName, std::shared_ptr<const std::vector<uint8_t>> textureBytes) {
    if (!textureBytes) {
        Utils::SystemLogError("textureBytes is null! textureName[" + textureName + "]");
        co_return;
    }
    // There is no overwrite option: an existing picture is kept. For a new name this check caches
    // a miss, which both branches below have to clear.
    if (SharedTextureExists(textureName)) {
        Utils::SystemLogError("Texture " + textureName + " already exists!");
        co_return;
    }
    const std::string path = GetSharedTexturePathFromName(textureName);
    if (path.empty()) co_return;
    if (Utils::IsAndroid && !Utils::IsEditor) {
        if (AndroidFileManager* shared = Shared()) co_await shared->SaveTextureBytesAsync(textureName, *textureBytes);
        // DownloadOrLoadTexture asks SharedTextureExists right after this routine. A miss left
        // over from the check above would turn a good save into a reported failure.
        _cachedFileExistsCheck.erase(path);
    } else if (WriteBytes(path, *textureBytes, "SaveSharedTexture: Failed! path[")) {
        _cachedFileExistsCheck.erase(path);
    }
    _cachedSharedTextures.erase(textureName);
}

bool FileManager::DeleteSharedTexture(const std::string& textureName, bool logErrorIfNotExist) {
    if (!SharedTextureExists(textureName)) {
        if (logErrorIfNotExist) Utils::SystemLogError("Texture " + textureName + " doesn't exists!");
        return false;
    }
    const std::string path = GetSharedTexturePathFromName(textureName);
    if (Utils::IsAndroid && !Utils::IsEditor) {
        // The bridge's DeleteFile takes the file name with its extension, whereas its picture
        // calls take the bare name.
        if (!Shared() || !Shared()->DeleteFile(textureName + ".png", logErrorIfNotExist)) return false;
    } else {
        std::string error;
        if (!Engine::Files::Remove(SetPrivatePathIfNeeded(path), &error)) {
            Failed("DeleteSharedTexture: Failed! path[", path, error);
            return false;
        }
    }
    _cachedFileExistsCheck.erase(path);
    _cachedSharedTextures.erase(textureName);
    return true;
}

bool FileManager::TryLoadSharedTexture(const std::string& textureName, Texture& texture) {
    texture = nullptr;
    if (textureName.empty()) {
        Utils::SystemLogError("textureName is null or empty");
        return false;
    }
    // On Android an empty shared folder path is normal because the bridge does the work, so the
    // folder is tested just for the other platforms.
    const bool android = Utils::IsAndroid && !Utils::IsEditor;
    if (!android && _sharedFolderPath.empty()) {
        Utils::SystemLogError("sharedFolderPath is null or empty");
        return false;
    }
    if (auto it = _cachedSharedTextures.find(textureName); it != _cachedSharedTextures.end()) {
        texture = it->second;
        return true;
    }
    // A missing picture answers false with no log line; the failures below are logged.
    if (!SharedTextureExists(textureName)) return false;
    Texture loaded;
    if (android) {
        // The bridge hands over a decoded picture, so the reading and decoding steps belong to the
        // other branch.
        loaded = Shared() ? Shared()->GetTexture2D(textureName) : nullptr;
        if (!loaded) {
            Utils::SystemLogError("texture is null");
            return false;
        }
    } else {
        const std::string path = GetSharedTexturePathFromName(textureName);
        std::string error;
        auto bytes = Engine::Files::ReadRegularFile(path, Engine::Files::MAX_MEDIA_FILE_BYTES, &error);
        if (!bytes) {
            Failed("TryLoadSharedTexture: Failed! path[", path, error);
            return false;
        }
        if (bytes->empty()) {
            Utils::SystemLog("byteArray is null for textureName[" + textureName + "] in path[" + path + "]");
            return false;
        }
        loaded = Engine::Texture2D::LoadImage(std::vector<uint8_t>(bytes->begin(), bytes->end()));
        if (!loaded) {
            Utils::SystemLog("Failed to load image for textureName[" + textureName + "] in path[" + path + "]");
            return false;
        }
    }
    // The prefix tells how a picture was loaded: "SharedTexture_cat" comes from here,
    // "SharedTexture_Async_cat" from the routine below. The cache key stays the plain name, so
    // both ways share one entry.
    loaded->name = "SharedTexture_" + textureName;
    _cachedSharedTextures[textureName] = loaded;
    texture = loaded;
    return true;
}

// Returns without a result; the picture, or null on failure, arrives through assign. The routine
// runs on this component, so StopAndDiscardAllAsyncOperations ends it as well.
void FileManager::TryLoadSharedTextureAsync(const std::string& textureName, std::function<void(Texture)> assign) {
    StartRoutine(SharedLoadRoutine(textureName, std::move(assign)));
}

// Takes one of three ways: answers from the cache, waits for a running load of the same name, or
// loads the picture itself. The progress map ties them together and keeps two loads of one name
// from running side by side.
Engine::Routine FileManager::SharedLoadRoutine(std::string textureName, std::function<void(Texture)> assign) {
    // Borrows assign from the coroutine's frame, so it may be used inside this routine but not
    // handed to anything that could outlive it. The handler below keeps its own copy for that
    // reason.
    auto answer = [&assign](Texture t) {
        if (assign) assign(std::move(t));
    };
    const bool android = Utils::IsAndroid && !Utils::IsEditor;
    if (textureName.empty()) {
        Utils::SystemLogError("textureName is null or empty");
        answer(nullptr);
        co_return;
    }
    if (!android && _sharedFolderPath.empty()) {
        Utils::SystemLogError("sharedFolderPath is null or empty");
        answer(nullptr);
        co_return;
    }
    if (auto it = _cachedSharedTextures.find(textureName); it != _cachedSharedTextures.end()) {
        answer(it->second);
        co_return;
    }
    // A second request for a name already being loaded joins the first instead of reading the file
    // again.
    if (auto it = _sharedTexturesAsyncLoadingInProgress.find(textureName); it != _sharedTexturesAsyncLoadingInProgress.end()) {
        std::shared_ptr<AsyncTextureRequest> pending = it->second;
        // The awaited condition holds a plain pointer: the local keeps the record alive.
        {
            auto* r = pending.get();
            Engine::Wait::Until wait([r] { return r->isDone; });
            co_await wait;
        }
        // The running load leaves its picture in the cache before it sets isDone. A failed load
        // leaves nothing there, so those who waited get null too, as they do if the cache was
        // cleared before they woke.
        auto cached = _cachedSharedTextures.find(textureName);
        answer(cached == _cachedSharedTextures.end() ? nullptr : cached->second);
        co_return;
    }
    if (!SharedTextureExists(textureName)) {
        answer(nullptr);
        co_return;
    }
    auto request = std::make_shared<AsyncTextureRequest>();
    // Entered before the first suspension, so a request that arrives while this one waits can find
    // it.
    _sharedTexturesAsyncLoadingInProgress[textureName] = request;
    auto got = std::make_shared<bool>(false);
    // The bridge may hold this handler while the routine is suspended, so it owns copies of what
    // it needs. The store is held through a Ref and tested before use, and got is shared because
    // the handler sets it and the routine reads it afterwards.
    auto handler = [self = Engine::Ref<FileManager>(this), textureName, assign, got](Texture texture) {
        if (!texture) return;  // a failed load caches nothing
        texture->name = "SharedTexture_Async_" + textureName;
        if (FileManager* store = self.Get()) store->_cachedSharedTextures[textureName] = texture;
        *got = true;
        if (assign) assign(texture);
    };
    if (android) {
        // Without the bridge no load takes place, got stays false, and the null answer below
        // covers that case.
        if (AndroidFileManager* shared = Shared()) co_await shared->GetTexture2DAsync(textureName, handler);
    } else {
        // The file itself, read directly: no address to build from its name.
        const std::string path = GetSharedTexturePathFromName(textureName);
        std::string error;
        if (auto bytes = Engine::Files::ReadRegularFile(path, Engine::Files::MAX_MEDIA_FILE_BYTES, &error)) {
            // An empty or undecodable file gives no picture; the handler is skipped and the caller
            // gets null.
            Texture texture = bytes->empty() ? nullptr : Engine::Texture2D::LoadImage(std::vector<uint8_t>(bytes->begin(), bytes->end()));
            if (texture) handler(texture);
        } else {
            Failed("TryLoadSharedTextureAsync: Failed! path[", path, error);
        }
    }
    // The handler has already passed on a picture it received, so null is sent just when there was
    // none and the caller is not answered twice.
    if (!*got) answer(nullptr);
    // Set after the handler has filled the cache, because the waiting requests look there as soon
    // as they wake.
    request->isDone = true;
    // The record is compared by pointer: after a discard the map may hold a newer request under
    // the same name, and erasing that one would let a further load start beside it.
    if (auto it = _sharedTexturesAsyncLoadingInProgress.find(textureName); it != _sharedTexturesAsyncLoadingInProgress.end() && it->second == request)
        _sharedTexturesAsyncLoadingInProgress.erase(it);
}

std::shared_ptr<Engine::Sprite> FileManager::GetSharedSprite(const std::string& textureName) {
    Texture texture;
    if (!TryLoadSharedTexture(textureName, texture)) {
        Utils::SystemLogError("No shared texture found with name " + textureName);
        return nullptr;
    }
    return Utils::CreateSprite(texture, SpriteMeshType::FullRect);
}

// Counts pixels, not bytes, and leaves private pictures out. The width is widened before the
// multiplication, so the product is 64-bit: two pictures of 1024 x 512 give 1048576.
int64_t FileManager::SharedTexturePixelsInMemory() const {
    int64_t pixels = 0;
    for (const auto& [name, texture] : _cachedSharedTextures)
        if (texture) pixels += static_cast<int64_t>(texture->width()) * texture->height();
    return pixels;
}

// Affects memory alone; the shared file stays, and the next load reads it again. A name that is
// not cached is logged as an error.
void FileManager::RemoveSharedTextureFromMemory(const std::string& textureName) {
    if (textureName.empty()) {
        Utils::SystemLogError("textureName is null or empty!");
        return;
    }
    auto it = _cachedSharedTextures.find(textureName);
    if (it == _cachedSharedTextures.end()) {
        Utils::SystemLogError("No shared texture found in chache for textureName[" + textureName + "]");
        return;
    }
    _cachedSharedTextures.erase(it);  // the last reference held here goes with it
}

// ---------------------------------------------------------------- text files

bool FileManager::TryLoadTextFile(const std::string& fileName, std::string& content) {
    if (fileName.empty()) {
        Utils::SystemLogError("TryLoadTextFile: fileName is null or empty");
        return false;
    }
    const std::string path = Confined(_folderPath, fileName, "TryLoadTextFile");
    // A file that is not there is an ordinary false without a log line, while a refused name or a
    // failed read is logged. Text files bypass the existence cache, so a file just written is
    // found at once.
    if (path.empty() || !Engine::Files::Exists(path)) return false;
    std::string error;
    auto text = Engine::Files::ReadAll(path, &error);
    if (!text) {
        Failed("TryLoadTextFile: Failed! path[", path, error);
        return false;
    }
    // content is assigned on success alone, so a caller can fill in a default beforehand and keep
    // it when this answers false.
    content = std::move(*text);
    return true;
}

bool FileManager::SaveTextFile(const std::string& fileName, const std::string* content) {
    // The pointer lets null be told from empty text: null is refused, an empty string goes on to
    // the write.
    if (!content) {
        Utils::SystemLogError("SaveTextFile: content is null! fileName[" + fileName + "]");
        return false;
    }
    const std::string path = Confined(_folderPath, fileName, "SaveTextFile");
    if (path.empty()) return false;
    std::string error;
    // Unlike the pictures there is no overwrite flag: an existing file of this name is replaced.
    if (Engine::Files::WriteAtomic(SetPrivatePathIfNeeded(path), *content, &error)) return true;
    Failed("SaveTextFile: Failed! path[", path, error);
    return false;
}

bool FileManager::DeleteTextFile(const std::string& fileName, bool logErrorIfNotExist) {
    const std::string path = Confined(_folderPath, fileName, "DeleteTextFile");
    if (path.empty()) return false;
    // Tested first, so a missing file can be passed over in silence when logErrorIfNotExist is
    // false; a failed removal is logged in either case.
    if (!Engine::Files::Exists(path)) {
        if (logErrorIfNotExist) Utils::SystemLogError("DeleteTextFile: fileName " + fileName + " doesn't exists!");
        return false;
    }
    std::string error;
    if (Engine::Files::Remove(path, &error)) return true;
    Failed("DeleteTextFile: Failed! path[", path, error);
    return false;
}

bool FileManager::TryLoadSharedTextFile(const std::string& fileName, std::string& content) {
    if (fileName.empty()) {
        Utils::SystemLogError("TryLoadSharedTextFile: fileName is null or empty");
        return false;
    }
    if (Utils::IsAndroid && !Utils::IsEditor) {
        AndroidFileManager* shared = Shared();
        // Asked before reading, so a file that does not exist gives a quiet false and the log line
        // below is kept for one that yields no text.
        if (!shared || !shared->TextFileExists(fileName)) return false;
        auto text = shared->GetText(fileName);
        if (!text) {
            Utils::SystemLog("content is null for fileName[" + fileName + "]");
            return false;
        }
        content = std::move(*text);
        return true;
    }
    // Empty on iOS when no app group folder was found; this test keeps the name from being joined
    // to an empty folder, which would point at the root.
    if (_sharedFolderPath.empty()) {
        Utils::SystemLogError("sharedFolderPath is null or empty");
        return false;
    }
    const std::string path = Confined(_sharedFolderPath, fileName, "TryLoadSharedTextFile");
    if (path.empty() || !Engine::Files::Exists(path)) return false;
    std::string error;
    auto text = Engine::Files::ReadAll(path, &error);
    if (!text) {
        Failed("TryLoadSharedTextFile: Failed! path[", path, error);
        return false;
    }
    content = std::move(*text);
    return true;
}

bool FileManager::SaveSharedTextFile(const std::string& fileName, const std::string* content) {
    if (!content) {
        Utils::SystemLogError("SaveSharedTextFile: content is null! fileName[" + fileName + "]");
        return false;
    }
    // Stands before the folder test because _sharedFolderPath is not set on Android. A missing
    // bridge is logged by Shared and answers false.
    if (Utils::IsAndroid && !Utils::IsEditor) return Shared() && Shared()->SaveFileText(fileName, *content);
    if (_sharedFolderPath.empty()) {
        Utils::SystemLogError("sharedFolderPath is null or empty");
        return false;
    }
    const std::string path = Confined(_sharedFolderPath, fileName, "SaveSharedTextFile");
    if (path.empty()) return false;
    std::string error;
    if (Engine::Files::WriteAtomic(SetPrivatePathIfNeeded(path), *content, &error)) return true;
    Failed("SaveSharedTextFile: Failed! path[", path, error);
    return false;
}

bool FileManager::DeleteSharedTextFile(const std::string& fileName, bool logErrorIfNotExist) {
    // The name goes to the bridge as given, without an added extension, and the bridge gets the
    // logging choice as well.
    if (Utils::IsAndroid && !Utils::IsEditor) return Shared() && Shared()->DeleteFile(fileName, logErrorIfNotExist);
    const std::string path = Confined(_sharedFolderPath, fileName, "DeleteSharedTextFile");
    if (path.empty()) return false;
    if (!Engine::Files::Exists(path)) {
        if (logErrorIfNotExist) Utils::SystemLogError("DeleteSharedTextFile: fileName " + fileName + " doesn't exists!");
        return false;
    }
    std::string error;
    if (Engine::Files::Remove(path, &error)) return true;
    Failed("DeleteSharedTextFile: Failed! path[", path, error);
    return false;
}

// ---------------------------------------------------------------- shared audio clips

Engine::Routine FileManager::TryLoadSharedAudioClip(std::string fileName, std::function<void(std::shared_ptr<Engine::AudioClip>)> assign) {
    // Each way out of this routine answers once, with null for a failure, so a caller can wait for
    // assign without a separate error call. There is no co_await here, so the file is read and
    // decoded in one go.
    auto answer = [&assign](std::shared_ptr<Engine::AudioClip> clip) {
        if (assign) assign(std::move(clip));
    };
    if (fileName.empty()) {
        Utils::SystemLogError("fileName is null or empty");
        answer(nullptr);
        co_return;
    }
    if (Utils::IsAndroid && !Utils::IsEditor) {
        Utils::SystemLogError("TryLoadSharedAudioClip: ANDROID NOT SUPPORTED!");
        answer(nullptr);
        co_return;
    }
    if (_sharedFolderPath.empty()) {
        Utils::SystemLogError("sharedFolderPath is null or empty");
        answer(nullptr);
        co_return;
    }
    // The extension is added before the name is checked, so "a/b" leads to "a/b.mp3" in the
    // sub-folder "a".
    const std::string path = Confined(_sharedFolderPath, fileName + ".mp3", "TryLoadSharedAudioClip");
    if (path.empty() || !Engine::Files::Exists(path)) {
        answer(nullptr);
        co_return;
    }
    // Clips are not cached: each call loads the file again. A clip that does not load is logged
    // and passed on as null.
    auto clip = Engine::AudioClip::LoadFile(path);
    if (!clip) Utils::SystemLog("content is null for fileName[" + fileName + "] in path[" + path + "]");
    answer(clip);
}

bool FileManager::SaveSharedAudioClip(const std::string& fileName, const std::vector<uint8_t>* data) {
    if (!data) {
        Utils::SystemLogError("data is null! fileName[" + fileName + "]");
        return false;
    }
    if (Utils::IsAndroid && !Utils::IsEditor) {
        Utils::SystemLogError("SaveSharedAudioClip: ANDROID NOT SUPPORTED!");
        return false;
    }
    if (_sharedFolderPath.empty()) {
        Utils::SystemLogError("sharedFolderPath is null or empty");
        return false;
    }
    const std::string path = Confined(_sharedFolderPath, fileName + ".mp3", "SaveSharedAudioClip");
    // A refused name has been logged by Confined and stops here. No cache entry needs erasing,
    // because the clip methods look at the disk directly; an existing clip is replaced without a
    // question.
    return !path.empty() && WriteBytes(path, *data, "SaveSharedAudioClip: Failed! path[");
}

bool FileManager::DeleteSharedAudioClip(const std::string& fileName, bool logErrorIfNotExist) {
    if (Utils::IsAndroid && !Utils::IsEditor) {
        Utils::SystemLogError("DeleteSharedAudioClip: ANDROID NOT SUPPORTED!");
        return false;
    }
    if (_sharedFolderPath.empty()) {
        Utils::SystemLogError("sharedFolderPath is null or empty");
        return false;
    }
    const std::string path = Confined(_sharedFolderPath, fileName + ".mp3", "DeleteSharedAudioClip");
    if (path.empty()) return false;
    // Tells a missing clip, logged on request, from a failed removal, which is logged in either
    // case. Both answer false.
    if (!Engine::Files::Exists(path)) {
        if (logErrorIfNotExist) Utils::SystemLogError("fileName " + fileName + " doesn't exists!");
        return false;
    }
    std::string error;
    if (Engine::Files::Remove(SetPrivatePathIfNeeded(path), &error)) return true;
    Failed("DeleteSharedAudioClip: Failed! path[", path, error);
    return false;
}

LUMO_TEST_RESET(Core, FileManager::ResetForTests);

}  // namespace LumoCore
