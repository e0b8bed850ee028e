/*
 * Loads and saves shared pictures on the library's worker and reports the end of each transfer by
 * message. init() checks the arguments and notes the calling app; the async call resolves the
 * file's path on the caller's thread and hands the worker a job. The job captures shared state
 * instead of the bridge, so the bridge may be released meanwhile. The result is stored before the
 * message is sent, so a receiver that reads it then sees the finished transfer.
 */
#include "android/AsyncBridges.h"

#include "android/Device.h"
#include "android/JavaException.h"
#include "android/LibraryWorker.h"
#include "android/Messenger.h"
#include "android/PublicFileProvider.h"
#include "engine/util/Files.h"

namespace Android::lumoapi {

namespace {
void CheckArguments(const std::string& fileName, const std::string& authority) {
    if (!Device::IsOpen()) throw JavaException("java.lang.IllegalStateException: no device");
    if (!Engine::Files::IsSafeFileName(fileName)) throw JavaException("java.lang.IllegalArgumentException: bad file name [" + fileName + "]");
    if (authority.empty()) throw JavaException("java.lang.IllegalArgumentException: no authority");
    Messenger::Install();
}

std::string Address(const std::string& authority, const std::string& fileName) {
    // The name is encoded because it becomes part of a URI: "my cat.png" ends as "my%20cat.png".
    return "content://" + authority + "/" + PublicFileProvider::SHARED_FOLDER + "/" + PublicFileProvider::PercentEncode(fileName);
}
}  // namespace

std::shared_ptr<ImageLoaderBridge> ImageLoaderBridge::init(const std::string& fileName, const std::string& authority) {
    CheckArguments(fileName, authority);
    auto bridge = std::make_shared<ImageLoaderBridge>();
    bridge->_fileName = fileName;
    bridge->_authority = authority;
    bridge->_caller = Device::Profile().appPackageId;
    return bridge;
}

void ImageLoaderBridge::loadAsync() {
    // The provider's checks read the device's profile, which lives on the main thread.
    std::string path;
    try {
        path = PublicFileProvider::ResolveFile(Address(_authority, _fileName), _caller);
    } catch (const JavaException&) {
        // A refused address is not thrown to the caller; the empty path makes the job skip the
        // read and still send its message, with no data stored.
        path.clear();
    }
    LibraryWorker::Run([state = _state, path, name = _fileName] {
        std::optional<JavaBytes> data;
        if (!path.empty()) {
            try {
                data = PublicFileProvider::ReadFile(path);
            } catch (const JavaException&) {
            }
        }
        {
            std::lock_guard lock(state->mutex);
            // A failed load also replaces the bytes of an earlier one with nullopt. The lock ends
            // with this block, so it is not held while the message is sent.
            state->data = std::move(data);
        }
        Messenger::Send(RECEIVER_OBJECT, "OnAsyncTextureLoaded", name);
    });
}

std::optional<JavaBytes> ImageLoaderBridge::loadedData() const {
    // Returns a copy made under the lock, as a later load may replace the data. nullopt means
    // either not finished or failed; only the message tells that the transfer is over.
    std::lock_guard lock(_state->mutex);
    return _state->data;
}

std::shared_ptr<FileSaverBridge> FileSaverBridge::init(const std::string& fileName, const std::string& authority, JavaBytes bytes) {
    CheckArguments(fileName, authority);
    auto bridge = std::make_shared<FileSaverBridge>();
    bridge->_fileName = fileName;
    bridge->_authority = authority;
    bridge->_caller = Device::Profile().appPackageId;
    // Shared with the jobs, so a save does not copy the picture again.
    bridge->_bytes = std::make_shared<JavaBytes>(std::move(bytes));
    return bridge;
}

void FileSaverBridge::saveAsync() {
    std::string path;
    try {
        path = PublicFileProvider::ResolveFile(Address(_authority, _fileName), _caller);
    } catch (const JavaException&) {
        path.clear();
    }
    LibraryWorker::Run([result = _result, bytes = _bytes, path, name = _fileName] {
        bool ok = false;
        if (!path.empty()) {
            try {
                PublicFileProvider::WriteFile(path, *bytes);
                ok = true;
            } catch (const JavaException&) {
            }
        }
        // The flag is false before the end as well as after a failure, so it has meaning only once
        // the message has come.
        result->store(ok);
        Messenger::Send(RECEIVER_OBJECT, "OnAsyncFileSaved", name);
    });
}

}  // namespace Android::lumoapi
