#pragma once
// Every exchange with the cloud: an operation name and fields, signed as a token
// with the device's identity claims, posted to the environment's endpoint; the
// answer text comes back to the caller's callback on the main thread.
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/CloudTypes.h"
#include "core/LifecycleParticipant.h"
#include "engine/core/Component.h"
#include "engine/http/Http.h"
#include "engine/util/JsonFwd.h"
#include "engine/util/RecordFields.h"
#include "online/RegisterDeviceResponse.h"
#include "online/Response.h"

namespace LumoCore::LumoCloud {

class LumoCloudChangeTrackingManager;
class LumoCloudGameDataManager;
class GetGameDataResponse;

class LumoCloudManager : public Engine::Component, public LifecycleParticipant {
public:
    using Json = Engine::Json::Value;
    using OnText = std::function<void(const std::string& responseText)>;
    using OnResponse = std::function<void(const std::shared_ptr<Response>&)>;

    static inline LumoCloudManager* Instance = nullptr;
    static constexpr const char* TEMPLATE_PATH = "LumoCore/Managers/LumoCloudManager";
    static constexpr int CMS_VERSION = 2;
    static constexpr int LUMOCORE_VERSION = 58;
    static constexpr const char* EDITOR_ENV_KEY = "LumoCore_Editor_LumoCloudEnv";
    static constexpr float USER_ACTION_CHECK_SECONDS = 0.5f;
    static constexpr float USER_ACTION_MAX_WAIT_SECONDS = 3.0f;
    static constexpr const char* SERVER_IS_BUSY_MESSAGE = "Server is busy. Please try again in a few seconds.";

    // The public signing key while the device has none of its own (a setting, see CloudEnvironments).
    static std::string PUBLIC_JWT_PASSPHRASE();

    // Set from the run's --cloud-env; without it devices use Prod (the editor its preference).
    static inline std::optional<EnvType> EnvOverride;
    static EnvType ChooseEnvironment();
    // Every request gives up after these (then it finishes as a network error).
    static inline long connectTimeoutMs = 10000;
    static inline long totalTimeoutMs = 30000;

    EnvType Env() const { return _env; }
    std::string GetHost() const;

    // A null `data` answers "" at once.
    void SendOperation(const std::string& op, Json data, OnText onResponse, bool shouldLog = true);
    void TryPerformUserAction(std::function<void()> action);
    void OnGameResume() override;
    void OnGamePause() override {}

    // Account operations: each logs its answer and hands it on.
    void CreateNewDeviceAndUseIt(std::function<void(const std::shared_ptr<RegisterDeviceResponse>&)> onResponse);
    void LegacyClientAccessToken(OnResponse onResponse);
    void Signup(const std::string& email, const std::string& password, OnResponse onResponse);
    void Logout(OnResponse onResponse);
    void ChangePassword(const std::string& password, const std::string& newPassword, const std::string& confirmPassword,
                        OnResponse onResponse);
    void SubscribeToNewsletter(const std::string& email, OnResponse onResponse);
    void SendFeedbackEmail(const std::string& name, const std::string& email, const std::string& message, OnResponse onResponse);
    void SendContactUsEmail(const std::string& name, const std::string& email, const std::string& topic,
                            const std::string& message, OnResponse onResponse);
    void OpenForgotPasswordUrl();
    static void ShowServerIsBusyMessage();


    // Added to the manager's own object at creation.
    LumoCloudChangeTrackingManager* ChangeTrackingManager() const;
    // Only when the extra settings' useCloudGameData switch is on.
    LumoCloudGameDataManager* GameDataManager() const;

    // Saved-game sync: the game's JSON goes up as standard Base64.
    void SetGameData(const std::string& gameDataJson, OnResponse onResponse);
    void GetGameData(std::function<void(const std::shared_ptr<GetGameDataResponse>&)> onResponse);

    // The device as the cloud is told about it.
    static std::string SystemDescription();
    static std::string DeviceName();

    // Requests sent by this manager whose answer has not arrived.
    size_t RequestsInFlight() const { return _inFlight.size(); }

    void OnCreated() override;
    void OnStarted() override;
    void OnDestroyed() override;
    ENGINE_CLONEABLE(LumoCloudManager)

    static void ResetForTests();

private:
    void AddClaims(Json& data) const;
    Json DeviceFields() const;
    Json InstalledGames() const;
    void SendAndWrap(const std::string& op, Json data, std::function<void(const std::shared_ptr<Response>&)> then);
    void WaitForCloud(std::function<bool()> condition, std::function<void()> action);

    EnvType _env = EnvType::Prod;
    bool _isInstance = false;
    LifecycleRegistration _lifecycle;
    std::set<Engine::Http::RequestId> _inFlight;
    Engine::Ref<LumoCloudChangeTrackingManager> _changeTrackingManager;
    Engine::Ref<LumoCloudGameDataManager> _gameDataManager;
};

}  // namespace LumoCore::LumoCloud
