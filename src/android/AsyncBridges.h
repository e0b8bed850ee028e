#pragma once
// The maker's background transfers of shared pictures
// (doz.oredozeru.lumoapi.ImageLoaderBridge and FileSaverBridge): a file of a
// holder's provider is read or written on the library's thread, and the
// object "AndroidFileManager" is told by message once per transfer
// (OnAsyncTextureLoaded / OnAsyncFileSaved with the file name).
#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "android/ContentResolver.h"

namespace Android::lumoapi {

class ImageLoaderBridge {
public:
    static constexpr const char* RECEIVER_OBJECT = "AndroidFileManager";
    // Throws JavaException for a name that is not one plain file name or an empty authority.
    static std::shared_ptr<ImageLoaderBridge> init(const std::string& fileName, const std::string& authority);
    void loadAsync();
    // The picture's bytes once loaded; nullopt when the library has none.
    std::optional<JavaBytes> loadedData() const;

private:
    struct State {
        std::mutex mutex;
        std::optional<JavaBytes> data;
    };
    std::string _fileName, _authority, _caller;
    std::shared_ptr<State> _state = std::make_shared<State>();
};

class FileSaverBridge {
public:
    static constexpr const char* RECEIVER_OBJECT = "AndroidFileManager";
    static std::shared_ptr<FileSaverBridge> init(const std::string& fileName, const std::string& authority, JavaBytes bytes);
    void saveAsync();
    bool savingResult() const { return _result->load(); }

private:
    std::string _fileName, _authority, _caller;
    std::shared_ptr<JavaBytes> _bytes;
    std::shared_ptr<std::atomic<bool>> _result = std::make_shared<std::atomic<bool>>(false);
};

}  // namespace Android::lumoapi
