#pragma once
// The answer to an uploaded batch: whether this client's version is refused
// for good ("BAD_VERSION"), and the promotion documents that may come with it.
#include <string>

#include "online/Response.h"

namespace LumoCore::Analytics {

class AnalyticsResponse final : public LumoCloud::Response {
public:
    static constexpr const char* BAD_VERSION_MESSAGE = "BAD_VERSION";
    static constexpr const char* CREATIVE_DATA_KEY = "creative_data";
    static constexpr const char* SNAPSHOT_DATA_KEY = "snapshot_data";

    explicit AnalyticsResponse(const std::string& responseText);

    bool isBadVersion = false;
    std::string creativeData;
    std::string snapshotData;

    // Hands creative data, when it came, to the installed CreativeReceiver.
    void ExecuteCreativeIfAny() const;

    // The server read the batch and refused its content (a 4xx status other than the
    // account's 401 and 403): not a network failure or an outage, which are retried for ever.
    bool IsParsedRefusal() const {
        if (resultType != ResultType::Error || !data || data->empty()) return false;
        return status.size() == 3 && status[0] == '4' && status != "401" && status != "403";
    }
};

}  // namespace LumoCore::Analytics
