/*
 * Keeps the library document that lists games, sections and picture addresses, and uses it to tell
 * which apps are installed and to open them or their store pages. At start a stored or bundled
 * document is loaded, then one routine asks the cloud for a newer one and requests its pictures.
 * UseData installs a document and drops the install caches, which are also cleared on resume.
 * Texture callbacks carry a generation number, so answers from an abandoned run do not disturb the
 * counters the routine waits on. The opening methods pass their result through a callback that
 * fires at most once.
 */
#include "library/LibraryDataManager.h"

#include <algorithm>

#include "android/Activity.h"
#include "android/Intent.h"
#include "android/JavaException.h"
#include "core/AndroidFileManager.h"
#include "core/AppLifecycleListener.h"
#include "core/FileManager.h"
#include "core/IOSLumoAPI.h"
#include "core/Loader.h"
#include "core/PersistentInstance.h"
#include "core/RemoteTexturesManager.h"
#include "core/SettingsManager.h"
#include "core/Utils.h"
#include "core/UtilsJson.h"
#include "engine/core/Core.h"
#include "engine/core/TestReset.h"
#include "engine/core/Time.h"
#include "engine/prefs/Prefs.h"
#include "engine/resources/Resources.h"
#include "library/LibraryManager.h"
#include "library/LibraryPageTemplates.h"
#include "library/NativeAppstore.h"
#include "online/DeepLinkManager.h"
#include "online/LumoCloudManager.h"
#include "online/User.h"
#include "online/analytics/AnalyticsManager.h"
#include "presentation/buttons/HomeLayout.h"
#include "presentation/localization/LocalizationInfo.h"
#include "presentation/windows/WindowManager.h"

