#pragma once
// Finds the maker's other apps on the device: installed packages that declare
// the maker's data receiver, carry one of the maker's package ids and pass
// the maker's signature check. The answer is kept until the next resume.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace LumoCore {

class AndroidZoveZivirOnDeviceGetter : public Engine::Component {
public:
    static inline AndroidZoveZivirOnDeviceGetter* Instance = nullptr;

    static constexpr const char* RECEIVER_CLASS_NAME = "doz.oredozeru.lumoapi.DataReceiver";
    static constexpr const char* PACKAGE_PREFIX = "doz.oredozeru";
    // The maker's older apps, published before the common prefix.
    static constexpr std::array<const char*, 4> OLDER_PACKAGE_IDS = {"com.lumo.letters", "com.lumo.other", "com.lumo.numbers",
                                                                     "com.lumo.colors"};

    std::vector<std::string> GetLumoAppsOnDeviceNotThis();
    static std::vector<std::string> GetLumoAppsOnDeviceNotThisInternal();
    void OnGameResume();

    // The cached list through the live instance; a fresh scan without one.
    static std::vector<std::string> LumoAppsOnDevice();

    void OnCreated() override;
    void OnDestroyed() override;
    ENGINE_CLONEABLE(AndroidZoveZivirOnDeviceGetter)

    static void ResetForTests() { Instance = nullptr; }

private:
    std::optional<std::vector<std::string>> _lumoAppsOnDeviceNotThis;
};

}  // namespace LumoCore
