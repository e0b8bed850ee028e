#include "android/KeychainApi.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <mutex>

#include "android/DataReceiver.h"
#include "android/Device.h"
#include "android/JavaException.h"
#include "android/Messenger.h"
#include "engine/util/Files.h"
#include "engine/util/JsonRecord.h"
#include "engine/util/Log.h"

namespace fs = std::filesystem;

namespace Android::lumoapi {

namespace {

// Empty when the device gives no data path for the package; StoreLock, ReadStore and UpdateStore
// all give up on an empty folder.
std::string Folder(const std::string& packageId) {
    const std::string data = Device::PackageDataPath(packageId);
    return data.empty() ? "" : (fs::path(data) / KeychainApi::FOLDER).string();
}

// An exclusive lock on the store's folder for one read-modify-write; other
// processes of the maker's apps wait for it.
class StoreLock {
public:
    // The results of mkdir are ignored: an existing folder is fine, and one that could not be made
    // shows up as a failed open of the lock file. chmod brings a folder that already existed to
    // 0700 as well.
    explicit StoreLock(const std::string& folder) {
        if (folder.empty()) return;
        ::mkdir(fs::path(folder).parent_path().c_str(), 0700);
        ::mkdir(folder.c_str(), 0700);
        ::chmod(folder.c_str(), 0700);
        // The lock sits on a file of its own because the store is replaced by a new file, and a
        // lock on the old one would not stop a process that opens the new one. flock belongs to
        // this one open, so a second StoreLock on the same folder waits even within this process;
        // nesting two in one thread would block forever.
        _fd = ::open((fs::path(folder) / ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (_fd >= 0 && ::flock(_fd, LOCK_EX) != 0) {
            ::close(_fd);
            _fd = -1;
        }
    }
    ~StoreLock() {
        if (_fd >= 0) ::close(_fd);  // closing releases the lock
    }
    StoreLock(const StoreLock&) = delete;
    StoreLock& operator=(const StoreLock&) = delete;
    bool held() const { return _fd >= 0; }

private:
    int _fd = -1;
};

// What was last read or written of each store, by path, kept while the file's
// stamp holds: the app reads its keychain many times at start, another app's
// write replaces the file and so its stamp.
struct CachedStore {
    Engine::Files::Stamp stamp;
    KeychainApi::Values values;
};
std::mutex& CacheMutex() {
    static std::mutex m;
    return m;
}
std::map<std::string, CachedStore>& Cache() {
    static std::map<std::string, CachedStore> cache;
    return cache;
}

void Remember(const std::string& path, const KeychainApi::Values& values) {
    Engine::Files::Stamp stamp;
    std::lock_guard lock(CacheMutex());
    if (Engine::Files::StampOf(path, stamp) == Engine::Files::StampResult::Found)
        Cache()[path] = {stamp, values};
    else
        Cache().erase(path);
}

// Needs no lock and writes nothing: writers replace the file whole by a rename,
// so this sees the old or the new store. `fresh` skips the cache (a writer's
// read under the lock must see every other writer's change).
std::optional<KeychainApi::Values> ReadUnlocked(const std::string& path, bool fresh) {
    Engine::Files::Stamp stamp;
    std::string error;
    switch (Engine::Files::StampOf(path, stamp, &error)) {
        case Engine::Files::StampResult::Missing: return KeychainApi::Values{};
        case Engine::Files::StampResult::Found: break;
        default:
            Engine::Log::Error("KeychainApi: cannot read " + path + ": " + error);
            return std::nullopt;
    }
    if (!fresh) {
        std::lock_guard lock(CacheMutex());
        auto it = Cache().find(path);
        if (it != Cache().end() && it->second.stamp == stamp) return it->second.values;
    }
    if (stamp.size > KeychainApi::MAX_STORE_BYTES) {
        Engine::Log::Error("KeychainApi: store too large " + path);
        return std::nullopt;
    }
    auto text = Engine::Files::ReadRegularFile(path, KeychainApi::MAX_STORE_BYTES, &error);
    if (!text) {
        Engine::Log::Error("KeychainApi: cannot read " + path + ": " + error);
        return std::nullopt;
    }
    KeychainApi::Values values;
    try {
        auto json = Engine::Json::ParseText(*text);
        if (!json.is_object()) return std::nullopt;
        for (auto it = json.begin(); it != json.end(); ++it) {
            if (!it.value().is_string()) return std::nullopt;
            values[it.key()] = it.value().get<std::string>();
        }
    } catch (const std::exception&) {
        return std::nullopt;
    }
    // Stamped before the read: a file replaced meanwhile has another stamp and is read again.
    std::lock_guard lock(CacheMutex());
    Cache()[path] = {stamp, values};
    return values;
}

bool WriteUnlocked(const std::string& path, const KeychainApi::Values& values) {
    Engine::Json::Value json = Engine::Json::Value::object();
    for (auto& [k, v] : values) json[k] = v;
    std::string error;
    if (!Engine::Files::WriteAtomic(path, json.dump(), &error, 0600)) {
        Engine::Log::Error("KeychainApi: cannot write " + path + ": " + error);
        return false;
    }
    Remember(path, values);
    return true;
}

void RequireInstalled(const std::string& packageId) {
    if (!Device::Profile().FindPackage(packageId))
        throw JavaException("android.content.pm.PackageManager$NameNotFoundException: " + packageId);
}

}  // namespace

// Only builds the path; neither the folder nor the file needs to exist.
std::string KeychainApi::StorePath(const std::string& packageId) {
    const std::string folder = Folder(packageId);
    return folder.empty() ? "" : (fs::path(folder) / FILE).string();
}

std::optional<KeychainApi::Values> KeychainApi::ReadStore(const std::string& packageId) {
    const std::string path = StorePath(packageId);
    if (path.empty()) return std::nullopt;
    return ReadUnlocked(path, false);
}

void KeychainApi::ForgetReads() {
    std::lock_guard lock(CacheMutex());
    Cache().clear();
}

bool KeychainApi::UpdateStore(const std::string& packageId, const std::function<void(Values&)>& change) {
    const std::string folder = Folder(packageId);
    if (folder.empty()) return false;
    StoreLock lock(folder);
    if (!lock.held()) {
        Engine::Log::Error("KeychainApi: store of " + packageId + " cannot be locked; not written");
        return false;
    }
    const std::string path = StorePath(packageId);
    auto values = ReadUnlocked(path, true);
    if (!values) {
        // An unreadable store is never replaced by a partial one.
        Engine::Log::Error("KeychainApi: store of " + packageId + " is unreadable; not written");
        return false;
    }
    change(*values);
    return WriteUnlocked(path, *values);
}

std::shared_ptr<KeychainApi> KeychainApi::getInstance() {
    if (!Device::IsOpen()) throw JavaException("java.lang.IllegalStateException: no device");
    Messenger::Install();
    const std::string folder = Folder(Device::Profile().appPackageId);
    if (!folder.empty()) {
        // Under the lock no other writer is halfway through, so a temporary file found now belongs
        // to nobody.
        StoreLock lock(folder);
        Engine::Files::RemoveStaleTemporaries(folder);  // a writer killed before its rename
    }
    return std::make_shared<KeychainApi>(Device::Profile().appPackageId);
}

// Gives nullopt for an absent key and for an unreadable store alike; canGetFirstValue tells the
// two apart.
std::optional<std::string> KeychainApi::getValue(const std::string& key) const {
    auto values = ReadStore(_packageId);
    if (!values) return std::nullopt;
    auto it = values->find(key);
    if (it == values->end()) return std::nullopt;
    return it->second;
}

// This app's store is written first, and if that fails the others are not touched. The result
// speaks for this store alone: packages that are not installed are skipped, and a failed write to
// another store is not reported. The locks are taken one after another, never two together, so two
// apps writing to each other cannot deadlock.
bool KeychainApi::setValue(const std::string& key, const std::string& value, const std::vector<std::string>& packageIds) const {
    if (!UpdateStore(_packageId, [&](Values& v) { v[key] = value; })) return false;
    for (const std::string& other : packageIds)
        if (other != _packageId && Device::Profile().FindPackage(other)) UpdateStore(other, [&](Values& v) { v[key] = value; });
    return true;
}

// Same order and result as setValue. Erasing an absent key still rewrites the store and returns
// true.
bool KeychainApi::deleteKey(const std::string& key, const std::vector<std::string>& packageIds) const {
    if (!UpdateStore(_packageId, [&](Values& v) { v.erase(key); })) return false;
    for (const std::string& other : packageIds)
        if (other != _packageId && Device::Profile().FindPackage(other)) UpdateStore(other, [&](Values& v) { v.erase(key); });
    return true;
}

std::optional<std::string> KeychainApi::getValueFromExternalApp(const std::string& key, const std::string& packageId) const {
    RequireInstalled(packageId);
    auto values = ReadStore(packageId);
    if (!values) return std::nullopt;
    auto it = values->find(key);
    if (it == values->end()) return std::nullopt;
    return it->second;
}

void KeychainApi::tryToGetDataFromExternalApp(const std::string& packageId) const {
    RequireInstalled(packageId);
    // RequireInstalled has thrown for an unknown package, so the lookup cannot give null here.
    const int frames = Device::Profile().FindPackage(packageId)->keychainAnswerFrames;
    switch (DataReceiver::onReceiveKeychainRequest(packageId, _packageId)) {
        case DataReceiver::Answer::Imported: Messenger::Send(RECEIVER_OBJECT, "OnGetAllData", "true", frames); break;
        case DataReceiver::Answer::NothingToGive: Messenger::Send(RECEIVER_OBJECT, "OnGetAllData", "false", frames); break;
        case DataReceiver::Answer::Lend: Messenger::Send(RECEIVER_OBJECT, "CanGetDataFromExternalApp", packageId, frames); break;
        case DataReceiver::Answer::None: break;
    }
}

bool KeychainApi::canGetFirstValue() const { return ReadStore(_packageId).has_value(); }

void KeychainApi::clearAll() const {
    const std::string folder = Folder(_packageId);
    StoreLock lock(folder);
    if (!lock.held()) {
        Engine::Log::Error("KeychainApi: store of " + _packageId + " cannot be locked; not cleared");
        return;
    }
    WriteUnlocked(StorePath(_packageId), {});
}

}  // namespace Android::lumoapi
