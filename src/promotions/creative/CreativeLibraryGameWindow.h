#pragma once
// The library's game and bundle pages as pop-up windows outside the library
// scene, opened by a cross-promotion whose call to action is the page. They
// record creative events instead of library analytics and keep the game
// silent while the trailer plays.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "library/LibraryGame.h"
#include "library/LibraryGameBundleWindow.h"
#include "library/LibraryPage.h"
#include "presentation/media/TextureComponent.h"
#include "presentation/media/VideoComponent.h"
#include "presentation/windows/Window.h"
#include "promotions/creative/ICreativePopup.h"

namespace Engine {
class Image;
class RectTransform;
class Template;
class Text;
}  // namespace Engine

namespace LumoCore::Creative {

// What both pages share beyond the library's page: the panel's tweens, the trailer over the cover, closing.
class CreativeLibraryWindowBase : public Window, public Library::LibraryPage {
public:
    static constexpr int SOUND_CHANNEL = 2147483647;
    static constexpr float PORTRAIT_PHONE_SCALE = 1.1f;

    Engine::Ref<MediaGeneric::VideoComponent> _videoItem;
    Engine::Ref<MediaGeneric::TextureComponent> _textureItem;
    Engine::Ref<Engine::RectTransform> _window;

    void OnCloseButtonClick();
    void CloseWindow() override;
    void TweenIn();
    void TweenOut(std::function<void()> onFinish);
    bool IsTrailerMutingGame() const { return _mutedGame; }
    const std::shared_ptr<CreativeModel>& Model() const { return _creativeModel; }

    void OnCreated() override;
    void OnStarted() override;

protected:
    void SetTrailer(const std::string& videoUrl);
    void Unmute();

    std::shared_ptr<CreativeModel> _creativeModel;
    bool _mutedGame = false;

private:
    std::optional<Engine::Vector3> _baseScale;
};

class CreativeLibraryGameWindow final : public CreativeLibraryWindowBase, public ICreativePopup {
public:
    ENGINE_CLONEABLE(CreativeLibraryGameWindow)
    static constexpr const char* TEMPLATE_PATH = "LumoCore/Creative/CreativeLibraryGameWindow";

    Engine::Ref<MediaGeneric::TextureComponent> _gameIcon;  // may be absent
    Engine::Ref<Engine::RectTransform> _skillsParent;
    const Engine::Template* _skillItemTemplate = nullptr;
    Engine::Ref<Engine::Text> _skillsTitle;

    static CreativeLibraryGameWindow* Create(int gameId, std::shared_ptr<CreativeModel> model);
    void Init(int gameId, std::shared_ptr<CreativeModel> model);
    void OnCTAButtonClick() override;
    std::shared_ptr<CreativeModel> MyCreativeModel() const override { return _creativeModel; }
    const std::optional<Library::LibraryGame>& game() const { return _game; }

    void OnDestroyed() override;

private:
    std::optional<Library::LibraryGame> _game;
};

// One member app's icon on the bundle page.
class CreativeLibraryGameBundleGameItem final : public Engine::Component {
public:
    ENGINE_CLONEABLE(CreativeLibraryGameBundleGameItem)
    Engine::Ref<MediaGeneric::TextureComponent> _textureComponent;
    void SetGame(int gameId);
};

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

// The page templates (portrait and landscape of each) and the manager's hooks to open them.
void RegisterCreativePages();

}  // namespace LumoCore::Creative
