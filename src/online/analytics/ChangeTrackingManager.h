#pragma once
// Decides at start and at each resume whether the device or the installed
// version changed since they were last reported, and records the events.
#include <cstdint>
#include <string>

#include "engine/util/RecordFields.h"

namespace Engine {
class Component;
}

namespace LumoCore::Analytics {

struct DeviceInfo {
    std::string system, language, country, timezone;
    LUMO_RECORD_FIELDS(system, language, country, timezone)
    bool operator==(const DeviceInfo&) const = default;
};

struct GameInfo {
    int32_t buildNumber = 0;
    int32_t lumocoreVersion = 0;
    LUMO_RECORD_FIELDS(buildNumber, lumocoreVersion)
};

class ChangeTrackingManager {
public:
    // Shared by the maker's apps (shared text file, keychain); the game info is this app's own.
    static constexpr const char* DEVICE_INFO_KEY = "LumoCore_Analytics_ChangeTracking_DeviceInfo";
    static constexpr const char* DEVICE_NEW_KEY = "LumoCore_Analytics_ChangeTracking_DeviceNew";
    static constexpr const char* GAME_INFO_KEY = "LumoCore_Analytics_ChangeTracking_GameInfo";

    static void AddEventsIfNeeded();
    // Deletes the device-info file and the game-info preference.
    static void DeleteAllData();

    static DeviceInfo CurrentDeviceInfo();

private:
    static void AddDeviceEventsIfNeeded();
    static void AddGameEventsIfNeeded();
    static void SaveDeviceInfo(const DeviceInfo& info);
};

}  // namespace LumoCore::Analytics
