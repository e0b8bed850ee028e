/*
 * Moves the save text between the game and the cloud through two static callbacks given to Init. A
 * login, a merge or a send first records the pending work in Prefs, and only a successful answer
 * deletes that record, so OnGameResume can try again after a failure or a restart. The two
 * in-progress flags keep transfers of one component from overlapping: a download is refused while
 * another runs, an upload waits in a routine.
 */
#include "online/LumoCloudGameDataManager.h"

#include "core/Utils.h"
#include "engine/core/TestReset.h"
#include "engine/core/Time.h"
#include "engine/prefs/Prefs.h"
#include "online/GetGameDataResponse.h"
#include "online/LumoCloudManager.h"
#include "online/User.h"

namespace LumoCore::LumoCloud {

namespace {
constexpr const char* TYPE_NAME = "LumoCloudGameDataManager";

// Callers pass nullptr when they don't care about the result, and calling an empty std::function
// throws.
void Finish(const LumoCloudGameDataManager::OnFinish& onFinish, bool success) {
    if (onFinish) onFinish(success);
}
void DeleteIfPresent(const char* key) {
    if (Engine::Prefs::HasKey(key)) Engine::Prefs::DeleteKey(key);
}
}  // namespace

void LumoCloudGameDataManager::Init(GameDataGetter gameDataGetter, GameDataSetter gameDataSetter) {
    _gameDataGetter = std::move(gameDataGetter);
    _gameDataSetter = std::move(gameDataSetter);
}

bool LumoCloudGameDataManager::IsInitialized(bool logErrorIfFalse) {
    bool initialized = _gameDataGetter && _gameDataSetter;
    if (!initialized && logErrorIfFalse) Utils::SystemLogError(std::string(TYPE_NAME) + " Is Not Initialized!");
    return initialized;
}

void LumoCloudGameDataManager::OnCreated() {
    Engine::Ref<LumoCloudGameDataManager> self(this);
    // The subscription holds a Ref, not a bare pointer, and the token is kept so that OnDestroyed
    // can remove it.
    _syncToken = User::OnSyncAction.Add([self](User::SyncType type) {
        if (auto* manager = self.Get()) manager->OnSync(static_cast<int>(type));
    });
}

void LumoCloudGameDataManager::OnDestroyed() {
    User::OnSyncAction.Remove(_syncToken);
    _syncToken = 0;
}

void LumoCloudGameDataManager::OnSync(int syncType) {
    if (static_cast<User::SyncType>(syncType) != User::SyncType::Login) return;
    // Recorded before the attempt: if GetGameData refuses because the game is not initialized, the
    // cloud is busy or there is no manager, the request is still there for the next resume.
    Engine::Prefs::SetInt(SHOULD_GET_GAME_DATA_KEY, 1);
    GetGameData(nullptr);
}

void LumoCloudGameDataManager::OnUserMerge() {
    Engine::Prefs::SetInt(SHOULD_GET_GAME_DATA_KEY, 1);
    // Being busy is normal here, so the call is skipped; GetGameData would log it as an error.
    if (!IsCloudActionInProgress()) GetGameData(nullptr);
}

void LumoCloudGameDataManager::GetGameData(OnFinish onFinish) {
    if (!IsInitialized(true)) return Finish(onFinish, false);
    if (IsCloudActionInProgress()) {
        Utils::SystemLogError("GetGameData: IsCloudActionInProgress() is true!");
        return Finish(onFinish, false);
    }
    LumoCloudManager* cloud = LumoCloudManager::Instance;
    if (!cloud) {
        Utils::SystemLogError("LumoCloudManager is null!");
        return Finish(onFinish, false);
    }
    // Raised before the call, since an answer delivered within the call would clear it first and a
    // later assignment would leave it stuck on true.
    _isGetting = true;
    Engine::Ref<LumoCloudGameDataManager> self(this);
    // The component may be gone when the answer arrives. The setter is static and still receives
    // the data; only clearing _isGetting needs the component.
    cloud->GetGameData([self, onFinish = std::move(onFinish)](const std::shared_ptr<GetGameDataResponse>& response) {
        bool ok = response->IsResultOk();
        if (ok) DeleteIfPresent(SHOULD_GET_GAME_DATA_KEY);
        if (response->hasData && _gameDataSetter) _gameDataSetter(response->gameDataJson);
        // Cleared before onFinish runs, so that callback can start another transfer.
        if (auto* manager = self.Get()) manager->_isGetting = false;
        Finish(onFinish, ok);
    });
}

void LumoCloudGameDataManager::SendGameData(OnFinish onFinish) {
    if (!IsInitialized(true)) return Finish(onFinish, false);
    Engine::Prefs::SetInt(SHOULD_SEND_GAME_DATA_KEY, 1);
    StartRoutine(SendRoutine(std::move(onFinish)));
}

Engine::Routine LumoCloudGameDataManager::SendRoutine(OnFinish onFinish) {
    float waited = 0;
    while (IsCloudActionInProgress()) {
        // Checked before each further frame and strictly greater: with frames of 0.5 s, 20 frames
        // give exactly 10 and the wait goes on, the 21st gives 10.5 and it fails. The pending key
        // stays for a later resume.
        if (waited > MAX_WAIT_SECONDS) {
            Utils::SystemLogError("IsCloudActionInProgress() is true for more " + std::to_string(static_cast<int>(MAX_WAIT_SECONDS)) +
                                  " seconds!");
            Finish(onFinish, false);
            co_return;
        }
        co_await Engine::Wait::Frame();
        waited += Engine::Time::deltaTime();
    }
    LumoCloudManager* cloud = LumoCloudManager::Instance;
    if (!cloud) {
        Utils::SystemLogError("LumoCloudManager is null!");
        Finish(onFinish, false);
        co_return;
    }
    // There is no co_await between the end of the wait and this line, so two waiting uploads
    // cannot both find the cloud free.
    _isSending = true;
    // Read after the wait, so the upload carries the save as it is now, not as it was when
    // SendGameData was called.
    std::string json = _gameDataGetter ? _gameDataGetter() : std::string();
    Engine::Ref<LumoCloudGameDataManager> self(this);
    cloud->SetGameData(json, [self, onFinish](const std::shared_ptr<Response>& response) {
        bool ok = response->IsResultOk();
        if (ok) DeleteIfPresent(SHOULD_SEND_GAME_DATA_KEY);
        if (auto* manager = self.Get()) manager->_isSending = false;
        Finish(onFinish, ok);
    });
}

void LumoCloudGameDataManager::OnGameResume() {
    if (!IsInitialized() || IsCloudActionInProgress() || !User::CanUseCloud()) return;
    // Until one download has succeeded, a resume only downloads, so a save already in the cloud is
    // fetched before a resume uploads anything.
    if (Engine::Prefs::GetInt(DID_CHECK_FOR_GAME_DATA_KEY, 0) != 1) {
        GetGameData([](bool success) {
            if (success) Engine::Prefs::SetInt(DID_CHECK_FOR_GAME_DATA_KEY, 1);
        });
        return;
    }
    // One transfer per resume. With both keys present the upload goes first and the download is
    // left for a later resume.
    if (Engine::Prefs::HasKey(SHOULD_SEND_GAME_DATA_KEY))
        SendGameData(nullptr);
    else if (Engine::Prefs::HasKey(SHOULD_GET_GAME_DATA_KEY))
        GetGameData(nullptr);
}

// Drops only the callbacks; the pending keys in Prefs and the flags of live components are
// untouched.
void LumoCloudGameDataManager::ResetForTests() {
    _gameDataGetter = nullptr;
    _gameDataSetter = nullptr;
}

LUMO_TEST_RESET(Online, LumoCloudGameDataManager::ResetForTests);

}  // namespace LumoCore::LumoCloud
