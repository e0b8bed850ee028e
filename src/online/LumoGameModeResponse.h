#pragma once
// Answer of "gameMode": the two per-install flags from the signed payload.
#include "online/Response.h"

namespace LumoCore::LumoCloud {

class LumoGameModeResponse : public Response {
public:
    static constexpr const char* IS_GAME_IN_REVIEW_KEY = "is_game_in_review";
    static constexpr const char* SHOULD_SEND_ANALYTICS_EVENTS_KEY = "should_send_analytics_events";

    bool isGameInReview = false;
    bool shouldSendAnalyticsEvents = false;
    // Whether the verified payload carried the flag at all: a flag the server
    // did not vouch for must not overwrite the one already known.
    bool hasIsGameInReview = false;
    bool hasShouldSendAnalyticsEvents = false;

    explicit LumoGameModeResponse(const std::string& responseText) : Response(responseText, "LumoGameModeResponse") {
        if (resultType == ResultType::Error) return;
        isGameInReview = ReadFlag(IS_GAME_IN_REVIEW_KEY, hasIsGameInReview);
        shouldSendAnalyticsEvents = ReadFlag(SHOULD_SEND_ANALYTICS_EVENTS_KEY, hasShouldSendAnalyticsEvents);
    }

private:
    bool ReadFlag(const char* key, bool& present) const {
        present = jwtData && jwtData->contains(key);
        return GetStringFromJWTData(key) == "1";
    }
};

}  // namespace LumoCore::LumoCloud
