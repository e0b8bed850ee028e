#include "core/AndroidZoveZivirOnDeviceGetter.h"

#include <algorithm>

#include "android/Activity.h"
#include "android/JavaException.h"
#include "android/SignatureUtils.h"
#include "core/PersistentInstance.h"
#include "core/SettingsManager.h"
#include "core/Utils.h"
#include "engine/core/TestReset.h"
#include "engine/util/Log.h"

namespace LumoCore {

void AndroidZoveZivirOnDeviceGetter::OnCreated() { KeepFirstInstance(Instance, this); }

void AndroidZoveZivirOnDeviceGetter::OnDestroyed() {
    // When another component holds Instance, its pointer must survive this one's destruction.
    if (Instance == this) Instance = nullptr;
}

std::vector<std::string> AndroidZoveZivirOnDeviceGetter::GetLumoAppsOnDeviceNotThis() {
    if (!_lumoAppsOnDeviceNotThis) _lumoAppsOnDeviceNotThis = GetLumoAppsOnDeviceNotThisInternal();
    return *_lumoAppsOnDeviceNotThis;
}

// Apps may be installed or removed while this one is in the background, so the next query scans
// again.
void AndroidZoveZivirOnDeviceGetter::OnGameResume() { _lumoAppsOnDeviceNotThis.reset(); }

std::vector<std::string> AndroidZoveZivirOnDeviceGetter::LumoAppsOnDevice() {
    return Instance ? Instance->GetLumoAppsOnDeviceNotThis() : GetLumoAppsOnDeviceNotThisInternal();
}

std::vector<std::string> AndroidZoveZivirOnDeviceGetter::GetLumoAppsOnDeviceNotThisInternal() {
    std::vector<std::string> found;
    if (Utils::IsEditor) return found;
    std::vector<Android::PackageInfo> packages;
    try {
        // Without GET_RECEIVERS Android leaves the receivers field null, and the loop would skip
        // every package.
        packages = Android::Activity::getPackageManager().getInstalledPackages(Android::PackageManager::GET_RECEIVERS);
    } catch (const Android::JavaException& e) {
        Engine::Log::Exception(e.what());
        return found;
    }
    const std::string self = Android::Activity::getPackageName();
    const bool amazon = SettingsManager::instance &&
                        SettingsManager::instance->MainSettings().androidStore == GameSettings::AndroidStoreType::AmazonAppStore;
    for (const Android::PackageInfo& info : packages) {
        // The try sits inside the loop, so a Java exception costs one package and the scan goes
        // on.
        try {
            const std::string& id = info.packageName;
            if (id == self) continue;
            if (!info.receivers) continue;
            bool hasReceiver = std::any_of(info.receivers->begin(), info.receivers->end(),
                                           [](const Android::ActivityInfo& r) { return r.name == RECEIVER_CLASS_NAME; });
            if (!hasReceiver) continue;
            // rfind from position 0 can match just at the start, which makes this a prefix test;
            // the older ids must match whole.
            bool makerId = id.rfind(PACKAGE_PREFIX, 0) == 0 ||
                           std::any_of(OLDER_PACKAGE_IDS.begin(), OLDER_PACKAGE_IDS.end(), [&](const char* o) { return id == o; });
            if (!makerId) continue;
            // Comes last, so packages that fail the name tests cost no signature lookup.
            if (Android::lumoapi::SignatureUtils::validateSignature(id, amazon)) found.push_back(id);
        } catch (const Android::JavaException& e) {
            Engine::Log::Exception(e.what());
        }
    }
    return found;
}

LUMO_TEST_RESET(Core, AndroidZoveZivirOnDeviceGetter::ResetForTests);

}  // namespace LumoCore
