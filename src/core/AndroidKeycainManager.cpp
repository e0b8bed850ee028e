#include "core/AndroidKeycainManager.h"

#include <cctype>

#include "android/JavaException.h"
#include "android/KeychainApi.h"
#include "core/AndroidZoveZivirOnDeviceGetter.h"
#include "core/KeychainManager.h"
#include "core/PersistentInstance.h"
#include "core/Utils.h"
#include "engine/core/TestReset.h"
#include "engine/prefs/Prefs.h"
#include "engine/util/Log.h"

namespace LumoCore {

namespace {
std::string Lower(std::string s) {
    // The cast to unsigned char is needed because tolower is undefined for negative values other
    // than EOF, and a plain char above 127 may be negative.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}
}  // namespace

void AndroidKeycainManager::OnCreated() {
    if (!KeepFirstInstance(Instance, this)) return;
    RegisterMessageHandler("OnGetAllData", [this](const std::string& s) { OnGetAllData(s); });
    RegisterMessageHandler("CanGetDataFromExternalApp", [this](const std::string& s) { CanGetDataFromExternalApp(s); });
}

void AndroidKeycainManager::OnStarted() {
    // A duplicate instance must not start a second import.
    if (Instance == this) StartRoutine("Import", ImportRoutine());
}

void AndroidKeycainManager::OnDestroyed() {
    // The handle belongs to this object and is released even for a duplicate; the static pointer
    // is cleared only by the instance it points to.
    _keychainApiInstance.reset();
    if (Instance == this) Instance = nullptr;
}

// Created on first use. If getInstance throws, nothing is stored and the next call tries again.
std::shared_ptr<Android::lumoapi::KeychainApi> AndroidKeycainManager::GetKeychainApiInstance() {
    if (!_keychainApiInstance) _keychainApiInstance = Android::lumoapi::KeychainApi::getInstance();
    return _keychainApiInstance;
}

bool AndroidKeycainManager::SetString(const std::string& key, const std::string& value) {
    // Searching from position 0 makes this a prefix test: "type!a" is refused, "mytype!a" is
    // accepted. Case counts.
    if (key.rfind("type!", 0) == 0) {
        Utils::SystemLogError("can't save key starts with type!");
        return false;
    }
    if (key.rfind("aes!", 0) == 0) {
        Utils::SystemLogError("can't save key starts with aes!");
        return false;
    }
    try {
        auto api = GetKeychainApiInstance();
        auto current = api->getValue(key);
        // A value that is already stored counts as success and saves a write.
        if (current && *current == value) return true;
        return api->setValue(key, value, AndroidZoveZivirOnDeviceGetter::LumoAppsOnDevice());
    } catch (const Android::JavaException& e) {
        Utils::SystemLogError("SetString: Failed! key[" + key + "] Exception[" + e.what() + "]");
        return false;
    }
}

std::optional<std::string> AndroidKeycainManager::GetString(const std::string& key) {
    try {
        auto api = GetKeychainApiInstance();
        // While an app lends its keychain, reads go to that app; otherwise they go to this app's
        // own.
        if (temporaryGetPackage.empty()) return api->getValue(key);
        return api->getValueFromExternalApp(key, temporaryGetPackage);
    } catch (const Android::JavaException& e) {
        Utils::SystemLogError("GetString: Failed! key[" + key + "] Exception[" + e.what() + "]");
        return std::nullopt;
    }
}

bool AndroidKeycainManager::DeleteKey(const std::string& key) {
    try {
        return GetKeychainApiInstance()->deleteKey(key, AndroidZoveZivirOnDeviceGetter::LumoAppsOnDevice());
    } catch (const Android::JavaException& e) {
        Utils::SystemLogError("DeleteKey: Failed! key[" + key + "] Exception[" + e.what() + "]");
        return false;
    }
}

// Reads from the named app whether or not an app is lending its keychain.
std::optional<std::string> AndroidKeycainManager::GetStringFromExternalApp(const std::string& key, const std::string& fromPackageName) {
    try {
        return GetKeychainApiInstance()->getValueFromExternalApp(key, fromPackageName);
    } catch (const Android::JavaException& e) {
        Utils::SystemLogError("GetStringFromExternalApp: Failed! key[" + key + "] Exception[" + e.what() + "]");
        return std::nullopt;
    }
}

void AndroidKeycainManager::OnGetAllData(const std::string& success) {
    // Only an import that is waiting, or an app that lends its keychain, is answered.
    if (_awaitingPackage.empty() && temporaryGetPackage.empty()) {
        Utils::SystemLogError("OnGetAllData: no import is waiting; ignored success[" + success + "]");
        return;
    }
    // "True" and "TRUE" count as "true"; text that is neither true nor false is logged and handled
    // as false.
    const std::string answer = Lower(success);
    if (answer != "true" && answer != "false")
        Utils::SystemLogError("OnGetAllData: unreadable success[" + success + "]; taken as false");
    // Set for both answers, because it means that an answer came. With false, the import moves on
    // to the next app.
    _getDataResult = true;
    if (answer == "true") {
        // Kept in the prefs so that the next start can skip the import.
        Engine::Prefs::SetInt(HAVE_DATA, 1);
        _haveData = true;
        // The data is now in this app's own keychain, so reads stop going to the lender.
        temporaryGetPackage.clear();
        KeychainManager::ClearCache();  // values read from the lending app are not this install's
    }
}

void AndroidKeycainManager::CanGetDataFromExternalApp(const std::string& packageName) {
    // Only the app being asked right now is accepted; a late answer from one asked earlier is
    // dropped.
    if (_awaitingPackage.empty() || packageName != _awaitingPackage) {
        Utils::SystemLogError("CanGetDataFromExternalApp: not waiting for packageName[" + packageName + "]; ignored");
        return;
    }
    // Does two things at once: it ends the wait in ImportRoutine and redirects GetString to this
    // app.
    temporaryGetPackage = packageName;
    // Values cached so far came from this app's own keychain and would hide the lender's.
    KeychainManager::ClearCache();
}

Engine::Routine AndroidKeycainManager::ImportRoutine() {
    std::shared_ptr<Android::lumoapi::KeychainApi> api;
    try {
        api = GetKeychainApiInstance();
    } catch (const Android::JavaException& e) {
        Utils::SystemLogError("AndroidKeycainManager: no keychain! Exception[" + std::string(e.what()) + "]");
        _isReady = true;
        co_return;
    }
    _haveData = Engine::Prefs::GetInt(HAVE_DATA, 0) != 0;
    if (_haveData) {
        bool readable = true;
        try {
            readable = api->canGetFirstValue();
        } catch (const Android::JavaException& e) {
            Utils::SystemLogError("canGetFirstValue: Failed! Exception[" + std::string(e.what()) + "]");
            readable = false;
        }
        if (!readable) {
            // What the store held is lost either way; say so rather than start afresh unseen.
            Engine::Log::Warning("AndroidKeycainManager: the keychain's stored data cannot be read; it is cleared and imported again");
            _haveData = false;
            Engine::Prefs::SetInt(HAVE_DATA, 0);
            try {
                api->clearAll();
            } catch (const Android::JavaException& e) {
                Utils::SystemLogError("clearAll: Failed! Exception[" + std::string(e.what()) + "]");
            }
        }
    }
    if (_haveData) {
        _isReady = true;
        co_return;
    }
    const std::vector<std::string> apps = AndroidZoveZivirOnDeviceGetter::LumoAppsOnDevice();
    for (const std::string& packageId : apps) {
        _getDataResult = false;
        try {
            api->tryToGetDataFromExternalApp(packageId);
        } catch (const Android::JavaException& e) {
            Utils::SystemLogError("tryToGetDataFromExternalApp: Failed! packageName[" + packageId + "] Exception[" + e.what() + "]");
            continue;
        }
        _awaitingPackage = packageId;
        co_await Engine::Wait::Until([this] { return _getDataResult || !temporaryGetPackage.empty(); });
        _awaitingPackage.clear();
        if (_haveData || !temporaryGetPackage.empty()) break;
    }
    if (temporaryGetPackage.empty()) Engine::Prefs::SetInt(HAVE_DATA, 1);
    KeychainManager::ClearCache();
    _isReady = true;
}

LUMO_TEST_RESET(Core, AndroidKeycainManager::ResetForTests);

}  // namespace LumoCore
