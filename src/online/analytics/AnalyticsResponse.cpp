/*
 * Reads the extra parts of a batch answer on top of the general Response and passes them to hooks
 * that other code sets.
 */
#include "online/analytics/AnalyticsResponse.h"

#include "core/Utils.h"

namespace LumoCore::Analytics {

AnalyticsResponse::AnalyticsResponse(const std::string& responseText) : Response(responseText, "AnalyticsResponse") {
    isBadVersion = message == BAD_VERSION_MESSAGE;
    // On these paths both data texts stay empty, so ExecuteCreativeIfAny does nothing.
    if (resultType != ResultType::Ok || isBadVersion) return;
    creativeData = GetStringFromData(CREATIVE_DATA_KEY, false);
    snapshotData = GetStringFromData(SNAPSHOT_DATA_KEY, false);
}

void AnalyticsResponse::ExecuteCreativeIfAny() const {
    if (creativeData.empty() || !ExecuteCreativeHook) return;
    ExecuteCreativeHook(creativeData);
}

void AnalyticsResponse::ExecuteEndSessionIfAny() const {
    if (!ExecuteEndSessionHook) {
        Utils::SystemLogError("EndSessionLayout.Instance == null");
        return;
    }
    ExecuteEndSessionHook(snapshotData);
}

}  // namespace LumoCore::Analytics
