#pragma once
// The cloud's two per-install flags as framework code reads them: whether the
// app is in store review, and whether analytics events may be uploaded. The
// game-mode manager answers once it exists; before that, what a fresh install
// assumes (in review, no analytics).
#include <functional>

namespace LumoCore {

struct GameModeFlags {
    static inline std::function<bool()> IsGameInReviewHook;
    static inline std::function<bool()> ShouldSendAnalyticsEventsHook;

    static bool IsGameInReview() { return IsGameInReviewHook ? IsGameInReviewHook() : true; }
    static bool ShouldSendAnalyticsEvents() { return ShouldSendAnalyticsEventsHook ? ShouldSendAnalyticsEventsHook() : false; }
};

}  // namespace LumoCore
