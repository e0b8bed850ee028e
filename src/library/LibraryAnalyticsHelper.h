#pragma once
// Where a library page was opened from, for the page-open analytics event:
// the featured game, or a game's place in its section and the section's place
// on the screen.
#include "library/LibraryGame.h"

namespace LumoCore::Library {

class LibraryAnalyticsHelper {
public:
    // sectionId below 0: the featured game.
    static void AddGamePageOpenEventToAnalytics(const LibraryGame& game, int sectionId, bool isInstalled);
};

}  // namespace LumoCore::Library
