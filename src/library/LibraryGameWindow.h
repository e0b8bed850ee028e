#pragma once
// The game page of the library screen: one game's cover (replaced by its
// trailer once the trailer is ready), icon, skills and the call to action
// that starts the game, opens its store page behind the parental gate, or
// closes the library when the game is this app. Made on first use inside
// the library scene, then filled anew by every Show.
#include <cstdint>
#include <optional>
#include <string>

#include "engine/core/Core.h"
#include "library/LibraryGame.h"
#include "library/LibraryScenePage.h"

namespace Engine {
class Image;
class RectTransform;
class Template;
class Text;
}  // namespace Engine

namespace LumoCore::Library {

class LibraryTextureComponent;
class LibraryVideoComponent;

// One skill row: its picture and its name.
class LibrarySkillItem final : public Engine::Component {
public:
    ENGINE_CLONEABLE(LibrarySkillItem)
    static constexpr const char* SKILLS_FOLDER = "LumoCore/Library/Skills/";
    Engine::Ref<Engine::Image> _image;
    Engine::Ref<Engine::Text> _text;

    void SetSkillType(GameSkillType gameSkillType);
};

class LibraryGameWindow final : public LibraryScenePage {
public:
    ENGINE_CLONEABLE(LibraryGameWindow)
    static constexpr float VERY_TALL_SKILLS_SHIFT = 60;

    Engine::Ref<LibraryTextureComponent> _gameIcon;  // may be absent
    Engine::Ref<Engine::RectTransform> _skillsParent;
    const Engine::Template* _skillItemTemplate = nullptr;
    Engine::Ref<Engine::Text> _skillsTitle;
    Engine::Ref<Engine::RectTransform> _skillsSection;
    Engine::Ref<Engine::RectTransform> _skillsCat;

    // Fills and shows the page; false (and nothing shown) for an unknown entry.
    bool Show(int gameId, int referrerSectionId);
    void OnCTAButtonClick() override;

    const std::optional<LibraryGame>& game() const { return _game; }

    void OnStarted() override;

private:
    // The entry shown, copied: a newer library document may replace the one it came from.
    std::optional<LibraryGame> _game;
};

}  // namespace LumoCore::Library
