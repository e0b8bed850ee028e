#pragma once
// An item of a section scroll (its picture, the play mark of installed games,
// the shadow single games carry), its badge and its rank digit.
#include "engine/core/Core.h"
#include "library/LibraryData.h"
#include "presentation/buttons/ButtonBase.h"

namespace Engine {
class Image;
class Text;
}  // namespace Engine

namespace LumoCore::Library {

class LibraryTextureComponent;

class LibraryGameItem : public ButtonBase {
public:
    ENGINE_CLONEABLE(LibraryGameItem)
    Engine::Ref<Engine::GameObject> _playButton;
    Engine::Ref<Engine::GameObject> _shadow;
    Engine::Ref<LibraryTextureComponent> _item;

    void OnClick() override;
    virtual void Init(LibraryGame* game, LibraryGame::AppearanceType appearanceType, int sectionId);
    // Copies of an item point at their own parts.
    void OnCloned(const Engine::CloneMap& map) override;

    int gameId() const { return _gameId; }
    int sectionId() const { return _sectionId; }
    LibraryGame* game() const;

private:
    // Kept by id: the document may be replaced while the screen is open.
    int _gameId = 0;
    bool _hasGame = false;
    int _sectionId = 0;
};

class LibraryGameBadge final : public Engine::Component {
public:
    ENGINE_CLONEABLE(LibraryGameBadge)
    static constexpr const char* BADGES_FOLDER = "LumoCore/Library/Badges/";
    Engine::Ref<Engine::Image> _image;
    Engine::Ref<Engine::Text> _text;

    void Init(LibraryGame* game);
    void OnCloned(const Engine::CloneMap& map) override;
    // The badge a game earns in the current structure; empty for none.
    static std::string BadgeKeyFor(const LibraryGame& game, const LibraryStructureBase* structure);
};

class LibraryNumberedComponent final : public Engine::Component {
public:
    ENGINE_CLONEABLE(LibraryNumberedComponent)
    static constexpr const char* NUMBERS_FOLDER = "LumoCore/Library/Numbers/";
    Engine::Ref<Engine::Image> _number;

    void SetProperNumber();
    void OnCloned(const Engine::CloneMap& map) override;
};

}  // namespace LumoCore::Library
