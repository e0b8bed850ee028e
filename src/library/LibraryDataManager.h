#pragma once
// The one owner of the games library document for the whole run: the cached
// or built-in document at start, a newer one from the cloud when due, the
// pictures the library shows, and which of the maker's apps are installed.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/LifecycleParticipant.h"
#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "library/LibraryData.h"
#include "online/Response.h"

namespace LumoCore {
struct AppContentData;
}

namespace LumoCore::Library {

// The answer of "getLibrary".
class LibraryResponse : public LumoCloud::Response {
public:
    static constexpr const char* ALREADY_UP_TO_DATE = "ALREADY_UP_TO_DATE";
    std::string libraryJson;
    bool isAlreadyUpToDate = false;
    explicit LibraryResponse(const std::string& responseText);
};

class LibraryDataManager : public Engine::Component, public LifecycleParticipant {
public:
    static inline LibraryDataManager* Instance = nullptr;
    static constexpr const char* TEMPLATE_PATH = "LumoCore/Managers/LibraryDataManager";
    static constexpr const char* DEFAULT_DATA_RESOURCE = "LumoCore/Library/DefaultData/LibraryDefaultJson";
    static constexpr float ALLOW_DOWNLOAD_EVENRYTHING_AGAIN_AFTER_DURATION = 1800.0f;
    static constexpr const char* EDITOR_INSTALLED_GAME_KEY = "LumoCore_Editor_InstalledGame_";
    static constexpr const char* TEXTURES_FEATURE_KEY = "Library";

    struct Keys {
        static constexpr const char* DATA = "LumoCore_Library_Data";
        static constexpr const char* LAST_LANGUAGE_REQUEST = "LumoCore_Library_LastLanguageCodeRequest";
        static constexpr const char* LAST_COUNTRY_REQUEST = "LumoCore_Library_LastCountryCodeRequest";
        static constexpr const char* LAST_BUILD_NUMBER = "LumoCore_Library_LastBuildNumber";
        static constexpr const char* USER_HAS_NOT_SEEN_NEW_CONTENT = "LumoCore_Library_UserHasNotSeenNewContent";
    };

    LibraryData* CurrentData() const { return _currentData.get(); }
    bool IsReady() const { return _isReady; }
    bool IsDownloadEverythingInProgress() const { return _isDownloadEverythingInProgress; }

    LibraryGame* GetCurrentGame() const;
    bool IsGameInstalled(int gameId);
    bool IsGameBundleInstalled(int gameBundleId);
    std::vector<int> GetInstalledGames();
    int GetInstalledGamesCount();
    // Opening another app: an installed one is launched (never behind the gate),
    // any other shows its store page, behind the gate when asked. onFinish (may be
    // null) hears once whether anything was opened.
    using OnFinish = std::function<void(bool)>;
    void OpenGame(int gameId, bool ifOpenStoreShowParentalGate, const AppContentData* addedConentDataToUrl, OnFinish onFinish);
    void LaunchGame(const LibraryGame* game, const AppContentData* addedConentDataToUrl, OnFinish onFinish);
    void OpenGameInStore(const LibraryGame* game, bool showParentalGate, OnFinish onFinish);

    void OnGameResume() override;
    bool ShouldUserSeeNewContent() const;
    void MarkNewContentAsSeen();

    // Makes `data` the document in use and sets it up; answers of the installed
    // check are dropped, since they were looked up in the previous document.
    void UseData(std::shared_ptr<LibraryData> data, bool ignoreTimers);
    void LoadCachedOrDefaultData();

    // Picture downloads of the last fetch.
    int TextureDownloadsInProgress() const { return _textureDownloadsInProgressCount; }
    int TextureDownloadsSucceeded() const { return _textureDownloadsSuccessCount; }
    int TextureDownloadsFailed() const { return _textureDownloadsFailureCount; }

    void OnCreated() override;
    void OnStarted() override;
    void OnDestroyed() override;
    ENGINE_CLONEABLE(LibraryDataManager)

    static void ResetForTests() { Instance = nullptr; }

private:
    void StartDownloadEverything();
    Engine::Routine DownloadEverythingIfNeeded();
    Engine::Routine DownloadJson();
    void HandleLibraryAnswer(const std::string& text, const std::string& languageCode, const std::string& countryCode);
    void DownloadGamesTexturesIfNeeded(LibraryData& data);
    void DownloadTextureIfNeeded(const std::string& url);
    void UpdateRemoteTexturesGC();
    void OnAndroidChangedSavingFilesAppsPackage();

    std::shared_ptr<LibraryData> _currentData;
    bool _isReady = false;
    bool _isInstance = false;
    LifecycleRegistration _lifecycle;
    bool _isDownloadEverythingInProgress = false;
    bool _isJsonAnswerHandled = false;
    float _lastDownloadEverythingCallTime = 0.0f;
    bool _hasDownloadEverythingStarted = false;
    int _textureDownloadsInProgressCount = 0;
    int _textureDownloadsSuccessCount = 0;
    int _textureDownloadsFailureCount = 0;
    // Completions of an abandoned picture step are not counted.
    uint64_t _textureGeneration = 0;
    std::vector<std::string> _requiredTextureNames;
    std::map<int, bool> _cachedIsGameInstalled;
    std::optional<std::vector<int>> _cachedInstalledGames;
    std::map<int, bool> _cachedIsGameBundleInstalled;
    int _sharedFolderHandlerToken = -1;
};

void RegisterLibrary();

}  // namespace LumoCore::Library
