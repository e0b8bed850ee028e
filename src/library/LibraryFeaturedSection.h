#pragma once
// The top of the library screen: the featured game's cover (replaced by its
// trailer once the trailer is ready), its icon and a call-to-action button
// that opens the game's page.
#include "engine/core/Core.h"
#include "library/LibraryGame.h"

namespace Engine {
class Image;
class RectTransform;
class Text;
}  // namespace Engine

namespace LumoCore::Library {

class LibraryTextureComponent;
class LibraryVideoComponent;

class LibraryFeaturedSectionBase : public Engine::Component {
public:
    Engine::Ref<LibraryVideoComponent> VideoComponent;
    virtual void Init();
};

class LibraryRegularFeaturedSection final : public LibraryFeaturedSectionBase {
public:
    ENGINE_CLONEABLE(LibraryRegularFeaturedSection)
    Engine::Ref<Engine::Image> _buttonImage;
    Engine::Ref<Engine::Text> _buttonText;
    Engine::Ref<LibraryTextureComponent> _textureComponent;
    Engine::Ref<LibraryTextureComponent> _gameIcon;

    void Init() override;
    void OnPlayButtonClick();
    LibraryGame* MyGame() const;

private:
    // Kept by id: the document may be replaced while the screen is open.
    int _gameId = 0;
    bool _hasGame = false;
    bool _coverGone = false;
};

}  // namespace LumoCore::Library
