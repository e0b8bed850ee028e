#include "online/LumoCloudManager.h"

#include "android/Device.h"
#include "core/AppLifecycleListener.h"
#include "core/PersistentInstance.h"
#include "core/SettingsManager.h"
#include "core/Utils.h"
#include "engine/core/TestReset.h"
#include "engine/prefs/Prefs.h"
#include "online/CloudEnvironments.h"
#include "online/GetGameDataResponse.h"
#include "online/JWTService.h"
#include "online/LumoCloudChangeTrackingManager.h"
#include "online/LumoCloudGameDataManager.h"
#include "online/User.h"
#include "presentation/localization/LocalizationInfo.h"
#include "core/LibraryState.h"
#include "presentation/windows/WindowManager.h"

namespace LumoCore::LumoCloud {

namespace {
// Sets the operation name that answers' log lines carry while a callback reads its answer.
struct OperationScope {
    // Restored on exit, because a callback may start another operation that answers at once and
    // sets its own name in between.
    std::string previous;
    explicit OperationScope(const std::string& op) : previous(Response::currentOperation) { Response::currentOperation = op; }
    ~OperationScope() { Response::currentOperation = previous; }
};

}  // namespace

std::string LumoCloudManager::PUBLIC_JWT_PASSPHRASE() { return CloudEnvironments::PublicJwtPassphrase(); }

// The override wins everywhere; without it a device gets Prod. The saved preference counts in the
// editor alone, with Staging passed as the fallback.
EnvType LumoCloudManager::ChooseEnvironment() {
    if (EnvOverride) return *EnvOverride;
    if (!Utils::IsEditor) return EnvType::Prod;
    return Utils::GetEnumFromString(Engine::Prefs::GetString(EDITOR_ENV_KEY, ""), EnvType::Staging);
}

std::string LumoCloudManager::GetHost() const { return CloudEnvironments::Get(_env).baseUrl; }

// ---------------------------------------------------------------- lifecycle

void LumoCloudManager::OnCreated() {
    if (!KeepFirstInstance(Instance, this)) return;
    _isInstance = true;
    _env = ChooseEnvironment();
    Utils::SystemLog("LumoCloud Env: " + Engine::EnumToString(_env));
    _lifecycle = AppLifecycleListener::Register(LifecycleRank::Cloud, *this);
    _changeTrackingManager = gameObject()->AddComponent<LumoCloudChangeTrackingManager>();
    if (SettingsManager::instance && SettingsManager::instance->ExtraSettings().useCloudGameData)
        _gameDataManager = gameObject()->AddComponent<LumoCloudGameDataManager>();
}

void LumoCloudManager::OnStarted() {
    // A launch takes the same path as a resume, so the pending checks run without waiting for the
    // first pause.
    if (_isInstance) OnGameResume();
}

void LumoCloudManager::OnDestroyed() {
    for (auto id : _inFlight) Engine::Http::Cancel(id);
    _inFlight.clear();
    if (Instance == this) {
        Instance = nullptr;
    }
}

LumoCloudChangeTrackingManager* LumoCloudManager::ChangeTrackingManager() const { return _changeTrackingManager.Get(); }
LumoCloudGameDataManager* LumoCloudManager::GameDataManager() const { return _gameDataManager.Get(); }

void LumoCloudManager::OnGameResume() {
    // Comes first because the game data step below does nothing unless User::CanUseCloud() is
    // true.
    User::InitIfNeeded();
    if (auto* tracker = _changeTrackingManager.Get()) tracker->OnGameResume();
    if (auto* gameData = _gameDataManager.Get()) gameData->OnGameResume();
}

// ---------------------------------------------------------------- requests

void LumoCloudManager::AddClaims(Json& data) const {
    std::string deviceToken = User::GetDeviceToken();
    std::string accessToken = User::GetAccessToken();
    if (!deviceToken.empty()) data["device_token"] = deviceToken;
    if (!accessToken.empty()) data["access_token"] = accessToken;
    const GameSettings& settings = SettingsManager::CurrentMainSettings();
    data["game_id"] = settings.gameId;
    data["bundle_id"] = Android::Device::IsOpen() && !Android::Device::Profile().appPackageId.empty()
                            ? Android::Device::Profile().appPackageId
                            : settings.androidIdentifier;
    data["build_number"] = settings.bundleVersionCode;
    data["cms_version"] = CMS_VERSION;
    data["lumocore_version"] = LUMOCORE_VERSION;
    data["platform"] = static_cast<int>(Utils::GetPlatformTypeForCloud());
    std::string language, country;
    LocalizationInfo::GetLanguageCodeAndCountryCode(language, country);
    data["language_code"] = language;
    data["country_code"] = country;
}

void LumoCloudManager::SendOperation(const std::string& op, Json data, OnText onResponse, bool shouldLog) {
    auto answer = [&](const std::string& text) {
        OperationScope scope(op);
        if (onResponse) onResponse(text);
    };
    if (data.is_null()) {
        Utils::SystemLogError("data is null!");
        answer("");
        return;
    }
    std::string host = GetHost();
    if (host.empty()) {
        Utils::SystemLogError("No address configured for cloud env[" + Engine::EnumToString(_env) + "]! op[" + op + "]");
        answer("");
        return;
    }
    std::string url = host + op;
    std::string passphrase = User::GetJwtPassphrase();
    if (passphrase.empty()) passphrase = PUBLIC_JWT_PASSPHRASE();
    AddClaims(data);
    // A refused token is never sent: the request ends here as a network failure would.
    auto token = JWTService::TryGenerateToken(data.dump(), passphrase);
    if (!token) {
        Utils::SystemLogError("Cannot sign op[" + op + "]: no passphrase configured");
        answer("");
        return;
    }
    if (shouldLog) Utils::SystemLog("Sending Request: op[" + op + "]");

    Engine::Http::Request request;
    request.method = Engine::Http::Method::Post;
    request.url = url;
    request.form = {{"jwt", std::move(*token)}};
    // The token and the key go to our endpoint only: a redirect is an error status, never followed.
    request.followRedirects = false;
    request.connectTimeoutMs = connectTimeoutMs;
    request.totalTimeoutMs = totalTimeoutMs;
    const std::string& apiKey = CloudEnvironments::Get(_env).apiKey;
    if (_env == EnvType::LocalHost)
        Utils::SystemLogError("No case found for " + Engine::EnumToString(_env));
    else if (apiKey.empty())
        Utils::SystemLogError("No API key configured for " + Engine::EnumToString(_env));
    else
        request.headers.emplace_back("x-api-key", apiKey);

    Engine::Ref<LumoCloudManager> self(this);
    auto id = std::make_shared<Engine::Http::RequestId>(0);
    *id = Engine::Http::Send(std::move(request), [self, id, url, op, onResponse = std::move(onResponse)](Engine::Http::Result r) {
        LumoCloudManager* manager = self.Get();
        if (!manager) return;
        manager->_inFlight.erase(*id);
        if (r.networkError || r.IsHttpError()) Utils::SystemLogError("SendRequest: url[" + url + "] error[" + r.error + "]");
        OperationScope scope(op);
        if (!onResponse) return;
        if (r.networkError || !r.hasBody)
            onResponse("");
        else
            onResponse(r.body);
    });
    _inFlight.insert(*id);
}

// Hands on a non-null Response even for an empty text, so callers test IsResultOk() and not the
// pointer. Log() runs inside the OperationScope set by SendOperation, which gives the log line its
// operation name.
void LumoCloudManager::SendAndWrap(const std::string& op, Json data, std::function<void(const std::shared_ptr<Response>&)> then) {
    SendOperation(op, std::move(data), [then = std::move(then)](const std::string& text) {
        auto response = std::make_shared<Response>(text);
        response->Log();
        if (then) then(response);
    });
}

// ---------------------------------------------------------------- user-action gate

void LumoCloudManager::WaitForCloud(std::function<bool()> condition, std::function<void()> action) {
    // Both endings hide the loading indicator that TryPerformUserAction has shown. If the
    // condition is not met within the 3 second limit, the action is dropped and the busy message
    // appears instead.
    Utils::ExecuteOnCondition(
        this, std::move(condition),
        [action] {
            Utils::HideAvalibleLoading();
            if (action) action();
        },
        USER_ACTION_CHECK_SECONDS, USER_ACTION_MAX_WAIT_SECONDS,
        [] {
            Utils::HideAvalibleLoading();
            ShowServerIsBusyMessage();
        });
}

void LumoCloudManager::TryPerformUserAction(std::function<void()> action) {
    // With an initialization already running, the wait is for its end alone; CanUseCloud() is not
    // asked before the action runs.
    if (User::IsInitInProgress()) {
        Utils::ShowAvalibleLoading();
        WaitForCloud([] { return !User::IsInitInProgress(); }, std::move(action));
        return;
    }
    // The ready case runs the action at once, inside this call and without a loading indicator.
    if (User::CanUseCloud()) {
        if (action) action();
        return;
    }
    Utils::ShowAvalibleLoading();
    // Nothing is running and the cloud is not usable, so a new initialization is started, and this
    // time the wait is for CanUseCloud() itself.
    User::InitIfNeeded();
    WaitForCloud([] { return User::CanUseCloud(); }, std::move(action));
}

void LumoCloudManager::ShowServerIsBusyMessage() {
    if (WindowManager::instance)
        WindowManager::instance->ShowErrorMessage(SERVER_IS_BUSY_MESSAGE);
    else
        Utils::SystemLogError("messageWindow is null!");
}

// ---------------------------------------------------------------- account operations

namespace {
// Gives a default profile while no device is open, so the describing methods below need no check
// of their own.
const Android::DeviceProfile& Profile() {
    static const Android::DeviceProfile fresh;
    return Android::Device::IsOpen() ? Android::Device::Profile() : fresh;
}
}  // namespace

std::string LumoCloudManager::SystemDescription() {
    const Android::DeviceProfile& profile = Profile();
    // An osVersion of "14" with SDK_INT 34 gives "Android OS 14 / API-34".
    return "Android OS " + profile.osVersion + " / API-" + std::to_string(profile.SDK_INT);
}

std::string LumoCloudManager::DeviceName() { return Profile().model; }

LumoCloudManager::Json LumoCloudManager::DeviceFields() const {
    Json data = Json::object();
    std::string oldDeviceToken = User::Read(User::LEGACY_DEVICE_TOKEN_KEY);
    // Sent only when a legacy token is stored; the field is absent otherwise.
    if (!oldDeviceToken.empty()) data["old_device_token"] = oldDeviceToken;
    const Android::DeviceProfile& profile = Profile();
    data["system"] = SystemDescription();
    // "manufacturer model", as the platform reports it, without saying the maker twice.
    data["model"] = profile.model.rfind(profile.manufacturer, 0) == 0 ? profile.model : profile.manufacturer + " " + profile.model;
    data["platform"] = static_cast<int>(Utils::GetPlatformTypeForCloud());
    auto uuid = User::GetUserUUID();
    // The field is present either way, as JSON null when the user has no UUID.
    data["identifierForVendor"] = uuid ? Json(*uuid) : Json(nullptr);
    // Sent as the text "1" or "0", not as a JSON boolean.
    data["isSimulator"] = Utils::IsEditor ? "1" : "0";
    std::string language, country;
    LocalizationInfo::GetLanguageCodeAndCountryCode(language, country);
    data["language"] = language;
    data["country"] = country;
    data["timezone"] = Utils::GetLocalTimeZoneDSTOffset();
    data["deviceName"] = DeviceName();
    return data;
}

LumoCloudManager::Json LumoCloudManager::InstalledGames() const {
    Json list = Json::array();
    for (int id : LibraryState::Get().InstalledGames()) list.push_back(id);
    return list;
}

void LumoCloudManager::CreateNewDeviceAndUseIt(std::function<void(const std::shared_ptr<RegisterDeviceResponse>&)> onResponse) {
    SendOperation("registerDevice", DeviceFields(), [onResponse = std::move(onResponse)](const std::string& text) {
        auto response = std::make_shared<RegisterDeviceResponse>(text);
        response->Log();
        // Stored before onResponse, so an operation started from that callback already goes out
        // with the new device token and passphrase. A failed registration leaves the stored
        // identity as it was.
        if (response->IsResultOk()) User::SetDevice(response->deviceToken, response->jwtPassphrase);
        if (onResponse) onResponse(response);
    });
}

void LumoCloudManager::LegacyClientAccessToken(OnResponse onResponse) {
    Json data = Json::object();
    // Both tokens are sent as read, even when empty, unlike in DeviceFields.
    data["old_device_token"] = User::Read(User::LEGACY_DEVICE_TOKEN_KEY);
    data["user_token"] = User::Read(User::LEGACY_USER_TOKEN_KEY);
    SendAndWrap("legacyClientAccessToken", std::move(data), std::move(onResponse));
}

void LumoCloudManager::Signup(const std::string& email, const std::string& password, OnResponse onResponse) {
    Json data = Json::object();
    data["email"] = email;
    data["password"] = password;
    // A user who already holds an access token gets credentials added to that account; without one
    // a new signup is made. The choice is fixed when the call is made, not when the answer
    // arrives.
    std::string op = User::HasAccessToken() ? "add-credentials" : "signup";
    SendAndWrap(op, std::move(data), [onResponse = std::move(onResponse)](const std::shared_ptr<Response>& response) {
        if (response->IsResultOk()) User::OnSignup();
        if (onResponse) onResponse(response);
    });
}

void LumoCloudManager::Logout(OnResponse onResponse) {
    SendAndWrap("logout", Json::object(), [onResponse = std::move(onResponse)](const std::shared_ptr<Response>& response) {
        // Local user data goes only after the cloud accepts the logout, so a failed attempt, such
        // as one made offline, leaves the user signed in.
        if (response->IsResultOk()) User::DeleteUserData();
        if (onResponse) onResponse(response);
    });
}

void LumoCloudManager::ChangePassword(const std::string& password, const std::string& newPassword,
                                      const std::string& confirmPassword, OnResponse onResponse) {
    Json data = Json::object();
    // The three values go up as given; a mismatch between the new password and its confirmation is
    // not checked here.
    data["password"] = password;
    data["newPassword"] = newPassword;
    data["confirmPassword"] = confirmPassword;
    SendAndWrap("changePassword", std::move(data), std::move(onResponse));
}

void LumoCloudManager::SubscribeToNewsletter(const std::string& email, OnResponse onResponse) {
    Json data = Json::object();
    data["email"] = email;
    SendAndWrap("subscribe_to_newsletter", std::move(data), std::move(onResponse));
}

void LumoCloudManager::SendFeedbackEmail(const std::string& name, const std::string& email, const std::string& message,
                                         OnResponse onResponse) {
    Json data = Json::object();
    data["feedback_name"] = name;
    data["feedback_email"] = email;
    data["feedback_message"] = message;
    data["installed_games"] = InstalledGames();
    SendAndWrap("feedback", std::move(data), std::move(onResponse));
}

void LumoCloudManager::SendContactUsEmail(const std::string& name, const std::string& email, const std::string& topic,
                                          const std::string& message, OnResponse onResponse) {
    Json data = Json::object();
    data["contactus_name"] = name;
    data["contactus_email"] = email;
    data["contactus_topic"] = topic;
    data["contactus_message"] = message;
    data["installed_games"] = InstalledGames();
    SendAndWrap("contactUs", std::move(data), std::move(onResponse));
}

// ---------------------------------------------------------------- saved-game sync

namespace {
// Version 0 stands in while no SettingsManager exists. Upload and download both use this, so they
// name the same version.
int GameDataVersion() { return SettingsManager::instance ? SettingsManager::instance->ExtraSettings().gameDataVersion : 0; }
}  // namespace

void LumoCloudManager::SetGameData(const std::string& gameDataJson, OnResponse onResponse) {
    // Refused before anything is sent, with a failure response given inside this call. A game data
    // getter that returns nothing ends up here.
    if (gameDataJson.empty()) {
        Utils::SystemLogError("gameDataJson is null or empty!");
        if (onResponse) onResponse(Response::GetFailureResponse());
        return;
    }
    // Encoded so that the save travels as one plain string: {"a":1} becomes eyJhIjoxfQ==.
    std::string base64 = Utils::ConvertStringToBase64String(gameDataJson);
    if (base64.empty()) {  // not UTF-8 text (logged): nothing the cloud could give back
        if (onResponse) onResponse(Response::GetFailureResponse());
        return;
    }
    Json data = Json::object();
    data["game_data_version"] = GameDataVersion();
    data["game_data"] = std::move(base64);
    SendAndWrap("set_game_data", std::move(data), std::move(onResponse));
}

void LumoCloudManager::GetGameData(std::function<void(const std::shared_ptr<GetGameDataResponse>&)> onResponse) {
    Json data = Json::object();
    data["game_data_version"] = GameDataVersion();
    // Goes to SendOperation directly because SendAndWrap would build a plain Response, without the
    // hasData and gameDataJson that the game data manager reads.
    SendOperation("get_game_data", std::move(data), [onResponse = std::move(onResponse)](const std::string& text) {
        auto response = std::make_shared<GetGameDataResponse>(text);
        response->Log();
        if (onResponse) onResponse(response);
    });
}

void LumoCloudManager::OpenForgotPasswordUrl() {
    // The device's browser takes the page (no app of its own to try first).
    Utils::OpenSpecialUrlAndroid("", "", GetHost() + "forgotPassword");
}

void LumoCloudManager::ResetForTests() {
    Engine::Http::CancelAll();
    Instance = nullptr;
    EnvOverride.reset();
    connectTimeoutMs = 10000;
    totalTimeoutMs = 30000;

    Response::currentOperation.clear();
}

LUMO_TEST_RESET(Online, LumoCloudManager::ResetForTests);

}  // namespace LumoCore::LumoCloud
