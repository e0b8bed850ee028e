#pragma once
// The Android back end of the keychain: the maker's KeychainApi, and at the
// first start of an install the import of another of the maker's apps'
// keychain. The maker's library answers imports by messages to this object
// ("AndroidKeycainManager").
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace Android::lumoapi {
class KeychainApi;
}

namespace LumoCore {

class AndroidKeycainManager : public Engine::Component {
public:
    static inline AndroidKeycainManager* Instance = nullptr;
    static constexpr const char* HAVE_DATA = "v2_LumoCore_AndroidKeychain_HaveData";
    static constexpr const char* OBJECT_NAME = "AndroidKeycainManager";

    bool IsReady() const { return _isReady; }
    // Package id of another app whose keychain is read while this install has none of its own.
    std::string temporaryGetPackage;

    std::shared_ptr<Android::lumoapi::KeychainApi> GetKeychainApiInstance();
    bool SetString(const std::string& key, const std::string& value);
    std::optional<std::string> GetString(const std::string& key);
    bool DeleteKey(const std::string& key);
    std::optional<std::string> GetStringFromExternalApp(const std::string& key, const std::string& fromPackageName);

    // Messages from the maker's library.
    void OnGetAllData(const std::string& success);
    void CanGetDataFromExternalApp(const std::string& packageName);

    void OnCreated() override;
    void OnStarted() override;
    void OnDestroyed() override;
    ENGINE_CLONEABLE(AndroidKeycainManager)

    static void ResetForTests() { Instance = nullptr; }

private:
    Engine::Routine ImportRoutine();
    std::shared_ptr<Android::lumoapi::KeychainApi> _keychainApiInstance;
    bool _isReady = false;
    bool _haveData = false;
    bool _getDataResult = false;
    std::string _awaitingPackage;  // the app asked by the import's current request
};

}  // namespace LumoCore
