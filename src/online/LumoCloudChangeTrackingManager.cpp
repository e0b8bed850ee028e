/*
 * Reports the device's details to the cloud when they differ from the last accepted report. A
 * resume schedules ReportRoutine, which waits for the cloud, hashes the current details and
 * compares the hash with the one in the keychain. The new hash is stored only after an OK answer,
 * so a failed report is tried again after a later resume. _isInProgress is up from the routine's
 * start until the answer and holds off further checks.
 */
#include "online/LumoCloudChangeTrackingManager.h"

#include "core/KeychainManager.h"
#include "core/Utils.h"
#include "online/LumoCloudManager.h"
#include "online/User.h"
#include "presentation/localization/LocalizationInfo.h"

namespace LumoCore::LumoCloud {

namespace ChangeTracking {

DeviceInfo DeviceInfo::Current() {
    DeviceInfo info;
    info.system = LumoCloudManager::SystemDescription();
    LocalizationInfo::GetLanguageCodeAndCountryCode(info.language, info.country);
    info.timezone = Utils::GetLocalTimeZoneDSTOffset();
    info.deviceName = LumoCloudManager::DeviceName();
    return info;
}

// Hashes the JSON text of all recorded fields, so adding or renaming a field changes the hash and
// causes a new report.
std::string DeviceInfo::CreateHash() const { return Utils::CalculateMD5Hash(Engine::Json::ToJson(*this).dump()); }

}  // namespace ChangeTracking

void LumoCloudChangeTrackingManager::OnGameResume() {
    // The flag goes up when the routine starts, not when the timer is set, so a resume during the
    // delay still restarts the timer.
    if (_isInProgress) return;
    // Resumes in quick succession give one check, a second after the last.
    StopRoutine(_timer);
    _timer = Utils::SetTimer(this, CHECK_DELAY_SECONDS, [this] { StartRoutine(ReportRoutine()); });
}

Engine::Routine LumoCloudChangeTrackingManager::ReportRoutine() {
    _isInProgress = true;
    // May wait long while offline. The details are read only afterwards, so the report describes
    // the device as it is when sent.
    co_await Engine::Wait::Until([] { return User::CanUseCloud(); });
    std::string stored = KeychainManager::GetString(KEYCHAIN_KEY).value_or("");
    ChangeTracking::DeviceInfo info = ChangeTracking::DeviceInfo::Current();
    std::string hash = info.CreateHash();
    // An empty stored value means no report was accepted yet, so one is sent.
    if (!stored.empty() && stored == hash) {
        _isInProgress = false;
        co_return;
    }
    Engine::Ref<LumoCloudChangeTrackingManager> self(this);
    // The hash is copied, so what gets stored matches the details sent even if they change before
    // the answer. It is saved even when the manager is gone; only the flag needs the object.
    SendDeviceInfoToCloud(info, [self, hash](const std::shared_ptr<Response>& response) {
        if (response->IsResultOk()) KeychainManager::SetString(KEYCHAIN_KEY, hash);
        if (auto* manager = self.Get()) manager->_isInProgress = false;
    });
}

void LumoCloudChangeTrackingManager::SendDeviceInfoToCloud(const ChangeTracking::DeviceInfo& deviceInfo,
                                                           std::function<void(const std::shared_ptr<Response>&)> onResponse) {
    LumoCloudManager* cloud = LumoCloudManager::Instance;
    if (!cloud) {
        Utils::SystemLogError("LumoCloudManager is null!");
        // The callback must run here too, or _isInProgress would stay true and block every later
        // check.
        if (onResponse) onResponse(Response::GetFailureResponse());
        return;
    }
    Engine::Json::Value fields = Engine::Json::Value::object();
    fields["system"] = deviceInfo.system;
    fields["deviceName"] = deviceInfo.deviceName;
    fields["language"] = deviceInfo.language;
    fields["country"] = deviceInfo.country;
    fields["timezone"] = deviceInfo.timezone;
    Engine::Json::Value data = Engine::Json::Value::object();
    data["deviceInfo"] = std::move(fields);
    cloud->SendOperation("deviceModified", std::move(data), [onResponse = std::move(onResponse)](const std::string& text) {
        auto response = std::make_shared<Response>(text);
        response->Log();
        if (onResponse) onResponse(response);
    });
}

}  // namespace LumoCore::LumoCloud
