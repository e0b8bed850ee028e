/*
 * Keeps string values in one JSON file per app and changes them under a file lock that other
 * processes share. A public call turns the package name into a folder, takes a StoreLock on it,
 * then calls ReadUnlocked or WriteUnlocked, which leave the locking to their caller. The object
 * holds only a package name and caches no values, so a get reads the file again and sees what
 * other processes wrote. Requests to another app go through DataReceiver, and the outcome comes
 * back later as a Messenger message.
 */
#include "android/KeychainApi.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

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

// The caller holds the StoreLock. A missing file is an empty store, while a link, an oversized
// file, broken JSON or a value that is not a string gives nullopt, so that UpdateStore can tell
// "nothing yet" from "do not overwrite".
std::optional<KeychainApi::Values> ReadUnlocked(const std::string& path) {
    KeychainApi::Values values;
    std::error_code ec;
    // symlink_status looks at the link itself, so a link with a missing target counts as existing
    // here and is refused on the next line instead of passing for an empty store.
    if (!fs::exists(fs::symlink_status(path, ec))) return values;
    if (fs::is_symlink(fs::symlink_status(path, ec))) return std::nullopt;
    const auto size = fs::file_size(path, ec);
    if (ec || size > KeychainApi::MAX_STORE_BYTES) return std::nullopt;
    auto text = Engine::Files::ReadRegularFile(path, KeychainApi::MAX_STORE_BYTES);
    if (!text) return std::nullopt;
    try {
        auto json = Engine::Json::ParseText(*text);
        if (!json.is_object()) return std::nullopt;
        for (auto it = json.begin(); it != json.end(); ++it) {
            // One bad value refuses the whole store; skipping it would let the next write erase it
            // for good.
            if (!it.value().is_string()) return std::nullopt;
            values[it.key()] = it.value().get<std::string>();
        }
    } catch (const std::exception&) {
        return std::nullopt;
    }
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
    const std::string folder = Folder(packageId);
    if (folder.empty()) return std::nullopt;
    std::error_code ec;
    // Checked before the lock, because StoreLock creates the folder and a mere read should leave
    // none behind.
    if (!fs::exists(folder, ec)) return Values{};
    StoreLock lock(folder);
    if (!lock.held()) return std::nullopt;
    return ReadUnlocked(StorePath(packageId));
}

// The lock is held from the read to the write, so two processes adding different keys both keep
// theirs. `change` runs inside it and must not use the same store again, or it waits for itself.
bool KeychainApi::UpdateStore(const std::string& packageId, const std::function<void(Values&)>& change) {
    const std::string folder = Folder(packageId);
    if (folder.empty()) return false;
    StoreLock lock(folder);
    if (!lock.held()) return false;
    const std::string path = StorePath(packageId);
    auto values = ReadUnlocked(path);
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

// Writes an empty object without reading the old content, so it can also reset a store that
// UpdateStore refuses to change. Stores of other apps keep their values.
void KeychainApi::clearAll() const {
    const std::string folder = Folder(_packageId);
    StoreLock lock(folder);
    WriteUnlocked(StorePath(_packageId), {});
}

}  // namespace Android::lumoapi
