#pragma once
// The bundle page of the library screen: the bundle's cover (or trailer),
// icon, the icons of its member games placed by the template's layout for
// that number of members, and the call to action that opens the bundle's
// store page behind the parental gate.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Core.h"
#include "engine/math/Vector.h"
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

// One member game's icon on the bundle page.
class LibraryGameBundleGameItem final : public Engine::Component {
public:
    ENGINE_CLONEABLE(LibraryGameBundleGameItem)
    Engine::Ref<LibraryTextureComponent> _textureComponent;

    void SetGame(int gameId);
};

class LibraryGameBundleWindow final : public LibraryScenePage {
public:
    ENGINE_CLONEABLE(LibraryGameBundleWindow)

    // Where the member icons go for one number of members.
    struct IconsLayout {
        int32_t amount = 0;
        std::vector<Engine::Vector2> positions;
        std::vector<float> scales;
        std::vector<float> rotations;
        float sectionYAnchoredPosition = 0;
        Engine::Vector2 parentPosition;
        float parentScale = 1;
    };

    static constexpr Engine::Vector2 TALL_CTA_POSITION{0, -223};
    static constexpr Engine::Vector2 TALL_ICON_PARENT_POSITION{0, -779};

    Engine::Ref<LibraryTextureComponent> _gameBundleIcon;  // may be absent
    Engine::Ref<Engine::RectTransform> _gameBundleIconParent;
    Engine::Ref<Engine::RectTransform> _gamesParent;
    const Engine::Template* _gameItemTemplate = nullptr;
    Engine::Ref<Engine::Text> _gamesTitle;
    Engine::Ref<Engine::RectTransform> _gamesSection;
    std::vector<IconsLayout> _iconsLayouts;

    // Fills and shows the page; false (and nothing shown) for an id outside the
    // bundle range or an unknown entry.
    bool Show(int gameBundleId, int referrerSectionId);
    void ApplyIconsLayout();
    void OnCTAButtonClick() override;

    // Places the icons under gamesParent by the layout for their number, and the member area at its height;
    // without a layout for that number the container's own layout places them (logged).
    static void ApplyIconsLayout(const std::vector<IconsLayout>& layouts, Engine::RectTransform* gamesParent,
                                 Engine::RectTransform* gamesSection);
    // The fans of member icons for 1 to 5 members: positions[k] places k + 1 icons; their scales and turns
    // are the same on every page.
    static std::vector<IconsLayout> FanLayouts(const std::vector<std::vector<Engine::Vector2>>& positions, float sectionY,
                                               Engine::Vector2 parentPosition, float parentScale);
    const std::optional<LibraryGame>& gameBundle() const { return _gameBundle; }

    void OnStarted() override;

private:
    std::optional<LibraryGame> _gameBundle;
};

}  // namespace LumoCore::Library
