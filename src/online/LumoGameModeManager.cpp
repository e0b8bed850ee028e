#include "online/LumoGameModeManager.h"

#include "core/AppLifecycleListener.h"
#include "core/PersistentInstance.h"
#include "core/Utils.h"
#include "engine/core/TestReset.h"
#include "engine/prefs/Prefs.h"
#include "online/LumoCloudManager.h"
#include "online/LumoGameModeResponse.h"
#include "online/User.h"

namespace LumoCore::LumoCloud {

namespace {
std::string BoolText(bool value) { return value ? "True" : "False"; }
}  // namespace

void LumoGameModeManager::OnCreated() {
    if (!KeepFirstInstance(Instance, this)) return;
    _isInstance = true;
    _lifecycle = AppLifecycleListener::Register(LifecycleRank::GameMode, *this);
}

void LumoGameModeManager::OnStarted() {
    if (!_isInstance) return;
    LoadCachedFlags();
    OnGameResume();
}

void LumoGameModeManager::OnDestroyed() {
    if (Instance != this) return;
    Instance = nullptr;
}

void LumoGameModeManager::ResetForTests() {
    Instance = nullptr;
}

void LumoGameModeManager::LoadCachedFlags() {
    // A missing key counts as in review: no key gives true, a stored 1 gives true, a stored 0
    // gives false. The analytics flag below takes the opposite default.
    _isGameInReview = !Engine::Prefs::HasKey(Keys::IS_GAME_IN_REVIEW) || Engine::Prefs::GetInt(Keys::IS_GAME_IN_REVIEW) == 1;
    _shouldSendAnalyticsEvents =
        Engine::Prefs::HasKey(Keys::SHOULD_SEND_ANALYTICS_EVENTS) && Engine::Prefs::GetInt(Keys::SHOULD_SEND_ANALYTICS_EVENTS) == 1;
    Utils::SystemLog("GameInfo: Local\nR: " + BoolText(_isGameInReview) + "\nA: " + BoolText(_shouldSendAnalyticsEvents));
}

void LumoGameModeManager::OnGameResume() {
    if (_isRequestInProgress) return;  // one request at a time
    // Set before the routine starts because its wait has no time limit; resumes during that time
    // are dropped, not queued.
    _isRequestInProgress = true;
    StartRoutine(RequestRoutine());
}

Engine::Routine LumoGameModeManager::RequestRoutine() {
    co_await Engine::Wait::Until([] { return User::CanUseCloud(); });
    LumoCloudManager* cloud = LumoCloudManager::Instance;
    if (!cloud) {
        Utils::SystemLogError("LumoCloudManager is null!");
        _isRequestInProgress = false;
        co_return;
    }
    Engine::Ref<LumoGameModeManager> self(this);
    cloud->SendOperation("gameMode", Engine::Json::Value::object(), [self](const std::string& text) {
        LumoGameModeResponse response(text);
        response.Log();
        LumoGameModeManager* manager = self.Get();
        if (!manager) return;
        if (response.resultType == Response::ResultType::Ok && !response.hasVerifiedToken) {
            Utils::SystemLogError("gameMode: the answer carries no verified token; the flags stay as they were");
        } else if (response.resultType == Response::ResultType::Ok) {
            manager->_isGameInReview = response.isGameInReview;
            manager->_shouldSendAnalyticsEvents = response.shouldSendAnalyticsEvents;
            Engine::Prefs::SetInt(Keys::IS_GAME_IN_REVIEW, response.isGameInReview ? 1 : 0);
            Engine::Prefs::SetInt(Keys::SHOULD_SEND_ANALYTICS_EVENTS, response.shouldSendAnalyticsEvents ? 1 : 0);
        }
        manager->_isRequestInProgress = false;
    });
}

LUMO_TEST_RESET(Online, LumoGameModeManager::ResetForTests);

}  // namespace LumoCore::LumoCloud
