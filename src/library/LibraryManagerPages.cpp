// Opening the game and bundle pages from the library screen.
#include "core/Utils.h"
#include "engine/core/Instantiate.h"
#include "engine/resources/Resources.h"
#include "library/LibraryFeaturedSection.h"
#include "library/LibraryGame.h"
#include "library/LibraryManager.h"
#include "library/LibraryVideoComponent.h"

namespace LumoCore::Library {

namespace {
std::string WindowSuffix(ScreenType type) {
    switch (type) {
        case ScreenType::Wide:
        case ScreenType::VeryWide: return "_Landscape";
        case ScreenType::LandscapeTablet: return "_LandscapeIPad";
        case ScreenType::PortraitTablet: return "IPad";
        default: return "";
    }
}
}  // namespace

void LibraryManager::ShowGameWindow(int gameId, int referrerSectionId) {
    const bool bundle = LibraryGame::IsGameBundle(gameId);
    const std::string path = std::string(WINDOWS_TEMPLATES_FOLDER) + (bundle ? "LibraryGameBundleWindow" : "LibraryGameWindow") +
                             WindowSuffix(Utils::GetScreenType());
    // The page templates and their Show come with the pages; until then nothing is shown.
    if (!LoadTemplate(path)) return;
    Utils::SystemLogError("LibraryManager.ShowGameWindow: no page shows gameId[" + std::to_string(gameId) +
                          "] referrerSectionId[" + std::to_string(referrerSectionId) + "]");
}

}  // namespace LumoCore::Library
