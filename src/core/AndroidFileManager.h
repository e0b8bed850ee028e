#pragma once
// The folder shared by the maker's apps on Android. One app is elected the
// holder: its own "SharedFiles" folder is the shared folder, and the other
// apps reach it through the holder's file provider. Carries out the file
// store's shared operations, synchronous and in the background.
#include <functional>
#include <map>
#include <optional>
#include <memory>
#include <string>
#include <vector>

#include "android/ContentResolver.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Routine.h"

namespace Engine {
class Texture2D;
}
namespace Android::lumoapi {
class ImageLoaderBridge;
class FileSaverBridge;
}  // namespace Android::lumoapi

namespace LumoCore {

class AndroidFileManager : public Engine::Component {
public:
    static inline AndroidFileManager* Instance = nullptr;
    static inline Engine::Event<> OnChangedSavingFilesAppsPackageAction;
    static constexpr const char* SAVE_PACAKAGE = "LumoCore_AndroidFile_SavePackage";
    static constexpr const char* OBJECT_NAME = "AndroidFileManager";
    static constexpr const char* SHARED_FOLDER = "SharedFiles";
    static constexpr const char* MARKER_FILE = "exists.txt";

    using TextureAction = std::function<void(std::shared_ptr<Engine::Texture2D>)>;

    struct AndroidTextureLoader {
        std::shared_ptr<Android::lumoapi::ImageLoaderBridge> loader;
        std::shared_ptr<Engine::Texture2D> texture;
        std::vector<TextureAction> action;  // every requester of the file, in request order
        bool isLoaded = false;
        bool answered = false;   // the requesters have been called
        bool discarded = false;  // dropped by StopAndDiscardAllAsyncOperations
    };
    struct AndroidFileSaver {
        std::shared_ptr<Android::lumoapi::FileSaverBridge> saver;
        bool isSucceeded = false;
        bool isSavingFinished = false;
        bool discarded = false;
    };

    std::string GetAndroidFilesDir() const;
    void OnGameResume();
    const std::string& SavingFilesAppsPackage() const { return _savingFilesAppsPackage; }
    const std::string& FolderPath() const { return _folderPath; }
    bool IsHolder() const;

    bool TextureExists(const std::string& textureName);
    bool TextFileExists(const std::string& fileName);
    // nullopt: no text (missing, unreadable, refused).
    std::optional<std::string> GetText(const std::string& fileName);
    std::shared_ptr<Engine::Texture2D> GetTexture2D(const std::string& textureName);
    // True when the file was written.
    bool SaveFileText(const std::string& fileName, const std::string& text);
    bool SaveTextureBytes(const std::string& textureName, const std::vector<uint8_t>& fileBytes);
    bool DeleteFile(const std::string& fileName, bool logErrorIfNotExist);

    std::string CreateTexturePathFromName(const std::string& textureName) const { return _folderPath + "/" + textureName + ".png"; }
    std::string CreateTextFilePathFromName(const std::string& fileName) const { return _folderPath + "/" + fileName; }

    // Background transfers. The routines answer once; `onSaved` (optional)
    // learns the save's outcome.
    Engine::Routine GetTexture2DAsync(std::string textureName, TextureAction onGetTextureAction);
    Engine::Routine SaveTextureBytesAsync(std::string textureName, std::vector<uint8_t> fileBytes,
                                          std::function<void(bool)> onSaved = nullptr);
    void OnAsyncTextureLoaded(const std::string& textureName);
    void OnAsyncFileSaved(const std::string& fileName);
    // Drops every pending transfer without answers; late messages are logged.
    void DiscardAllAsyncOperations();
    size_t PendingLoads() const { return _loadingTexturesQueue.size(); }
    size_t PendingSaves() const { return _savingFilesQueue.size(); }

    void OnCreated() override;
    void OnDestroyed() override;
    ENGINE_CLONEABLE(AndroidFileManager)

    static void ResetForTests() {
        Instance = nullptr;
        OnChangedSavingFilesAppsPackageAction.Clear();
    }

private:
    enum class Probe { Exists, Missing, Failed };
    std::string Authority(const std::string& packageId) const;
    std::string Address(const std::string& fileName) const;
    bool ProviderExists(const std::string& fileName, const std::string& holder) const;
    std::optional<Android::JavaBytes> ProviderReadPicture(const std::string& fileName) const;
    // Plain file of this app's own shared folder; "" when the name would leave it.
    std::string OwnPath(const std::string& fileName) const;
    void CreateOwnMarker();
    std::shared_ptr<Engine::Texture2D> Decode(const std::vector<uint8_t>& bytes) const;

    std::string _savingFilesAppsPackage;
    std::string _folderPath;
    std::map<std::string, std::shared_ptr<AndroidTextureLoader>> _loadingTexturesQueue;
    std::map<std::string, std::shared_ptr<AndroidFileSaver>> _savingFilesQueue;
};

}  // namespace LumoCore
