/*
 * Sends one page-open event per call, describing where the page was opened from. A negative
 * section id stands for the featured game; otherwise the section is searched in the current
 * library data and the event carries the places of the game and the section, both counted from 1.
 * A section that cannot be found is logged, and its event still goes out.
 */
#include "library/LibraryAnalyticsHelper.h"

#include <string>

#include "core/Utils.h"
#include "library/LibraryDataManager.h"
#include "online/analytics/EventDataFactory.h"

namespace LumoCore::Library {

void LibraryAnalyticsHelper::AddGamePageOpenEventToAnalytics(const LibraryGame& game, int sectionId, bool isInstalled) {
    using Analytics::LibraryEventDataFactory;
    using SourceType = Analytics::LibraryEventDataGamePageOpen::SourceType;
    if (sectionId < 0) {
        // The section id and both positions are -1, as the featured game has no place in a
        // section.
        LibraryEventDataFactory::CreateGamePageOpen(game.id, isInstalled, -1, -1, -1, Analytics::AppearanceType::Regular,
                                                    SourceType::FeaturedGame);
        return;
    }
    LibraryData* data = LibraryDataManager::Instance ? LibraryDataManager::Instance->CurrentData() : nullptr;
    // Stays null when the manager, its data or the regular structure is absent; the call then ends
    // in the error path below.
    const LibraryRegularStructure* structure = data && data->regularStructure ? &*data->regularStructure : nullptr;
    if (structure) {
        for (size_t s = 0; s < structure->sections.size(); ++s) {
            const LibrarySection& section = structure->sections[s];
            if (section.id != sectionId) continue;
            // Zero cannot be mistaken for a real place, since those start at 1: index 2 in the
            // first section is reported as game 3, section 1.
            int gamePosition = 0;  // a game missing from its section
            for (size_t g = 0; g < section.games.size(); ++g)
                if (section.games[g] == game.id) {
                    gamePosition = static_cast<int>(g) + 1;
                    break;
                }
            // The cast carries the appearance over by number, so both enums must keep matching
            // values.
            LibraryEventDataFactory::CreateGamePageOpen(game.id, isInstalled, sectionId, gamePosition, static_cast<int>(s) + 1,
                                                        static_cast<Analytics::AppearanceType>(section.GetGamesAppearanceType()),
                                                        SourceType::Section);
            return;
        }
    }
    // Callers pass sections of the screen they show; one that is gone cannot be placed.
    Utils::SystemLogError("AddGamePageOpenEventToAnalytics: no section with sectionId[" + std::to_string(sectionId) +
                          "] gameId[" + std::to_string(game.id) + "]");
    // The requested id is kept, while zeros mark both places as unknown.
    LibraryEventDataFactory::CreateGamePageOpen(game.id, isInstalled, sectionId, 0, 0, Analytics::AppearanceType::Regular,
                                                SourceType::Section);
}

}  // namespace LumoCore::Library
