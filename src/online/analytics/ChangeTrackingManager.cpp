/*
 * Compares the device and the build as they are now with what was last saved, queues an event
 * through EventDataFactory when they differ, and then saves the new state. The device state is a
 * shared text file with a keychain mark beside it; the game state is a preference of this app. The
 * file and preference names pass through GetKeyForEnvironment, while the keychain key is used as
 * it stands.
 */
#include "online/analytics/ChangeTrackingManager.h"

#include "core/FileManager.h"
#include "core/KeychainManager.h"
#include "core/SettingsManager.h"
#include "core/Utils.h"
#include "core/UtilsJson.h"
#include "engine/prefs/Prefs.h"
#include "online/analytics/EventDataFactory.h"

namespace LumoCore::Analytics {

namespace {
std::string DeviceInfoFileName() { return Utils::GetKeyForEnvironment(ChangeTrackingManager::DEVICE_INFO_KEY); }
std::string GameInfoPrefsKey() { return Utils::GetKeyForEnvironment(ChangeTrackingManager::GAME_INFO_KEY); }
int32_t BuildNumber() { return SettingsManager::instance ? SettingsManager::instance->MainSettings().bundleVersionCode : 0; }
}  // namespace

DeviceInfo ChangeTrackingManager::CurrentDeviceInfo() {
    DeviceDescription d = EventDataFactory::CurrentDevice();
    // Filled by position, so this order has to match the order of the fields in DeviceInfo.
    return {d.system, d.language, d.country, d.timezone};
}

void ChangeTrackingManager::AddEventsIfNeeded() {
    AddDeviceEventsIfNeeded();
    AddGameEventsIfNeeded();
}

void ChangeTrackingManager::AddDeviceEventsIfNeeded() {
    DeviceInfo current = CurrentDeviceInfo();
    std::string text;
    std::shared_ptr<DeviceInfo> saved;
    bool loaded = FileManager::instance && FileManager::instance->TryLoadSharedTextFile(DeviceInfoFileName(), text) &&
                  Utils::TryLoadSerializableClassFromString(text, saved) && saved;
    // A missing FileManager, a missing file and text that does not parse all end here.
    // DeleteAllData leaves the keychain mark in place, so a device reported before comes back as
    // modified, not as new.
    if (!loaded) {
        // The first of the maker's apps on this device reports it as new; the others as changed.
        if (KeychainManager::GetString(DEVICE_NEW_KEY).value_or("") != "1") {
            EventDataFactory::CreateDeviceNew();
            SaveDeviceInfo(current);
            KeychainManager::SetString(DEVICE_NEW_KEY, "1");
        } else {
            EventDataFactory::CreateDeviceModified();
            SaveDeviceInfo(current);
        }
        return;
    }
    if (!(*saved == current)) {
        EventDataFactory::CreateDeviceModified();
        SaveDeviceInfo(current);
    }
}

void ChangeTrackingManager::AddGameEventsIfNeeded() {
    std::shared_ptr<GameInfo> saved;
    if (Utils::TryLoadSerializableClassFromPrefs(GameInfoPrefsKey(), saved) && saved) {
        // Any difference counts as an update, a lower build included: saved 120 and 58 against a
        // current 119 and 58 queues DownloadUpdate.
        if (saved->buildNumber == BuildNumber() && saved->lumocoreVersion == EventDataBase::LUMOCORE_VERSION) return;
        EventDataFactory::CreateDownloadUpdate();
    } else {
        EventDataFactory::CreateDownloadInstall();
    }
    GameInfo info{BuildNumber(), EventDataBase::LUMOCORE_VERSION};
    Engine::Prefs::SetString(GameInfoPrefsKey(), Engine::Json::ToJson(info).dump());
}

void ChangeTrackingManager::SaveDeviceInfo(const DeviceInfo& info) {
    if (!FileManager::instance) return;
    std::string text = Engine::Json::ToJson(info).dump();
    FileManager::instance->SaveSharedTextFile(DeviceInfoFileName(), &text);
}

void ChangeTrackingManager::DeleteAllData() {
    if (FileManager::instance) FileManager::instance->DeleteSharedTextFile(DeviceInfoFileName(), false);
    Engine::Prefs::DeleteKey(GameInfoPrefsKey());
}

}  // namespace LumoCore::Analytics
