#pragma once
// Templates, scene and hook-ups of the localization: the manager, the
// language picker scene "Languages" and its tile, and the button that opens
// it. The app calls RegisterLocalization once.
#include <string>

#include "engine/math/Vector.h"
#include "presentation/localization/LocalizationManager.h"

namespace Engine {
class Scene;
class Transform;
}  // namespace Engine

namespace LumoCore {

class Loader;
class LanguagesButton;

constexpr const char* LOCALIZATION_MANAGER_TEMPLATE = "LumoCore/Managers/LocalizationManager";
constexpr const char* FLAG_CUBE_TEMPLATE = "LumoCore/Templates/FlagCube";
// The countries, their codes, flags and languages.
constexpr const char* SUPPORTED_COUNTRIES_RESOURCE = "LumoCore/Localization/SupportedCountries";
constexpr const char* PICKER_ART_FOLDER = "LumoCore/Art/Languages/";
// The font UI labels are designed with (Latin scripts); other scripts switch through the fonts settings.
constexpr const char* LABEL_FONT = "Quicksand-Bold";
constexpr int LANGUAGES_CANVAS_SORTING_ORDER = 100;

// The table of the resource; a missing or broken one is logged and the United States with English serve.
LocalizationManager::Country_SupportedLanguages LoadSupportedCountries(const std::string& resourcePath);

void RegisterLocalization();
void SetLocalizationManagerTemplate(Loader& loader);
void BuildLanguagesScene(Engine::Scene& scene);

// A round button showing the current flag, anchored at `anchor` of `parent`
// with its nearest corner `position` canvas units from it.
LanguagesButton* CreateLanguagesButton(Engine::Transform* parent, Engine::Vector2 anchor, Engine::Vector2 position, float size);
// A label in the design font bound to a localization key.
Engine::GameObject* CreateLocalizedLabel(Engine::Transform* parent, const std::string& name, const std::string& key,
                                         Engine::Vector2 anchor, Engine::Vector2 position, Engine::Vector2 size, int fontSize);

}  // namespace LumoCore
