#pragma once
// The language picker: its own scene, "Languages", loaded over the current
// one. One flag tile per country of the localization table; a country with
// several languages opens a second level with one tile per language. A new
// choice is applied and the scene beneath is loaded again, so every text is
// read anew.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "presentation/buttons/ButtonBase.h"
#include "presentation/localization/LanguagesLayout.h"
#include "presentation/localization/LocalizationManager.h"

namespace Engine {
class Image;
class Text;
class Button;
class Transform;
class GameObject;
}  // namespace Engine

namespace LumoCore {

constexpr const char* LANGUAGES_SCENE = "Languages";

// The button in the app's screens that opens the picker; it shows the current country's flag.
class LanguagesButton : public ButtonBase {
public:
    Engine::Ref<Engine::Image> flag;

    void OnStarted() override;
    void OnClick() override;
    ENGINE_CLONEABLE(LanguagesButton)
};

// One tile: a country, or one language of it.
class FlagCubeController : public Engine::Component {
public:
    static constexpr const char* FLAGS_RESOURCES_PATH = "LumoCore/Art/flags/";
    static constexpr const char* FALLBACK_TEXT_PICTURE = "lang_en_text";
    // Width the picture of a language's name is drawn at when it is wider than 225 units.
    static constexpr float TEXT_PICTURE_WIDTH = 180;

    static inline Engine::Event<FlagCubeController*> OnTapLanguage;

    // Parts of the tile, set in its template.
    Engine::Ref<Engine::Image> background;
    Engine::Ref<Engine::Image> flag;
    Engine::Ref<Engine::Image> text;
    Engine::Ref<Engine::Button> button;
    Engine::Ref<Engine::GameObject> selected;
    Engine::Ref<Engine::GameObject> soon;
    Engine::Ref<Engine::GameObject> langsCountText;

    LocalizationManager::Country country;
    std::vector<LocalizationManager::SupportedLanguage> languages;

    void Sync(const LocalizationManager::Country& country, const std::vector<LocalizationManager::SupportedLanguage>& languages);
    void Select();
    void Deselect();
    void OnTap();

    void OnCreated() override;
    void OnDestroyed() override;
    ENGINE_CLONEABLE(FlagCubeController)

private:
    Engine::EventToken _clickToken = 0;
};

class LanguagesController : public Engine::Component {
public:
    std::string TemplateFlagCube;  // template path of a tile
    Engine::Ref<Engine::Transform> FlagsContainer;
    Engine::Ref<Engine::Image> bg;
    Engine::Ref<Engine::Text> title;
    Engine::Ref<Engine::GameObject> xButton;
    Engine::Ref<Engine::GameObject> backButton;
    Engine::Ref<LanguagesLayout> layout;  // fits the tiles to the screen after each fill

    void OnCreated() override;
    void OnStarted() override;
    void OnDestroyed() override;
    ENGINE_CLONEABLE(LanguagesController)

    void FillAllFlags();
    void ClearFlags();
    void OnTapFlag(FlagCubeController* flagCube);
    void OnTapBack();
    void Close();
    void AnimatePopIn(Engine::Transform* obj, float delay, float time, float startFrom, float to);

    // The tiles now shown.
    std::vector<FlagCubeController*> Tiles() const;

private:
    FlagCubeController* MakeTile(const LocalizationManager::Country& country,
                                 const std::vector<LocalizationManager::SupportedLanguage>& languages);
    Engine::EventToken _tapToken = 0;
};

}  // namespace LumoCore
