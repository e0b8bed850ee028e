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

class LibraryGameBundleWindow final : public Engine::Component {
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

    Engine::Ref<LibraryVideoComponent> _videoItem;
    Engine::Ref<LibraryTextureComponent> _textureItem;
    Engine::Ref<LibraryTextureComponent> _gameBundleIcon;  // may be absent
    Engine::Ref<Engine::RectTransform> _gameBundleIconParent;
    Engine::Ref<Engine::Text> _buttonText;
    Engine::Ref<Engine::Image> _ctaImage;
    Engine::Ref<Engine::RectTransform> _gamesParent;
    const Engine::Template* _gameItemTemplate = nullptr;
    Engine::Ref<Engine::Text> _gamesTitle;
    Engine::Ref<Engine::RectTransform> _gamesSection;
    std::vector<IconsLayout> _iconsLayouts;

    // Fills and shows the page; false (and nothing shown) for an id outside the
    // bundle range or an unknown entry.
    bool Show(int gameBundleId, int referrerSectionId);
    void ApplyIconsLayout();
    void OnCTAButtonClick();
    void Close();

    bool IsShown() const;
    const std::optional<LibraryGame>& gameBundle() const { return _gameBundle; }

    void OnStarted() override;

private:
    std::optional<LibraryGame> _gameBundle;
    uint64_t _showSerial = 0;
};

}  // namespace LumoCore::Library
