#pragma once
// The library's bundle page as a creative's pop-up window.
#include <memory>
#include <optional>
#include <vector>

#include "library/LibraryGame.h"
#include "library/LibraryGameBundleWindow.h"
#include "promotions/creative/CreativeLibraryWindowBase.h"
#include "promotions/creative/ICreativePopup.h"

namespace Engine {
class RectTransform;
class Template;
class Text;
}  // namespace Engine

namespace LumoCore::Creative {

// Carries its creative's model for the queue too: closing an automatically
// opened bundle page lets the next queued pop-up open, as the game page does.
class CreativeLibraryGameBundleWindow final : public CreativeLibraryWindowBase, public ICreativePopup {
public:
    ENGINE_CLONEABLE(CreativeLibraryGameBundleWindow)
    static constexpr const char* TEMPLATE_PATH = "LumoCore/Creative/CreativeLibraryGameBundleWindow";

    Engine::Ref<MediaGeneric::TextureComponent> _gameBundleIcon;  // may be absent
    Engine::Ref<Engine::RectTransform> _gamesParent;
    Engine::Ref<Engine::Text> _gamesTitle;
    Engine::Ref<Engine::RectTransform> _gamesSection;
    const Engine::Template* _gameItemTemplate = nullptr;
    std::vector<Library::LibraryGameBundleWindow::IconsLayout> _iconsLayouts;

    static CreativeLibraryGameBundleWindow* Create(int gameBundleId, std::shared_ptr<CreativeModel> model);
    void Init(int gameBundleId, std::shared_ptr<CreativeModel> model);
    void ApplyIconsLayout();
    void OnCTAButtonClick() override;
    std::shared_ptr<CreativeModel> MyCreativeModel() const override { return _creativeModel; }
    const std::optional<Library::LibraryGame>& gameBundle() const { return _gameBundle; }

    void OnDestroyed() override;

private:
    std::optional<Library::LibraryGame> _gameBundle;
};

}  // namespace LumoCore::Creative
