#include "online/User.h"

#include <string_view>

#include "core/AndroidKeycainManager.h"
#include "core/KeychainManager.h"
#include "core/Utils.h"
#include "engine/core/TestReset.h"
#include "engine/util/Crypto.h"
#include "online/LumoCloudManager.h"
#include "online/RegisterDeviceResponse.h"

namespace LumoCore::LumoCloud {

// A missing entry reads as "", so the Has methods treat missing and empty alike.
std::string User::Read(const char* key) { return KeychainManager::GetString(key).value_or(""); }
bool User::Write(const char* key, const std::string& value) { return KeychainManager::SetString(key, value); }
bool User::Delete(const char* key) { return KeychainManager::DeleteKey(key); }

bool User::IsKeychainReady() { return AndroidKeycainManager::Instance && AndroidKeycainManager::Instance->IsReady(); }

std::string User::GetDeviceToken() { return Read(DEVICE_TOKEN_KEY); }
std::string User::GetJwtPassphrase() { return Read(JWT_PASSPHRASE_KEY); }
std::string User::GetAccessToken() { return Read(ACCESS_TOKEN_KEY); }

bool User::HasDepricatedUserData() { return Utils::IsIOS && !Read(LEGACY_USER_TOKEN_KEY).empty(); }

// False for the whole of a set-up run, even when both tokens are already stored.
bool User::CanUseCloud() {
    if (Utils::IsAndroid && !IsKeychainReady()) return false;
    return !_isInitInProgress && HasJwtPassPhrase() && HasDeviceToken();
}

void User::InitIfNeeded() {
    // A call during a run is dropped. When a 403 resets the device in the middle of a run, the
    // next pass finds the tokens gone and registers again.
    if (_isInitInProgress) return;
    _isInitInProgress = true;
    _tryMigration = true;
    RunInitPass();
}

void User::RunInitPass() {
    if (Utils::IsAndroid && !IsKeychainReady()) {
        // Waits for the keychain's start-up import on its object; these waits are not passes.
        Engine::Component* host = AndroidKeycainManager::Instance;
        if (!host) host = LumoCloudManager::Instance;
        if (!host) {
            Utils::SystemLogError("AndroidKeycainManager is null!");
            FinishInit();
            return;
        }
        Utils::SetTimer(host, KEYCHAIN_WAIT_SECONDS, [] { RunInitPass(); });
        return;
    }
    if (_initSafeCounter > MAX_INIT_PASSES - 1) {
        Utils::SystemLogError("_initSafeCounter reached max value!");
        FinishInit();
        return;
    }
    ++_initSafeCounter;
    LumoCloudManager* manager = LumoCloudManager::Instance;
    if (!manager) {
        Utils::SystemLogError("LumoCloudManager is null!");
        FinishInit();
        return;
    }
    if (!HasDeviceToken() || !HasJwtPassPhrase()) {
        if (_identityNotStored) {
            // Each registration the keychain cannot keep leaves one more orphan device on the server.
            Utils::SystemLogError("The keychain could not store the device identity: no new registration until the next start");
            FinishInit();
            return;
        }
        manager->CreateNewDeviceAndUseIt([](const std::shared_ptr<RegisterDeviceResponse>&) { RunInitPass(); });
        return;
    }
    if (!HasAccessToken() && HasDepricatedUserData() && _tryMigration) {
        manager->LegacyClientAccessToken([](const std::shared_ptr<Response>& response) {
            if (response && response->IsResultOk()) _tryMigration = false;
            RunInitPass();
        });
        return;
    }
    FinishInit();
}

void User::FinishInit() {
    // Cleared before the event, so that handlers of Init can already find CanUseCloud true.
    _isInitInProgress = false;
    _initSafeCounter = 0;
    if (OnSyncAction.Count() > 0) OnSyncAction.Raise(SyncType::Init);
    _tryMigration = false;
}

void User::SetDevice(const std::string& deviceToken, const std::string& jwtPassphrase) {
    if (deviceToken.empty()) {
        Utils::SystemLogError("deviceToken is null or empty!");
        return;
    }
    if (jwtPassphrase.empty()) {
        Utils::SystemLogError("jwtPassphrase is null or empty!");
        return;
    }
    bool stored = Write(DEVICE_TOKEN_KEY, deviceToken);
    stored = Write(JWT_PASSPHRASE_KEY, jwtPassphrase) && stored;
    if (Utils::IsIOS) Write(LEGACY_DEVICE_TOKEN_KEY, deviceToken);
    if (!stored) {
        Utils::SystemLogError("SetDevice: the keychain refused the device identity; this start registers no more");
        _identityNotStored = true;
    }
}

void User::SetAccessToken(const std::string& accessToken) { Write(ACCESS_TOKEN_KEY, accessToken); }

void User::DeleteUserData() {
    Utils::SystemLog("Deleting user data.");
    Delete(ACCESS_TOKEN_KEY);
    // Asked before the deletions, because the answer depends on the legacy user token itself.
    if (HasDepricatedUserData()) {
        Delete(LEGACY_USER_TOKEN_KEY);
        Delete(LEGACY_PASSPHRASE_KEY);
    }
}

void User::ResetDevice() {
    DeleteUserData();
    Utils::SystemLog("Reseting device.");
    Delete(DEVICE_TOKEN_KEY);
    Delete(JWT_PASSPHRASE_KEY);
    // Must come last: the first pass registers a device only when it finds the entries gone.
    InitIfNeeded();
}

void User::ForceSyncEvent(SyncType type) { OnSyncAction.Raise(type); }
void User::OnSignup() { OnSyncAction.Raise(SyncType::Signup); }

namespace {
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
}  // namespace

// A lower-case and an upper-case letter, a digit, one of !@#$%^&*, no white
// space, and at least six characters (no upper limit).
bool User::IsPasswordValid(const std::string& password) {
    bool lower = false, upper = false, digit = false, special = false;
    size_t characters = 0;
    for (char c : password) {
        if (IsSpace(c)) return false;
        // "é" is the bytes C3 A9: C3 & C0 is C0 and counts, A9 & C0 is 80 and does not, so it adds
        // one character.
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++characters;  // UTF-8 continuation bytes are not characters
        lower |= c >= 'a' && c <= 'z';
        upper |= c >= 'A' && c <= 'Z';
        digit |= c >= '0' && c <= '9';
        special |= std::string_view("!@#$%^&*").find(c) != std::string_view::npos;
    }
    return lower && upper && digit && special && characters >= 6;
}

// Somewhere in the text: non-blank text, "@", non-blank text, ".", non-blank text.
bool User::IsEmailValid(const std::string& email) {
    for (size_t at = 1; at < email.size(); ++at) {
        if (email[at] != '@' || IsSpace(email[at - 1])) continue;
        size_t end = at + 1;
        while (end < email.size() && !IsSpace(email[end])) ++end;
        for (size_t dot = at + 2; dot + 1 < end; ++dot)
            if (email[dot] == '.') return true;
    }
    return false;
}

std::optional<std::string> User::GetUserUUID() {
    if (!Utils::IsEditor) return std::nullopt;
    // The time and a new GUID make a different value on each call; nothing is stored.
    return std::to_string(Utils::GetTimeNow()) + "_" + "Editor_" + Engine::Crypto::NewGuid();
}

void User::ResetForTests() {
    _isInitInProgress = false;
    _identityNotStored = false;
    _initSafeCounter = 0;
    _tryMigration = false;
    OnSyncAction.Clear();
}

LUMO_TEST_RESET(Online, User::ResetForTests);

}  // namespace LumoCore::LumoCloud
