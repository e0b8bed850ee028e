#pragma once
// Reports the device's description to the cloud ("deviceModified") whenever it
// changed since the last accepted report. The fingerprint of that report lives
// in the keychain the maker's apps share, so one report serves all of them.
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/util/RecordFields.h"
#include "online/Response.h"

namespace LumoCore::LumoCloud {

namespace ChangeTracking {

struct DeviceInfo {
    std::string system;
    std::string language;
    std::string country;
    std::string timezone;
    std::string deviceName;
    LUMO_RECORD_FIELDS(system, language, country, timezone, deviceName)

    // The device as it is now.
    static DeviceInfo Current();
    // Upper-case MD5 of the compact JSON in field order.
    std::string CreateHash() const;
};

}  // namespace ChangeTracking

class LumoCloudChangeTrackingManager : public Engine::Component {
public:
    static constexpr const char* KEYCHAIN_KEY = "LumoCore_ChangeTracking";
    static constexpr float CHECK_DELAY_SECONDS = 1.0f;

    void OnGameResume();
    void SendDeviceInfoToCloud(const ChangeTracking::DeviceInfo& deviceInfo,
                               std::function<void(const std::shared_ptr<Response>&)> onResponse);
    bool IsInProgress() const { return _isInProgress; }

    ENGINE_CLONEABLE(LumoCloudChangeTrackingManager)

private:
    Engine::Routine ReportRoutine();

    bool _isInProgress = false;
    Engine::RoutineHandle _timer;
};

}  // namespace LumoCore::LumoCloud
