#pragma once
// The cloud's two per-install flags as framework code reads them: whether the
// app is in store review, and whether analytics events may be uploaded. The
// online layer installs the game-mode manager's answers; without them, what a
// fresh install assumes (in review, no analytics).
#include "core/Installed.h"

namespace LumoCore {

class GameModeFlags : public Installed<GameModeFlags> {
public:
    virtual bool GameInReview() const = 0;
    virtual bool SendAnalyticsEvents() const = 0;

    static bool IsGameInReview() { return Current() ? Current()->GameInReview() : true; }
    static bool ShouldSendAnalyticsEvents() { return Current() ? Current()->SendAnalyticsEvents() : false; }

protected:
    ~GameModeFlags() = default;
};

}  // namespace LumoCore
