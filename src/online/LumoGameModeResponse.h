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
    // The answer carried a token that verified: only such an answer may set the
    // flags; one without (none, forged, unreadable) leaves them as they were.
    bool hasVerifiedToken = false;

    explicit LumoGameModeResponse(const std::string& responseText) : Response(responseText, "LumoGameModeResponse") {
        if (resultType == ResultType::Error) return;
        hasVerifiedToken = jwtData.has_value() && !GetStringFromData("jwt", false).empty();
        if (!hasVerifiedToken) return;
        // A flag the verified token lacks is logged and counts as false.
        isGameInReview = GetStringFromJWTData(IS_GAME_IN_REVIEW_KEY) == "1";
        shouldSendAnalyticsEvents = GetStringFromJWTData(SHOULD_SEND_ANALYTICS_EVENTS_KEY) == "1";
    }
};

}  // namespace LumoCore::LumoCloud