namespace LumoCore::Library {

// An error result leaves libraryJson empty and isAlreadyUpToDate unchanged, so the caller has to
// check resultType first. An up-to-date message carries no document, which is why it returns
// before the lookup that would log an empty one.
LibraryResponse::LibraryResponse(const std::string& responseText) : Response(responseText, "LibraryResponse") {
    if (resultType == ResultType::Error) return;
    if (message == ALREADY_UP_TO_DATE) {
        isAlreadyUpToDate = true;
        return;
    }
    libraryJson = GetStringFromJWTData("library_json", true);
    if (libraryJson.empty()) Utils::SystemLogError("libraryJson is null or empty!");
}

// ---------------------------------------------------------------- lifecycle

void LibraryDataManager::OnCreated() {
    // A second instance leaves here with _isInstance unset, so it registers no listener or handler
    // and OnStarted does nothing for it.
    if (!KeepFirstInstance(Instance, this)) return;
    _isInstance = true;
    _lifecycle = AppLifecycleListener::Register(LifecycleRank::LibraryData, *this);
    // The handler looks up Instance when it fires and does not capture this, so an event arriving
    // after the instance is gone is ignored. The token is kept for removal in OnDestroyed.
    _sharedFolderHandlerToken = static_cast<int>(AndroidFileManager::OnChangedSavingFilesAppsPackageAction.Add([] {
        if (Instance) Instance->OnAndroidChangedSavingFilesAppsPackage();
    }));
}

void LibraryDataManager::OnStarted() {
    if (!_isInstance) return;
    // Loading comes first so that a document can be in use before the network answers, and so that
    // DownloadJson can send its dateModified.
    LoadCachedOrDefaultData();
    StartDownloadEverything();
}

void LibraryDataManager::OnDestroyed() {
    // A duplicate that is destroyed must not clear Instance or remove the handler that belongs to
    // the first instance.
    if (Instance != this) return;
    Instance = nullptr;
    AndroidFileManager::OnChangedSavingFilesAppsPackageAction.Remove(static_cast<Engine::EventToken>(_sharedFolderHandlerToken));
}

// ---------------------------------------------------------------- the document

void LibraryDataManager::UseData(std::shared_ptr<LibraryData> data, bool ignoreTimers) {
    // The caches go together with the old document because their answers were derived from it: a
    // game unknown before may be listed now, and a bundle may have other members. They are cleared
    // before Init, so nothing Init asks for can be answered from stale entries.
    _currentData = std::move(data);
    _cachedIsGameInstalled.clear();
    _cachedIsGameBundleInstalled.clear();
    _cachedInstalledGames.reset();
    if (_currentData) _currentData->Init(ignoreTimers);
}

void LibraryDataManager::LoadCachedOrDefaultData() {
    const int build = SettingsManager::CurrentMainSettings().bundleVersionCode;
    // A stored document does not survive a change of build. With 41 stored and build 42 running,
    // the stored document is deleted, 42 is saved and the bundled default is loaded below; on the
    // next start 42 equals 42 and the stored document may be used again.
    if (build != Engine::Prefs::GetInt(Keys::LAST_BUILD_NUMBER, 0)) {
        if (Engine::Prefs::HasKey(Keys::DATA)) Engine::Prefs::DeleteKey(Keys::DATA);
        Engine::Prefs::SetInt(Keys::LAST_BUILD_NUMBER, build);
    }
    std::shared_ptr<LibraryData> data;
    // The default resource is used both when nothing is stored and when the stored text fails to
    // load. If the default fails too, _currentData stays as it was, and the other methods have to
    // cope with a null document.
    if (!Engine::Prefs::HasKey(Keys::DATA) || !Utils::TryLoadSerializableClassFromPrefs(Keys::DATA, data))
        Utils::TryLoadSerializableClassFromResources(DEFAULT_DATA_RESOURCE, data);
    if (data) UseData(std::move(data), false);
}

LibraryGame* LibraryDataManager::GetCurrentGame() const {
    return _currentData ? _currentData->GetGame(SettingsManager::CurrentMainSettings().gameId) : nullptr;
}

bool LibraryDataManager::ShouldUserSeeNewContent() const {
    // A missing key reads as 0, meaning there is nothing new to see. HandleLibraryAnswer sets it
    // to 1 when it accepts a document, and MarkNewContentAsSeen deletes it.
    return Engine::Prefs::GetInt(Keys::USER_HAS_NOT_SEEN_NEW_CONTENT, 0) == 1;
}

void LibraryDataManager::MarkNewContentAsSeen() { Engine::Prefs::DeleteKey(Keys::USER_HAS_NOT_SEEN_NEW_CONTENT); }

// ---------------------------------------------------------------- installed apps

bool LibraryDataManager::IsGameInstalled(int gameId) {
    // Bundles are answered by IsGameBundleInstalled, which calls this method for the members; an
    // id of a bundle is therefore never installed here.
    if (LibraryGame::IsGameBundle(gameId)) return false;
    auto cached = _cachedIsGameInstalled.find(gameId);
    if (cached != _cachedIsGameInstalled.end()) return cached->second;
    // The running app counts as installed without a lookup, even when no document is loaded or the
    // document does not list it.
    if (gameId == SettingsManager::CurrentMainSettings().gameId) return _cachedIsGameInstalled[gameId] = true;
    if (Utils::IsEditor)
        return _cachedIsGameInstalled[gameId] = Engine::Prefs::GetInt(EDITOR_INSTALLED_GAME_KEY + std::to_string(gameId), 0) == 1;
    LibraryGame* game = nullptr;
    if (_currentData) {
        game = _currentData->GetGame(gameId);
    }
    // This answer is not cached, nor are the ones for a missing scheme or package name below. They
    // describe a gap in the data, not the state of the device, so the next call looks again.
    if (!game) return false;
    if (Utils::IsIOS) {
        const auto* info = game->platforms && game->platforms->ios ? &*game->platforms->ios : nullptr;
        if (!info || info->urlScheme.empty()) {
            Utils::SystemLogError("urlScheme is null or empty for gameId[" + std::to_string(gameId) + "]");
            return false;
        }
        return _cachedIsGameInstalled[gameId] = IOSLumoAPI::IsGameInstalled(info->urlScheme);
    }
    const std::string packageName = game->GetBundleId().value_or("");
    if (packageName.empty()) {
        Utils::SystemLogError("packagename is null or empty for gameId[" + std::to_string(gameId) + "]");
        return false;
    }
    bool installed = false;
    try {
        Android::Activity::getPackageManager().getPackageInfo(packageName, 0);
        installed = true;
    } catch (const Android::JavaException&) {
        // The package manager reports an absent package by throwing, so the exception is an
        // ordinary negative answer here and is cached like a positive one.
        installed = false;  // unknown package
    }
    return _cachedIsGameInstalled[gameId] = installed;
}

bool LibraryDataManager::IsGameBundleInstalled(int gameBundleId) {
    if (!LibraryGame::IsGameBundle(gameBundleId)) return false;
    auto cached = _cachedIsGameBundleInstalled.find(gameBundleId);
    if (cached != _cachedIsGameBundleInstalled.end()) return cached->second;
    LibraryGame* bundle = _currentData ? _currentData->GetGame(gameBundleId) : nullptr;
    // A bundle counts as installed when it is known, has at least one member and all members are
    // installed. With members 3 and 5 and only 3 installed, the loop stops at 5 and false is
    // cached. The explicit check for an empty list matters because the loop alone would leave such
    // a bundle installed.
    bool installed = bundle && !bundle->games.empty();
    if (installed)
        for (int member : std::vector<int>(bundle->games))
            if (!IsGameInstalled(member)) {
                installed = false;
                break;
            }
    return _cachedIsGameBundleInstalled[gameBundleId] = installed;
}

std::vector<int> LibraryDataManager::GetInstalledGames() {
    if (_cachedInstalledGames) return *_cachedInstalledGames;
    std::vector<int> ids;
    // Without a document the result is an empty list, and that is cached too; UseData resets it
    // once a document arrives. Bundles in the list drop out because IsGameInstalled returns false
    // for them.
    if (_currentData && _currentData->games) {
        std::vector<int> all;
        for (const LibraryGame& g : *_currentData->games) all.push_back(g.id);
        for (int id : all)
            if (IsGameInstalled(id)) ids.push_back(id);
    }
    _cachedInstalledGames = ids;
    return ids;
}

int LibraryDataManager::GetInstalledGamesCount() {
    if (!_currentData || !_currentData->games) return 0;
    std::vector<int> all;
    for (const LibraryGame& g : *_currentData->games) all.push_back(g.id);
    // Counts through IsGameInstalled and its per-game cache, without reading or filling the cached
    // list of GetInstalledGames.
    return static_cast<int>(std::count_if(all.begin(), all.end(), [this](int id) { return IsGameInstalled(id); }));
}

// ---------------------------------------------------------------- fetching

void LibraryDataManager::OnGameResume() {
    // Apps can be installed or removed while this one is in the background, so earlier answers
    // cannot be kept. This happens before the progress check, so the caches are refreshed even if
    // a download is still running.
    _cachedIsGameInstalled.clear();
    _cachedIsGameBundleInstalled.clear();
    _cachedInstalledGames.reset();
    if (_isDownloadEverythingInProgress) return;
    // A run is due if none has started or enough time has passed since the last one began. If the
    // limit were 600 seconds, a run begun at 100 would not be due at 650, but would be at 700. A
    // missing document or a failed picture starts a new run without waiting for the limit.
    const bool due = !_hasDownloadEverythingStarted ||
                     Engine::Time::realtimeSinceStartup() - _lastDownloadEverythingCallTime >=
                         ALLOW_DOWNLOAD_EVENRYTHING_AGAIN_AFTER_DURATION;
    if (!_currentData || _textureDownloadsFailureCount > 0 || due) StartDownloadEverything();
}

void LibraryDataManager::OnAndroidChangedSavingFilesAppsPackage() {
    Utils::SystemLog("LibraryDataManagter OnAndroidChangedSavingFilesAppsPackage");
    if (FileManager::instance) FileManager::instance->StopAndDiscardAllAsyncOperations();
    if (RemoteTexturesManager::Instance) RemoteTexturesManager::Instance->StopAndDiscardAllDownloads();
    StopAllRoutines();
    // Moves past the generation held by callbacks of the discarded downloads, so a late answer
    // cannot change the counters of the run started below.
    ++_textureGeneration;
    // The stopped routine never reaches the line that lowers this flag. Left raised, it would make
    // StartDownloadEverything return at once and block later runs.
    _isDownloadEverythingInProgress = false;
    StartDownloadEverything();
}

void LibraryDataManager::StartDownloadEverything() {
    if (_isDownloadEverythingInProgress) return;
    StartRoutine(DownloadEverythingIfNeeded());
}

Engine::Routine LibraryDataManager::DownloadEverythingIfNeeded() {
    // The flag is raised inside the routine, so it is checked again here in case another run has
    // raised it since StartDownloadEverything looked.
    if (_isDownloadEverythingInProgress) co_return;
    _isDownloadEverythingInProgress = true;
    _hasDownloadEverythingStarted = true;
    // The time is taken before the wait for the cloud, so the limit in OnGameResume counts from
    // the start of a run and not from its end.
    _lastDownloadEverythingCallTime = Engine::Time::realtimeSinceStartup();
    co_await Engine::Wait::Until([] { return LumoCloud::User::CanUseCloud(); });

    // Remembers the date before the request so that a changed document can be recognised
    // afterwards. Having had no document is kept as nullopt, which differs from any date, so a
    // first document counts as changed.
    const std::optional<std::string> dateModified =
        _currentData ? std::optional<std::string>(_currentData->dateModified) : std::nullopt;
    {
        Engine::Routine json = DownloadJson();
        co_await std::move(json);
    }

    // The generation changes before the counters are reset. Otherwise a callback from an earlier
    // run could lower the new count and end the wait below while pictures are still loading.
    ++_textureGeneration;
    _textureDownloadsInProgressCount = 0;
    _textureDownloadsSuccessCount = 0;
    _textureDownloadsFailureCount = 0;
    if (_currentData) {
        std::shared_ptr<LibraryData> data = _currentData;  // the step reads one document throughout
        DownloadGamesTexturesIfNeeded(*data);
        if (dateModified != std::optional<std::string>(_currentData->dateModified)) UpdateRemoteTexturesGC();
    }
    // Ready means that a document is in use, whether new, stored or bundled. It does not wait for
    // the pictures.
    _isReady = _currentData != nullptr;
    LibraryDataManager* self = this;
    // Successes and failures both lower the count, so failed pictures do not hold up the run. With
    // nothing requested the count is 0 and the wait is already met.
    co_await Engine::Wait::Until([self] { return self->_textureDownloadsInProgressCount <= 0; });
    _isDownloadEverythingInProgress = false;
}

Engine::Routine LibraryDataManager::DownloadJson() {
    std::string languageCode, countryCode;
    LocalizationInfo::GetLanguageCodeAndCountryCode(languageCode, countryCode);
    Engine::Json::Value libraryData = Engine::Json::Value::object();
    const std::string lastLanguage = Engine::Prefs::GetString(Keys::LAST_LANGUAGE_REQUEST, "");
    const std::string lastCountry = Engine::Prefs::GetString(Keys::LAST_COUNTRY_REQUEST, "");
    // The stored values belong to the last accepted document, and an empty one means that none was
    // recorded, which is not a change. With "en" stored and "de" current the flag is sent, and it
    // is sent again on later requests until a new document is accepted and "de" is stored.
    if ((!lastLanguage.empty() && lastLanguage != languageCode) || (!lastCountry.empty() && lastCountry != countryCode))
        libraryData["did_user_change_settings"] = true;
    if (_currentData) libraryData["date_modified"] = _currentData->dateModified;
    Engine::Json::Value fields = Engine::Json::Value::object();
    fields["library_data"] = std::move(libraryData);

    LumoCloud::LumoCloudManager* cloud = LumoCloud::LumoCloudManager::Instance;
    if (!cloud) {
        Utils::SystemLogError("LumoCloudManager is null!");
        co_return;
    }
    // Lowered before sending, because an answer delivered during the call would otherwise be
    // overwritten and the wait below would not end.
    _isJsonAnswerHandled = false;
    Engine::Ref<LibraryDataManager> ref(this);
    cloud->SendOperation(
        "getLibrary", std::move(fields),
        [ref, languageCode, countryCode](const std::string& text) {
            // The manager may be destroyed before the answer arrives, so the callback holds a Ref
            // and checks it. Language and country are captured by value, so the pair saved later
            // is the one that was requested, even if the settings have changed since.
            LibraryDataManager* manager = ref.Get();
            if (!manager) return;
            manager->HandleLibraryAnswer(text, languageCode, countryCode);
            // Raised after the answer has been processed, and also when it was refused, so the
            // routine continues with whichever document is then in use.
            manager->_isJsonAnswerHandled = true;
        },
        true);
    LibraryDataManager* self = this;
    co_await Engine::Wait::Until([self] { return self->_isJsonAnswerHandled; });
}

void LibraryDataManager::HandleLibraryAnswer(const std::string& text, const std::string& languageCode,
                                             const std::string& countryCode) {
    LibraryResponse response(text);
    response.Log();
    // An error or an up-to-date answer leaves the current document, the stored text and the
    // new-content mark untouched.
    if (response.resultType != LumoCloud::Response::ResultType::Ok || response.isAlreadyUpToDate) return;
    if (response.libraryJson.empty()) return;  // already logged
    auto data = std::make_shared<LibraryData>();
    std::string error;
    if (!Engine::Json::TryParse(response.libraryJson, *data, &error)) {
        // One error for the whole refusal: the document in use stays.
        Utils::SystemLogError("Failed to parse libraryJson[" + response.libraryJson + "] " + error);
        return;
    }
    // The date is required because it is sent with the next request and compared to detect a
    // change of document.
    if (data->dateModified.empty()) {
        Utils::SystemLogError("libraryData.dateModified is null or empty!");
        return;
    }
    // Logged before UseData, since moving the pointer into that call leaves data null.
    Utils::SystemLog("Downloaded new library json! cms_version[" + std::to_string(data->cmsVersion) + "] dateModified[" +
                     data->dateModified + "]");
    UseData(std::move(data), true);
    // The received text is stored only after it has been parsed and checked, so a refused answer
    // cannot replace a good stored document. Language and country are saved along with it to
    // describe the document now in use.
    Engine::Prefs::SetString(Keys::DATA, response.libraryJson);
    Engine::Prefs::SetString(Keys::LAST_LANGUAGE_REQUEST, languageCode);
    Engine::Prefs::SetString(Keys::LAST_COUNTRY_REQUEST, countryCode);
    Engine::Prefs::SetInt(Keys::USER_HAS_NOT_SEEN_NEW_CONTENT, 1);
}

// ---------------------------------------------------------------- pictures

void LibraryDataManager::DownloadGamesTexturesIfNeeded(LibraryData& data) {
    _requiredTextureNames.clear();
    const int self = SettingsManager::CurrentMainSettings().gameId;
    // Requests go out by importance: the running game's icon, the pictures of the featured game,
    // the regular and round pictures of the other games, then icons and covers, and section icons
    // last. An address requested twice is counted twice, but its name is kept once.
    if (LibraryGame* own = data.GetGame(self)) DownloadTextureIfNeeded(own->iconUrl);
    LibraryGame* featured = data.GetFeaturedGame();
    if (featured) {
        const LibraryGame copy = *featured;
        for (const std::string* url : {&copy.coverPhotoUrl, &copy.regularUrl, &copy.roundUrl, &copy.iconUrl})
            DownloadTextureIfNeeded(*url);
    }
    // The featured game's pictures have already been requested, so both loops below skip its id.
    // With no featured game, -1 serves as an id that is not expected to match.
    const int featuredId = featured ? featured->id : -1;
    // Entries listed by earlier sections come first; ties keep the document's order.
    std::vector<LibraryGame> ordered = data.games ? *data.games : std::vector<LibraryGame>{};
    // These pointers refer into the document in use and are not copies. The caller holds a shared
    // pointer to it for the whole step, which keeps them valid.
    std::vector<const LibrarySection*> sections;
    if (_currentData && _currentData->regularStructure)
        for (const LibrarySection& s : _currentData->regularStructure->sections) sections.push_back(&s);
    // The first section that contains just one of the two games decides. With sections {7, 3} and
    // {5} and the document order 5, 3, 9, 7, the result is 3, 7, 5, 9: the first section's games
    // lead in document order, and 9, which is in no section, comes last.
    std::stable_sort(ordered.begin(), ordered.end(), [&](const LibraryGame& a, const LibraryGame& b) {
        for (const LibrarySection* s : sections) {
            const bool ia = s->ContainsGame(a.id), ib = s->ContainsGame(b.id);
            if (ia != ib) return ia;
        }
        return false;
    });
    for (const LibraryGame& g : ordered) {
        if (g.id == featuredId) continue;
        DownloadTextureIfNeeded(g.regularUrl);
        DownloadTextureIfNeeded(g.roundUrl);
    }
    for (const LibraryGame& g : ordered) {
        if (g.id == featuredId) continue;
        if (g.id != self) DownloadTextureIfNeeded(g.iconUrl);
        DownloadTextureIfNeeded(g.coverPhotoUrl);
    }
    for (const LibrarySection* s : sections) DownloadTextureIfNeeded(s->iconUrl);
}

void LibraryDataManager::DownloadTextureIfNeeded(const std::string& url) {
    // Covers an empty address as well, because all_of is true for an empty range. The character is
    // taken as unsigned because isspace is undefined for negative values, which bytes of non-ASCII
    // text can give.
    if (std::all_of(url.begin(), url.end(), [](unsigned char c) { return std::isspace(c) != 0; })) return;
    RemoteTexturesManager* cache = RemoteTexturesManager::Instance;
    if (!cache) {
        Utils::SystemLogError("RemoteTexturesManager.Instance is null!");
        return;
    }
    // Counted before the request, so that an answer delivered during the call finds its own entry
    // to take off and the count does not drop below zero.
    ++_textureDownloadsInProgressCount;
    Engine::Ref<LibraryDataManager> ref(this);
    const uint64_t generation = _textureGeneration;
    const std::string name = cache->DownloadTextureIfNeeded(
        url,
        [ref, generation](RemoteTexturesManager::ResultType result) {
            LibraryDataManager* manager = ref.Get();
            if (!manager || manager->_textureGeneration != generation) return;
            --manager->_textureDownloadsInProgressCount;
            // A failure count above zero makes OnGameResume start another run without waiting for
            // the time limit.
            if (result == RemoteTexturesManager::ResultType::Failure) ++manager->_textureDownloadsFailureCount;
            if (result == RemoteTexturesManager::ResultType::Success) ++manager->_textureDownloadsSuccessCount;
        },
        true);
    // Several games can share a picture, so a name is added once. An empty name is left out, as
    // there is nothing to keep under it.
    if (!name.empty() && std::find(_requiredTextureNames.begin(), _requiredTextureNames.end(), name) == _requiredTextureNames.end())
        _requiredTextureNames.push_back(name);
}

void LibraryDataManager::UpdateRemoteTexturesGC() {
    // An empty list is not passed on, so a run that gathered no names leaves the set given earlier
    // as it is.
    if (_requiredTextureNames.empty()) {
        Utils::SystemLog("_requiredTextureNames.Count == 0");
        return;
    }
    RemoteTexturesGC::RemoteTexturesGCManager::SetRequeredTextues(TEXTURES_FEATURE_KEY, _requiredTextureNames, true);
    _requiredTextureNames.clear();
}

// ---------------------------------------------------------------- registration

void RegisterLibrary() {
    Engine::Templates::Register(LibraryDataManager::TEMPLATE_PATH,
                                [](Engine::GameObject& root) { root.AddComponent<LibraryDataManager>(); });
    // The check reads Instance when it is called, so its answer follows the manager's creation and
    // destruction.
    Loader::RegisterManager("LibraryDataManager", [] { return LibraryDataManager::Instance != nullptr; });
    RegisterLibraryScreen();
    LibraryPageTemplates::Register();
}

}  // namespace LumoCore::Library

