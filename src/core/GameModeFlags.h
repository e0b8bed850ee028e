#pragma once
// The cloud's two per-install flags as framework code reads them: whether the
// app is in store review, and whether analytics events may be uploaded. The
// online layer installs the game-mode manager's answers; without them, what a
// fresh install assumes (in review, no analytics).
#include "core/Installed.h"

namespace LumoCore {

class GameModeFlags : public Installed<GameModeFlags> {
public:
    virtual ~GameModeFlags() = default;
    virtual bool GameInReview() const { return true; }
    virtual bool SendAnalyticsEvents() const { return false; }

    static bool IsGameInReview() { return Get().GameInReview(); }
    static bool ShouldSendAnalyticsEvents() { return Get().SendAnalyticsEvents(); }
};

}  // namespace LumoCore
