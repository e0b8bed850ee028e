#pragma once
// This install's cloud identity: the device token and passphrase from
// registration and the account's access token, all kept in the keychain that
// the maker's apps share. Runs the set-up loop that obtains them.
#include <functional>
#include <optional>
#include <string>

#include "engine/core/Event.h"
#include "engine/util/EnumNames.h"

namespace Engine {
class Component;
}

namespace LumoCore::LumoCloud {

class User {
public:
    // The numbers are set explicitly, and a new value also needs its name in the list at the end
    // of the file.
    enum class SyncType : int { Login = 2, Init = 3, Signup = 4, Signout = 5 };

    static constexpr const char* TRUE = "1";
    static constexpr const char* FALSE = "0";

    // Changing one of these strings makes existing installs read that entry as empty; for the
    // device token or the passphrase, the next set-up run would register a new device.
    static constexpr const char* DEVICE_TOKEN_KEY = "v2_device_token";
    static constexpr const char* JWT_PASSPHRASE_KEY = "v2_jwt_passphrase";
    static constexpr const char* ACCESS_TOKEN_KEY = "v2_access_token";
    static constexpr const char* LEGACY_DEVICE_TOKEN_KEY = "device_token";
    static constexpr const char* LEGACY_USER_TOKEN_KEY = "user_token";
    static constexpr const char* LEGACY_PASSPHRASE_KEY = "user_jwt_passphrase";
    // Pause between two looks at a keychain that is not ready yet.
    static constexpr float KEYCHAIN_WAIT_SECONDS = 0.3f;
    static constexpr int MAX_INIT_PASSES = 5;

    // Init is raised at the end of each run, including one that gave up, so handlers should ask
    // CanUseCloud instead of assuming success.
    static inline Engine::Event<SyncType> OnSyncAction;

    static bool IsInitInProgress() { return _isInitInProgress; }
    // Returns without waiting for the requests; the end of the run is announced through
    // OnSyncAction.
    static void InitIfNeeded();
    static bool CanUseCloud();

    static bool HasDeviceToken() { return !GetDeviceToken().empty(); }
    static bool HasJwtPassPhrase() { return !GetJwtPassphrase().empty(); }
    static bool HasAccessToken() { return !GetAccessToken().empty(); }
    static std::string GetDeviceToken();
    static std::string GetJwtPassphrase();
    static std::string GetAccessToken();
    // Can be true only on iOS.
    static bool HasDepricatedUserData();

    static void SetDevice(const std::string& deviceToken, const std::string& jwtPassphrase);
    static void SetAccessToken(const std::string& accessToken);
    // Leaves the device registered; ResetDevice removes the registration too.
    static void DeleteUserData();
    static void ResetDevice();
    static void ForceSyncEvent(SyncType type);
    static void OnSignup();

    static bool IsPasswordValid(const std::string& password);
    static bool IsEmailValid(const std::string& email);
    // "identifierForVendor": none on devices (sent as null).
    static std::optional<std::string> GetUserUUID();

    // Keychain entries by name (the keychain adds the environment prefix).
    static std::string Read(const char* key);

    static int InitPassCounter() { return _initSafeCounter; }
    static void ResetForTests();

private:
    static void RunInitPass();
    static void FinishInit();
    static bool IsKeychainReady();
    static bool Write(const char* key, const std::string& value);
    static bool Delete(const char* key);

    static inline bool _isInitInProgress = false;
    static inline int _initSafeCounter = 0;
    static inline bool _tryMigration = false;
    // A registration's answer could not be stored: for the rest of this run
    // every further registration would be lost the same way.
    static inline bool _identityNotStored = false;
};

}  // namespace LumoCore::LumoCloud

LUMO_ENUM_NAMES(LumoCore::LumoCloud::User::SyncType, {LumoCore::LumoCloud::User::SyncType::Login, "Login"},
                {LumoCore::LumoCloud::User::SyncType::Init, "Init"}, {LumoCore::LumoCloud::User::SyncType::Signup, "Signup"},
                {LumoCore::LumoCloud::User::SyncType::Signout, "Signout"})
