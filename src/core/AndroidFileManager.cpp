#include "core/AndroidFileManager.h"

#include <cstring>
#include <filesystem>

#include "android/Activity.h"
#include "android/AsyncBridges.h"
#include "android/Bitmap.h"
#include "android/JavaException.h"
#include "android/PublicFileProvider.h"
#include "core/AndroidZoveZivirOnDeviceGetter.h"
#include "core/PersistentInstance.h"
#include "core/Utils.h"
#include "engine/core/TestReset.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Texture2D.h"
#include "engine/util/Files.h"

namespace fs = std::filesystem;
using Android::lumoapi::PublicFileProvider;

namespace LumoCore {

namespace {
// The prefix ends with an open bracket that is closed here: "GetText: Failed! path[" with
// "/d/a.txt" is logged as "GetText: Failed! path[/d/a.txt] Exception[...]".
void Failed(const std::string& prefix, const std::string& path, const std::string& exception) {
    Utils::SystemLogError(prefix + path + "] Exception[" + exception + "]");
}

// Same bit patterns, other signedness.
std::vector<uint8_t> Unsigned(const Android::JavaBytes& b) {
    // The bytes are copied raw, so a signed -119 comes out as 137. The empty check is needed
    // because data() of an empty vector may be null, which memcpy must not be given even for zero
    // bytes.
    std::vector<uint8_t> out(b.size());
    if (!b.empty()) std::memcpy(out.data(), b.data(), b.size());
    return out;
}
Android::JavaBytes Signed(const std::vector<uint8_t>& b) {
    Android::JavaBytes out(b.size());
    if (!b.empty()) std::memcpy(out.data(), b.data(), b.size());
    return out;
}

// Starting value of the error text in several operations. It stays only when OwnPath gave "",
// because otherwise the file call receives the same string to fill in.
constexpr const char* NAME_REFUSED = "the name leaves the shared folder";
}  // namespace

void AndroidFileManager::OnCreated() {
    // A second instance stops here, so it registers no handlers and takes no part in the election.
    if (!KeepFirstInstance(Instance, this)) return;
    // A started background transfer has its wait ended by these handlers or by a discard, so they
    // are registered before the component can be asked for one.
    RegisterMessageHandler("OnAsyncTextureLoaded", [this](const std::string& s) { OnAsyncTextureLoaded(s); });
    RegisterMessageHandler("OnAsyncFileSaved", [this](const std::string& s) { OnAsyncFileSaved(s); });
    _folderPath = GetAndroidFilesDir() + "/" + SHARED_FOLDER;
    std::string error;
    // A folder that cannot be created is logged and the remaining steps still run.
    if (!Engine::Files::EnsureDirectory(_folderPath, &error)) Failed("Create SharedFiles Directory: Failed! path[", _folderPath, error);
    Engine::Files::RemoveStaleTemporaries(_folderPath);  // left by a process of this app that died mid-write
    // Comes last because the election checks, and may write, the marker inside _folderPath.
    OnGameResume();
}

void AndroidFileManager::OnDestroyed() {
    // A duplicate that was turned away in OnCreated must not clear the pointer to the surviving
    // instance.
    if (Instance != this) return;
    // Routines still waiting hold their own reference to their record; the discarded flag lets
    // them end without calling back.
    DiscardAllAsyncOperations();
    Instance = nullptr;
}

std::string AndroidFileManager::GetAndroidFilesDir() const {
    try {
        return fs::absolute(Android::Activity::getFilesDir()).string();
    } catch (const Android::JavaException& e) {
        Utils::SystemLogError(std::string("GetAndroidFilesDir: Failed! Exception[") + e.what() + "]");
        return "";
    }
}

// Also false before the first OnGameResume, while the stored package name is still empty.
bool AndroidFileManager::IsHolder() const { return _savingFilesAppsPackage == Android::Activity::getPackageName(); }

std::string AndroidFileManager::Authority(const std::string& packageId) const {
    return packageId + PublicFileProvider::AUTHORITY_SUFFIX;
}

// Callers use this inside their try blocks, so a JavaException raised while building the address
// ends as an ordinary failed operation.
std::string AndroidFileManager::Address(const std::string& fileName) const {
    return PublicFileProvider::getUriForFile(Authority(_savingFilesAppsPackage), _folderPath + "/" + fileName);
}

// "a.txt" gives the folder path plus "/a.txt", while "../a.txt" gives "". Callers have to test for
// the empty string before touching the disk.
std::string AndroidFileManager::OwnPath(const std::string& fileName) const {
    auto path = Engine::Files::SafeJoin(_folderPath, fileName);
    return path ? *path : "";
}

// Tests existence by opening the file and closing it again without reading. A JavaException for
// whatever reason counts as absent and is not logged, since the election probes apps that may well
// have no marker. The holder is a parameter because those candidates are probed before one is
// stored.
bool AndroidFileManager::ProviderExists(const std::string& fileName, const std::string& holder) const {
    try {
        const std::string uri = PublicFileProvider::getUriForFile(Authority(holder), _folderPath + "/" + fileName);
        auto stream = Android::Activity::getContentResolver().openInputStream(uri);
        stream->close();
        return true;
    } catch (const Android::JavaException&) {
        return false;
    }
}

// The marker is an empty file: ProviderExists only opens it, so its content plays no part.
void AndroidFileManager::CreateOwnMarker() {
    const std::string marker = _folderPath + "/" + MARKER_FILE;
    std::string error;
    if (!Engine::Files::WriteAtomic(marker, "", &error)) Failed("Create exists.txt: Failed! path[", marker, error);
}

// Keeps the stored holder if it is this app or still answers, otherwise elects one. Example: the
// prefs name app B, B has been removed, and C has a marker: C becomes the holder and the change
// event is raised. On a first run nothing was stored, so the same election raises no event.
void AndroidFileManager::OnGameResume() {
    const std::string self = Android::Activity::getPackageName();
    bool replaced = false;
    if (Engine::Prefs::HasKey(SAVE_PACAKAGE)) {
        _savingFilesAppsPackage = Engine::Prefs::GetString(SAVE_PACAKAGE);
        if (_savingFilesAppsPackage == self) {
            // The others find this app by its marker: a lost one is put back.
            if (!Engine::Files::Exists(_folderPath + "/" + MARKER_FILE)) CreateOwnMarker();
            return;
        }
        // Another app stays the holder only if it is both installed and has a readable marker. If
        // either test fails, a new election follows.
        const auto apps = AndroidZoveZivirOnDeviceGetter::LumoAppsOnDevice();
        if (std::find(apps.begin(), apps.end(), _savingFilesAppsPackage) != apps.end() &&
            ProviderExists(MARKER_FILE, _savingFilesAppsPackage))
            return;
        replaced = true;
    }
    std::string holder;
    // The first app in list order with a readable marker wins, so an existing shared folder is
    // joined before a new one is started.
    for (const std::string& app : AndroidZoveZivirOnDeviceGetter::LumoAppsOnDevice())
        if (ProviderExists(MARKER_FILE, app)) {
            holder = app;
            break;
        }
    // No app has a marker, so this one becomes the holder and writes its own, which the other apps
    // will find when they run this same search.
    if (holder.empty()) {
        holder = self;
        CreateOwnMarker();
    }
    // The field and the pref are both updated before the event, so a listener that asks for the
    // holder gets the new one.
    _savingFilesAppsPackage = holder;
    Engine::Prefs::SetString(SAVE_PACAKAGE, holder);
    if (replaced) OnChangedSavingFilesAppsPackageAction.Raise();
}

// ---------------------------------------------------------------- synchronous operations

bool AndroidFileManager::TextureExists(const std::string& textureName) {
    // Texture names come without an extension: "cat" is looked up as "cat.png". Text file names
    // are used as given.
    const std::string fileName = textureName + ".png";
    if (!IsHolder()) return ProviderExists(fileName, _savingFilesAppsPackage);
    const std::string path = OwnPath(fileName);
    if (path.empty()) {
        // OwnPath has no path to show for a refused name, so the log gets the plain join of folder
        // and name, which shows what was asked for.
        Failed("TextureExists: Failed! path[", CreateTexturePathFromName(textureName), NAME_REFUSED);
        return false;
    }
    return Engine::Files::Exists(path);
}

bool AndroidFileManager::TextFileExists(const std::string& fileName) {
    // The provider branch does not go through OwnPath; the name is only joined into the address.
    if (!IsHolder()) return ProviderExists(fileName, _savingFilesAppsPackage);
    const std::string path = OwnPath(fileName);
    if (path.empty()) {
        Failed("TextFileExists: Failed! path[", CreateTextFilePathFromName(fileName), NAME_REFUSED);
        return false;
    }
    return Engine::Files::Exists(path);
}

// An empty file gives an empty string, so callers can tell it from a failure, which gives nullopt.
std::optional<std::string> AndroidFileManager::GetText(const std::string& fileName) {
    if (!IsHolder()) {
        try {
            auto stream = Android::Activity::getContentResolver().openInputStream(Address(fileName));
            // The text as it was written: UTF-8 bytes, line breaks kept.
            Android::JavaBytes bytes = stream->readAllBytes();
            stream->close();
            return std::string(bytes.begin(), bytes.end());
        } catch (const Android::JavaException& e) {
            Utils::SystemLogError(e.what());
            return std::nullopt;
        }
    }
    const std::string path = OwnPath(fileName);
    std::string error = NAME_REFUSED;
    if (!path.empty())
        if (auto text = Engine::Files::ReadAll(path, &error)) return text;
    Failed("GetText: Failed! path[", CreateTextFilePathFromName(fileName), error);
    return std::nullopt;
}

// The picture is decoded and encoded again, so the bytes returned are not those of the file. With
// an alpha channel it becomes PNG, because JPEG cannot hold transparency; without one it becomes
// JPEG at quality 85, which loses some detail.
std::optional<Android::JavaBytes> AndroidFileManager::ProviderReadPicture(const std::string& fileName) const {
    try {
        const std::string uri = Address(fileName);
        const Android::ContentResolver resolver = Android::Activity::getContentResolver();
        // ImageDecoder exists from API level 28 on; older systems use the MediaStore call.
        std::shared_ptr<Android::Bitmap> bitmap = Android::Build::SDK_INT() >= 28
                                                      ? Android::ImageDecoder::decodeBitmap(Android::ImageDecoder::createSource(resolver, uri))
                                                      : Android::MediaStore::Images::Media::getBitmap(resolver, uri);
        // Only a starting capacity of one byte per pixel, 5000 for a picture of 100 by 50; the
        // stream grows if the result is larger. The cast makes the multiplication run in size_t
        // and not in int.
        Android::ByteArrayOutputStream stream(static_cast<size_t>(bitmap->getWidth()) * bitmap->getHeight());
        const bool alpha = bitmap->hasAlpha();
        // PNG is lossless, so the quality of 100 has no effect there.
        const bool ok = alpha ? bitmap->compress(Android::Bitmap::CompressFormat::PNG, 100, stream)
                              : bitmap->compress(Android::Bitmap::CompressFormat::JPEG, 85, stream);
        bitmap->recycle();
        Android::JavaBytes bytes = stream.toByteArray();
        stream.close();
        // Checked only after the bitmap and the stream have been released. The throw lands in the
        // catch below, so a failed compression is logged and answered like a provider error.
        if (!ok) throw Android::JavaException("java.lang.IllegalStateException: the picture could not be compressed");
        return bytes;
    } catch (const Android::JavaException& e) {
        Utils::SystemLogError(e.what());
        return std::nullopt;
    }
}

// Null stands for "no picture": empty input is answered here without calling the decoder.
std::shared_ptr<Engine::Texture2D> AndroidFileManager::Decode(const std::vector<uint8_t>& bytes) const {
    if (bytes.empty()) return nullptr;
    return Engine::Texture2D::LoadImage(bytes);
}

// Null covers a refused name, an unreadable file and bytes that do not decode. The caller gets no
// reason; read failures are logged on the way.
std::shared_ptr<Engine::Texture2D> AndroidFileManager::GetTexture2D(const std::string& textureName) {
    const std::string fileName = textureName + ".png";
    if (!IsHolder()) {
        auto bytes = ProviderReadPicture(fileName);
        return bytes ? Decode(Unsigned(*bytes)) : nullptr;
    }
    const std::string path = OwnPath(fileName);
    std::string error = NAME_REFUSED;
    if (!path.empty())
        if (auto data = Engine::Files::ReadRegularFile(path, Engine::Files::MAX_MEDIA_FILE_BYTES, &error)) return Decode(std::vector<uint8_t>(data->begin(), data->end()));
    Failed("GetTexture2D: Failed! path[", CreateTexturePathFromName(textureName), error);
    return nullptr;
}

bool AndroidFileManager::SaveFileText(const std::string& fileName, const std::string& text) {
    if (!IsHolder()) {
        try {
            auto stream = Android::Activity::getContentResolver().openOutputStream(Address(fileName));
            stream->write(Android::JavaBytes(text.begin(), text.end()));
            stream->close();
            return true;
        } catch (const Android::JavaException& e) {
            Utils::SystemLogError(e.what());
            return false;
        }
    }
    const std::string path = OwnPath(fileName);
    std::string error = NAME_REFUSED;
    // The order of the tests matters: for a refused name WriteAtomic is not called and the error
    // keeps its starting text.
    if (!path.empty() && Engine::Files::WriteAtomic(path, text, &error)) return true;
    Failed("SaveFileText: Failed! path[", CreateTextFilePathFromName(fileName), error);
    return false;
}

// The bytes are stored as given and the name gets ".png" whatever format they hold.
bool AndroidFileManager::SaveTextureBytes(const std::string& textureName, const std::vector<uint8_t>& fileBytes) {
    const std::string fileName = textureName + ".png";
    if (!IsHolder()) {
        try {
            auto stream = Android::Activity::getContentResolver().openOutputStream(Address(fileName));
            stream->write(Signed(fileBytes));
            stream->close();
            return true;
        } catch (const Android::JavaException& e) {
            Utils::SystemLogError(e.what());
            return false;
        }
    }
    // The view passed to WriteAtomic below carries an explicit length, so zero bytes inside the
    // picture do not cut it short.
    const std::string path = OwnPath(fileName);
    std::string error = NAME_REFUSED;
    if (!path.empty() &&
        Engine::Files::WriteAtomic(path, std::string_view(reinterpret_cast<const char*>(fileBytes.data()), fileBytes.size()), &error))
        return true;
    Failed("SaveTextureBytes: Failed! path[", CreateTexturePathFromName(textureName), error);
    return false;
}

bool AndroidFileManager::DeleteFile(const std::string& fileName, bool logErrorIfNotExist) {
    if (!IsHolder()) {
        try {
            // The provider reports how many entries it deleted. Exactly 1 is success; 0 gives
            // false with no log line, so logErrorIfNotExist has an effect only for the holder.
            return Android::Activity::getContentResolver().deleteUri(Address(fileName), nullptr, nullptr) == 1;
        } catch (const Android::JavaException& e) {
            Utils::SystemLogError(e.what());
            return false;
        }
    }
    const std::string path = OwnPath(fileName);
    if (path.empty()) {
        Failed("DeleteFile: Failed! path[", CreateTextFilePathFromName(fileName), NAME_REFUSED);
        return false;
    }
    // Tested separately so that a missing file, logged only on request, is not mistaken for a
    // failed removal, which is logged in either case. Both return false.
    if (!Engine::Files::Exists(path)) {
        if (logErrorIfNotExist) Utils::SystemLogError("fileName " + fileName + " doesn't exists!");
        return false;
    }
    std::string error;
    if (Engine::Files::Remove(path, &error)) return true;
    Failed("DeleteFile: Failed! path[", path, error);
    return false;
}

// ---------------------------------------------------------------- background transfers

Engine::Routine AndroidFileManager::GetTexture2DAsync(std::string textureName, TextureAction onGetTextureAction) {
    // Used for the log text only; reading goes through OwnPath or the provider.
    const std::string path = CreateTexturePathFromName(textureName);
    // The holder's branch never suspends, so the callback is called before the routine gives up
    // control for the first time.
    if (IsHolder()) {
        // This app's own file: read it directly (no address to build or escape).
        const std::string own = OwnPath(textureName + ".png");
        std::string error = NAME_REFUSED;
        std::shared_ptr<Engine::Texture2D> texture;
        if (!own.empty())
            if (auto data = Engine::Files::ReadRegularFile(own, Engine::Files::MAX_MEDIA_FILE_BYTES, &error)) {
                texture = Decode(std::vector<uint8_t>(data->begin(), data->end()));
                if (!texture) error = "the bytes are not a picture";
            }
        if (!texture)
            Utils::SystemLogError("GetTexture2DAsync: error[" + error + "] uri[file://" + PublicFileProvider::PercentEncode(path) + "]");
        // Called on failure too, with a null texture, so the requester is not left waiting.
        if (onGetTextureAction) onGetTextureAction(texture);
        co_return;
    }
    const std::string fileName = textureName + ".png";
    // The key includes the extension because the bridge is given this same name and
    // OnAsyncTextureLoaded looks the record up by the name in its message.
    if (auto it = _loadingTexturesQueue.find(fileName); it != _loadingTexturesQueue.end()) {
        // Joins the pending load: answered with it, once.
        std::shared_ptr<AndroidTextureLoader> pending = it->second;
        // This routine does not call the callback itself; the routine that started the load calls
        // the whole list.
        if (onGetTextureAction) pending->action.push_back(std::move(onGetTextureAction));
        // The awaited condition holds a plain pointer: the local keeps the record alive.
        {
            auto* r = pending.get();
            // Waits for answered and not for isLoaded, so a joined routine ends only after the
            // callbacks have run.
            Engine::Wait::Until wait([r] { return r->answered || r->discarded; });
            co_await wait;
        }
        co_return;
    }
    auto request = std::make_shared<AndroidTextureLoader>();
    if (onGetTextureAction) request->action.push_back(std::move(onGetTextureAction));
    // Stored before loadAsync, so the message finds the record however soon it arrives.
    _loadingTexturesQueue[fileName] = request;
    // A copy, because OnGameResume can change the holder while this routine is suspended and the
    // log below has to name the one that was asked.
    const std::string holder = _savingFilesAppsPackage;
    try {
        request->loader = Android::lumoapi::ImageLoaderBridge::init(fileName, Authority(holder));
        request->loader->loadAsync();
    } catch (const Android::JavaException& e) {
        Utils::SystemLogError(std::string("Failed to load async! Exception: ") + e.what());
        request->loader.reset();
        // A load that failed to start is marked as loaded here; the wait then ends at once and the
        // requesters get null.
        request->isLoaded = true;
    }
    {
        auto* r = request.get();
        Engine::Wait::Until wait([r] { return r->isLoaded || r->discarded; });
        co_await wait;
    }
    // The map has already been emptied by the discard, so there is nothing to call and nothing to
    // remove.
    if (request->discarded) co_return;
    if (!request->texture)
        Utils::SystemLogError("GetTexture2DAsync: texture name[" + fileName + "] authority[" + holder + ".publicfileprovider]");
    auto actions = std::move(request->action);
    for (auto& action : actions)
        if (action) action(request->texture);
    // Set after the callbacks; this is what releases the joined routines.
    request->answered = true;
    // Compares the record and not just the name: a callback may have discarded all transfers and
    // started a new load of the same file, whose entry must stay.
    if (auto it = _loadingTexturesQueue.find(fileName); it != _loadingTexturesQueue.end() && it->second == request)
        _loadingTexturesQueue.erase(it);
}

// Stores the result without calling the requesters; the waiting routine does that once isLoaded is
// set. A message that arrives after a discard finds no record and is only logged.
void AndroidFileManager::OnAsyncTextureLoaded(const std::string& textureName) {
    auto it = _loadingTexturesQueue.find(textureName);
    if (it == _loadingTexturesQueue.end()) {
        Utils::SystemLogError("OnAsyncTextureLoaded: Got textureName[" + textureName + "] but not waiting for it!");
        return;
    }
    std::shared_ptr<AndroidTextureLoader> request = it->second;
    try {
        std::optional<Android::JavaBytes> bytes;
        // Without a loader or without data the texture stays null, and the load still counts as
        // finished.
        if (request->loader) bytes = request->loader->loadedData();
        request->loader.reset();
        if (bytes) {
            request->texture = Decode(Unsigned(*bytes));
            // Bytes that are no picture are a failed load, not a texture.
            if (!request->texture) throw Android::JavaException("the loaded bytes are not a picture");
        }
    } catch (const std::exception& e) {
        Utils::SystemLogError("OnAsyncTextureLoaded: Failed! textureName[" + textureName + "] Exception:" + e.what());
        request->loader.reset();
        request->texture.reset();
    }
    // Set last, when the texture is final, and on failure as well, since the routine would
    // otherwise go on waiting.
    request->isLoaded = true;
}

// The arguments are taken by value because the routine can be suspended long after the caller's
// own variables are gone.
Engine::Routine AndroidFileManager::SaveTextureBytesAsync(std::string textureName, std::vector<uint8_t> fileBytes,
                                                          std::function<void(bool)> onSaved) {
    const std::string path = CreateTexturePathFromName(textureName);
    if (IsHolder()) {
        const std::string own = OwnPath(textureName + ".png");
        std::string error = NAME_REFUSED;
        const bool ok = !own.empty() && Engine::Files::WriteAtomic(
                                            own, std::string_view(reinterpret_cast<const char*>(fileBytes.data()), fileBytes.size()), &error);
        if (!ok) Failed("SaveTextureBytesAsync: Failed! path[", path, error);
        // As with loads, the holder's outcome is reported before the routine first suspends.
        if (onSaved) onSaved(ok);
        co_return;
    }
    const std::string fileName = textureName + ".png";
    const std::string holder = _savingFilesAppsPackage;
    if (auto it = _savingFilesQueue.find(fileName); it != _savingFilesQueue.end()) {
        // A save of this file is under way: its bytes win, and its outcome is this one's too.
        std::shared_ptr<AndroidFileSaver> pending = it->second;
        {
            auto* r = pending.get();
            Engine::Wait::Until wait([r] { return r->isSavingFinished || r->discarded; });
            co_await wait;
        }
        if (pending->discarded) co_return;
        if (!pending->isSucceeded)
            Utils::SystemLogError("SaveTextureBytesAsync: texture name[" + fileName + "] authority[" + holder + ".publicfileprovider]");
        // Unlike a joined load, a joined save calls its own callback, since the record keeps none.
        // The local shared pointer keeps the outcome readable even if the first routine has
        // already removed the record.
        if (onSaved) onSaved(pending->isSucceeded);
        co_return;
    }
    auto request = std::make_shared<AndroidFileSaver>();
    // Stored before saveAsync for the same reason as a load. While it is there, another save of
    // this file joins it and its own bytes are not written.
    _savingFilesQueue[fileName] = request;
    try {
        request->saver = Android::lumoapi::FileSaverBridge::init(fileName, Authority(holder), Signed(fileBytes));
        request->saver->saveAsync();
    } catch (const Android::JavaException& e) {
        Utils::SystemLogError(std::string("Failed to save async! Exception: ") + e.what());
        request->saver.reset();
        // isSucceeded is still false, so a save that failed to start ends the wait and reports
        // failure.
        request->isSavingFinished = true;
    }
    {
        auto* r = request.get();
        Engine::Wait::Until wait([r] { return r->isSavingFinished || r->discarded; });
        co_await wait;
    }
    if (request->discarded) co_return;
    if (!request->isSucceeded)
        Utils::SystemLogError("SaveTextureBytesAsync: texture name[" + fileName + "] authority[" + holder + ".publicfileprovider]");
    if (onSaved) onSaved(request->isSucceeded);
    // The entry is removed only if it is still this record, as onSaved may have led to a discard
    // and a new save under the same name.
    if (auto it = _savingFilesQueue.find(fileName); it != _savingFilesQueue.end() && it->second == request) _savingFilesQueue.erase(it);
}

void AndroidFileManager::OnAsyncFileSaved(const std::string& fileName) {
    auto it = _savingFilesQueue.find(fileName);
    if (it == _savingFilesQueue.end()) {
        Utils::SystemLogError("OnAsyncFileSaved: Got fileName[" + fileName + "] but not waiting for it!");
        return;
    }
    std::shared_ptr<AndroidFileSaver> request = it->second;
    try {
        // A record without a saver takes the same path as a failed result: logged and reported as
        // not saved.
        if (!request->saver) throw Android::JavaException("no saver");
        request->isSucceeded = request->saver->savingResult();
    } catch (const std::exception& e) {
        Utils::SystemLogError("OnAsyncFileSaved: Failed! fileName[" + fileName + "] Exception:" + e.what());
        request->isSucceeded = false;
    }
    request->saver.reset();
    // Comes after isSucceeded, because the waiting routines read the outcome as soon as this is
    // true.
    request->isSavingFinished = true;
}

// Flags the records before emptying the maps: the waiting routines hold their own references and
// learn of the discard only through the flag. They are not resumed here; they end when their wait
// condition is next checked, without calling back.
void AndroidFileManager::DiscardAllAsyncOperations() {
    for (auto& [name, request] : _loadingTexturesQueue) {
        request->discarded = true;
        request->loader.reset();
    }
    for (auto& [name, request] : _savingFilesQueue) {
        request->discarded = true;
        request->saver.reset();
    }
    _loadingTexturesQueue.clear();
    _savingFilesQueue.clear();
}

LUMO_TEST_RESET(Core, AndroidFileManager::ResetForTests);

}  // namespace LumoCore