// ---------------------------------------------------------------- opening another app

namespace LumoCore::Library {

namespace {
// Each caller hears at most one answer.
LibraryDataManager::OnFinish Once(LibraryDataManager::OnFinish onFinish) {
    // The flag is shared because copying a std::function copies its captures; with a plain bool,
    // the open action and the cancel action would each have their own and could both answer. It is
    // set before the call, so an answer given from inside onFinish is dropped as well. An empty
    // onFinish is allowed.
    auto done = std::make_shared<bool>(false);
    return [done, onFinish = std::move(onFinish)](bool opened) {
        if (*done) return;
        *done = true;
        if (onFinish) onFinish(opened);
    };
}
std::string IdText(const LibraryGame& game) { return std::to_string(game.id); }
}  // namespace

void LibraryDataManager::OpenGame(int gameId, bool ifOpenStoreShowParentalGate, const AppContentData* addedConentDataToUrl,
                                  OnFinish onFinish) {
    onFinish = Once(std::move(onFinish));
    LibraryGame* game = _currentData ? _currentData->GetGame(gameId) : nullptr;
    if (!game) {
        Utils::SystemLogError("OpenGame: game is null for gameId[" + std::to_string(gameId) + "]");
        onFinish(false);
        return;
    }
    // The added content is used on the launch path alone; if the store is opened instead, it is
    // not passed on.
    if (IsGameInstalled(gameId))
        LaunchGame(game, addedConentDataToUrl, onFinish);
    else
        OpenGameInStore(game, ifOpenStoreShowParentalGate, onFinish);
}

void LibraryDataManager::LaunchGame(const LibraryGame* game, const AppContentData* addedConentDataToUrl, OnFinish onFinish) {
    onFinish = Once(std::move(onFinish));
    if (!game) {
        Utils::SystemLogError("game is null!");
        onFinish(false);
        return;
    }
    if (Utils::IsEditor) {
        Utils::SystemLog("LibraryDataManager.LaunchGame called in editor. gameId[" + IdText(*game) + "]");
        onFinish(true);
        return;
    }
    // Read on both platforms, because the Android path also builds its deep link from this
    // urlScheme.
    const LibraryGame::Platforms::IOSInfo* ios = game->platforms && game->platforms->ios ? &*game->platforms->ios : nullptr;
    if (Utils::IsIOS) {
        if (!ios || ios->urlScheme.empty() || ios->itunesLink.empty()) {
            Utils::SystemLogError(std::string(!ios || ios->urlScheme.empty() ? "urlScheme" : "itunesLink") +
                                  " is null or empty for gameId[" + IdText(*game) + "]");
            onFinish(false);
            return;
        }
        if (addedConentDataToUrl && DeepLinkManager::Instance)
            IOSLumoAPI::OpenUrl(DeepLinkManager::Instance->AddDataToUrl(ios->urlScheme + "://", *addedConentDataToUrl));
        else
            IOSLumoAPI::OpenGameWithInfo(ios->urlScheme, ios->itunesLink);
        onFinish(true);
        return;
    }
    const std::string package = game->GetBundleId().value_or("");
    if (package.empty()) {
        Utils::SystemLogError("appPackageName is null or empty for gameId[" + IdText(*game) + "]");
        onFinish(false);
        return;
    }
    if (!addedConentDataToUrl || !DeepLinkManager::Instance) {
        // An installed package without a launcher entry, or a refused start, opened nothing.
        std::optional<Android::Intent> intent;
        try {
            intent = Android::Activity::getPackageManager().getLaunchIntentForPackage(package);
            if (intent) Android::Activity::startActivity(*intent);
        } catch (const Android::JavaException& e) {
            Utils::SystemLogError("LaunchGame: cannot start package[" + package + "] " + e.what());
            // Cleared so that an intent that was found but could not be started is reported as not
            // opened, the same as no intent at all.
            intent.reset();
        }
        if (!intent) Utils::SystemLogError("LaunchGame: no launch intent for package[" + package + "]");
        onFinish(intent.has_value());
        return;
    }
    if (!ios || ios->urlScheme.empty()) {
        Utils::SystemLogError("urlScheme is null or empty for gameId[" + IdText(*game) + "]");
        onFinish(false);
        return;
    }
    const std::string link = DeepLinkManager::Instance->AddDataToUrl(ios->urlScheme + "://", *addedConentDataToUrl);
    bool fellBack = false;
    // The fallback works on its own copy of the game, so it does not depend on the document that
    // the pointer came from, which UseData may replace.
    const LibraryGame copy = *game;
    Engine::Ref<LibraryDataManager> ref(this);
    Utils::OpenSpecialUrlAndroid(link, package, "", [&fellBack, ref, copy, onFinish] {
        fellBack = true;
        if (LibraryDataManager* manager = ref.Get()) manager->OpenGameInStore(&copy, true, onFinish);
    });
    // If the fallback ran, OpenGameInStore gives the answer, possibly later, after the parental
    // gate. Answering true here as well would use up the single answer before the store result is
    // known.
    if (!fellBack) onFinish(true);
}

void LibraryDataManager::OpenGameInStore(const LibraryGame* game, bool showParentalGate, OnFinish onFinish) {
    onFinish = Once(std::move(onFinish));
    if (!game) {
        Utils::SystemLogError("game is null!");
        onFinish(false);
        return;
    }
    // The store step is packed into a function because the parental gate may run it later. It
    // captures values and not the game pointer, which may no longer be valid by then.
    std::function<bool()> open;
    if (Utils::IsIOS) {
        const auto* ios = game->platforms && game->platforms->ios ? &*game->platforms->ios : nullptr;
        if (!ios || ios->urlScheme.empty() || ios->itunesLink.empty()) {
            Utils::SystemLogError(std::string(!ios || ios->urlScheme.empty() ? "urlScheme" : "itunesLink") +
                                  " is null or empty for gameId[" + IdText(*game) + "]");
            onFinish(false);
            return;
        }
        const int64_t storeId = game->GetStoreID();
        // The native store page needs both the document's permission and a store id, where -1
        // means there is none. If opening it fails, the action below falls back to the link.
        const bool native = _currentData && _currentData->ShouldUseNativeAppstore() && storeId != -1;
        const std::string scheme = ios->urlScheme, link = ios->itunesLink;
        open = [native, storeId, scheme, link] {
            if (!native || !NativeAppstore::OpenAppInStore(storeId)) IOSLumoAPI::OpenGameWithInfo(scheme, link);
            return true;
        };
    } else {
        std::string url, fallback, package;
        Utils::GetAndroidStoreUrl(game->GetStoreLinks(), url, fallback, package);
        open = [url, fallback, package] {
            // The result is read straight after the call, so a failure reported during the call
            // turns into false.
            bool failed = false;
            Utils::OpenSpecialUrlAndroid(url, package, fallback, [&failed] { failed = true; });
            return !failed;
        };
    }
    if (!showParentalGate) {
        onFinish(open());
        return;
    }
    if (!WindowManager::instance) {
        Utils::SystemLogError("WindowManager.instance is null!");
        onFinish(false);
        return;
    }
    // Passing the gate runs the store step and reports its result; the other action reports false.
    // Both copies of onFinish share one flag, so the caller still gets a single answer.
    WindowManager::instance->OpenPerentalControlWithAction([open, onFinish] { onFinish(open()); },
                                                           [onFinish] { onFinish(false); }, false);
}

bool LibraryGame::OpenBundleAppStore() const {
    if (!IsGameBundle()) return false;
    LibraryDataManager* manager = LibraryDataManager::Instance;
    // The native page is tried first; if it is unavailable or fails to open, control falls through
    // to the store address. On iOS the address route returns true without a result from the
    // system, while the other route can report a failure.
    const int64_t storeId = GetStoreID();
    // Only a platform with an in-app store page takes the native way.
    if (Utils::IsIOS && manager && manager->CurrentData() && manager->CurrentData()->ShouldUseNativeAppstore() && storeId != -1 &&
        NativeAppstore::OpenAppInStore(storeId))
        return true;
    const std::string url = GetStoreUrl().value_or("");
    if (url.empty()) {
        Utils::SystemLogError("storeUrl is null or empty!");
        return false;
    }
    if (Utils::IsIOS) {
        IOSLumoAPI::OpenUrl(url);
        return true;
    }
    bool failed = false;
    Utils::OpenSpecialUrlAndroid(url, "", "", [&failed] { failed = true; });
    return !failed;
}

LUMO_TEST_RESET(Library, LibraryDataManager::ResetForTests);

}  // namespace LumoCore::Library
