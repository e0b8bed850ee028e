#pragma once
// The answer to an uploaded batch: whether this client's version is refused
// for good ("BAD_VERSION"), and the promotion documents that may come with it.
#include <functional>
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

    // Hands creative data, when it came, to the creatives (which plug in here).
    static inline std::function<void(const std::string& creativeData)> ExecuteCreativeHook;
    void ExecuteCreativeIfAny() const;

    // An error answer that the server sent and we could read: the batch itself
    // was refused, not lost on the way.
    bool IsParsedRefusal() const { return resultType == ResultType::Error && data.has_value() && !data->empty(); }
};

}  // namespace LumoCore::Analytics
