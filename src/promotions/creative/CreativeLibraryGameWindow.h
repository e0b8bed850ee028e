/*
 * Declares the pop-up that shows one game of a cross-promotion. Create is the way in: it opens the
 * window and has Init fill it. Through ICreativePopup the manager gets the creative's model from a
 * destroyed window and moves its queue on.
 */
#pragma once
// The library's game page as a creative's pop-up window.
#include <memory>
#include <optional>

#include "library/LibraryGame.h"
#include "promotions/creative/CreativeLibraryWindowBase.h"
#include "promotions/creative/ICreativePopup.h"

namespace Engine {
class RectTransform;
class Template;
class Text;
}  // namespace Engine

namespace LumoCore::Creative {

class CreativeLibraryGameWindow final : public CreativeLibraryWindowBase, public ICreativePopup {
public:
    ENGINE_CLONEABLE(CreativeLibraryGameWindow)
    static constexpr const char* TEMPLATE_PATH = "LumoCore/Creative/CreativeLibraryGameWindow";

    Engine::Ref<MediaGeneric::TextureComponent> _gameIcon;  // may be absent
    Engine::Ref<Engine::RectTransform> _skillsParent;
    // Not owned; while it is null the page simply gets no skill items.
    const Engine::Template* _skillItemTemplate = nullptr;
    Engine::Ref<Engine::Text> _skillsTitle;

    static CreativeLibraryGameWindow* Create(int gameId, std::shared_ptr<CreativeModel> model);
    void Init(int gameId, std::shared_ptr<CreativeModel> model);
    void OnCTAButtonClick() override;
    std::shared_ptr<CreativeModel> MyCreativeModel() const override { return _creativeModel; }
    const std::optional<Library::LibraryGame>& game() const { return _game; }

    void OnDestroyed() override;

private:
    // Empty until Init has found the game, and a click in that state only logs an error.
    std::optional<Library::LibraryGame> _game;
};

}  // namespace LumoCore::Creative
