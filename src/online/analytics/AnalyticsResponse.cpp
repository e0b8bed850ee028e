/*
 * Reads the version refusal and the two optional documents from a parsed answer, and passes
 * creative data on when asked.
 */
#include "online/analytics/AnalyticsResponse.h"

#include "online/analytics/CreativeReceiver.h"

namespace LumoCore::Analytics {

AnalyticsResponse::AnalyticsResponse(const std::string& responseText) : Response(responseText, "AnalyticsResponse") {
    isBadVersion = message == BAD_VERSION_MESSAGE;
    // A failed or version-refused answer leaves both texts empty, so ExecuteCreativeIfAny then
    // does nothing.
    if (resultType != ResultType::Ok || isBadVersion) return;
    creativeData = GetStringFromData(CREATIVE_DATA_KEY, false);
    snapshotData = GetStringFromData(SNAPSHOT_DATA_KEY, false);
}

void AnalyticsResponse::ExecuteCreativeIfAny() const {
    if (!creativeData.empty()) CreativeReceiver::Get().ReceiveCreatives(creativeData);
}

}  // namespace LumoCore::Analytics
