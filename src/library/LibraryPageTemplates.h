#pragma once
// The templates of the game and bundle pages, one per screen shape, and of
// their skill rows and member icons.
#include <string>

#include "core/Utils.h"

namespace Engine {
class RectTransform;
}

namespace LumoCore::Library::LibraryPageTemplates {

constexpr const char* FOLDER = "LumoCore/Library/Templates/Windows/";
constexpr const char* GAME_WINDOW = "LibraryGameWindow";
constexpr const char* BUNDLE_WINDOW = "LibraryGameBundleWindow";
constexpr const char* SKILL_ITEM = "LumoCore/Library/Templates/Windows/LibrarySkillItem";
constexpr const char* BUNDLE_GAME_ITEM = "LumoCore/Library/Templates/Windows/LibraryGameBundleGameItem";
constexpr const char* ART_FOLDER = "LumoCore/Library/Pages/";

// "_Landscape" on wide screens, "_LandscapeIPad" on landscape tablets,
// "IPad" on portrait tablets, nothing on tall phones.
std::string SuffixFor(ScreenType type);
std::string PathFor(const std::string& windowName, ScreenType type);

// Stretches a page made from its template over the canvas it was put under.
void FillParent(Engine::RectTransform* page);

// Registers every page template (idempotent).
void Register();

}  // namespace LumoCore::Library::LibraryPageTemplates
