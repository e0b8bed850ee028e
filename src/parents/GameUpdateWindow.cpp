#include "parents/GameUpdateWindow.h"

#include "core/AppLifecycleListener.h"
#include "engine/core/Core.h"
#include "engine/render/ParticleSystem.h"
#include "engine/core/Screen.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIKit.h"
#include "library/LibraryDataManager.h"
#include "online/analytics/EventDataFactory.h"
#include "parents/GameUpdateManager.h"
#include "parents/ParentsWindowArt.h"
#include "presentation/media/MediaControls.h"
#include "presentation/media/TextureComponent.h"
#include "presentation/scenes/ScreenTypeExtensionMethods.h"
#include "presentation/windows/BottomCat.h"
#include "presentation/windows/WindowManager.h"
#include "presentation/windows/WindowTemplates.h"
#include "presentation/windows/WindowWithCat.h"
#include "presentation/windows/WindowsNames.h"

namespace LumoCore::GameUpdate {

using Analytics::GameUpdateEventDataFactory;
using Analytics::GameUpdateEventType;

std::string GameUpdateWindow::WindowName(ScreenType type) {
    return Constants::WindowsNames::WithVariant(Constants::WindowsNames::GAME_UPDATE, Engine::EnumToString(type));
}

void GameUpdateWindow::Open(const std::string& coverUrl, bool isRequired, bool isReopening) {
    if (!WindowManager::instance) {
        Utils::SystemLogError("Window is null!");
        return;
    }
    Window* window = WindowManager::instance->OpenWindow(WindowName(Utils::GetScreenType()));
    if (!window) {
        Utils::SystemLogError("Window is null!");
        return;
    }
    auto* prompt = dynamic_cast<GameUpdateWindow*>(window);
    if (!prompt) {
        Utils::SystemLogError("gameUpdateWindow is null!");
        window->CloseWindowEnd();
        return;
    }
    // Counted once a prompt is really on the screen; reopenings are not counted.
    if (!isReopening) GameUpdateEventDataFactory::Create(GameUpdateEventType::PopupOpen);
    prompt->Init(coverUrl, isRequired);
}

void GameUpdateWindow::OnScreenShapeChanged() {
    if (IsClosing() || IsOpenedAs(WindowName(Utils::GetScreenType()))) return;
    _reopenWhenDestroyed = false;
    RemoveForReplacement();
    Open(_coverUrl, _isRequired, true);
}

void GameUpdateWindow::Init(const std::string& coverUrl, bool isRequired) {
    _coverUrl = coverUrl;
    _isRequired = isRequired;
    // Set in both directions, so calling Init again with an optional update brings the button
    // back.
    if (auto* close = _closeButton.Get()) close->SetActive(!isRequired);
}

void GameUpdateWindow::OnCreated() {
    if (auto* cat = _windowWithCat.Get()) cat->Init();
}

void GameUpdateWindow::OnStarted() {
    if (auto* cat = _windowWithCat.Get()) cat->PlayOpenAnimation();
    if (auto* texture = _textureComponent.Get()) texture->LoadTexture(_coverUrl);
    // Gravity follows the screen height relative to 2048: at a height of 1024 the scale is 0.5,
    // and the 0.6 set in Build becomes 0.3. The factor is multiplied into the stored value, so a
    // second run on the same window would scale it twice.
    const float scale = static_cast<float>(Engine::Screen::height()) / 2048.0f;
    for (auto& particles : _burstParticleSystems)
        if (auto* p = particles.Get()) {
            p->gravityModifier *= scale;
            p->Emit(40);
        }
}

void GameUpdateWindow::CloseWindow() {
    // Taps during closing or while the cat is still moving are dropped before the analytics event,
    // so repeated taps do not add to the count.
    if (IsClosing()) return;
    WindowWithCat* cat = _windowWithCat.Get();
    if (cat && cat->IsTweenInProgress()) return;
    GameUpdateEventDataFactory::Create(GameUpdateEventType::CloseButtonClick);
    Window::CloseWindow();
    Engine::Ref<GameUpdateWindow> self(this);
    if (!cat) {
        CloseWindowEnd();
        return;
    }
    // The window has to stay until the cat has left, so CloseWindowEnd waits for the animation's
    // callback. The Ref covers the case that the window is destroyed by other means in the
    // meantime.
    cat->PlayCloseAnimation([self] {
        if (self) self->CloseWindowEnd();
    });
}

void GameUpdateWindow::OnCTAClick() {
    WindowWithCat* cat = _windowWithCat.Get();
    if (IsClosing() || (cat && cat->IsTweenInProgress())) return;
    GameUpdateEventDataFactory::Create(GameUpdateEventType::CTAButtonClick);
    Engine::Ref<GameUpdateWindow> self(this);
    if (cat)
        cat->PlayCloseAnimation([self] {
            if (self) self->CloseWindowEnd();
        });
    else
        CloseWindowEnd();
    // The store callback can outlive this window, so it carries its own copies and does not read
    // the members.
    const std::string coverUrl = _coverUrl;
    const bool required = _isRequired;
    auto* library = Library::LibraryDataManager::Instance;
    // Decides what follows a try at the store. An optional update that succeeded ends here;
    // success with a required update, or a failure of either kind, goes on to bring the prompt
    // back.
    auto onFinish = [self, coverUrl, required](bool success) {
        if (success && !required) return;
        // The old prompt may still be closing: one name opens one window, so wait until it is gone.
        if (GameUpdateWindow* old = self.Get()) {
            old->_reopenWhenDestroyed = true;
            return;
        }
        Open(coverUrl, required, true);
    };
    if (!library) {
        Utils::SystemLogError("OnCTAClick: no library to find this app's store page");
        // Without a library the try counts as failed, so even an optional prompt returns.
        onFinish(false);
        return;
    }
    library->OpenGameInStore(library->GetCurrentGame(), true, onFinish);
}

void GameUpdateWindow::OnDestroyed() {
    // While the application quits the flag is ignored, so no new window is opened during shutdown.
    const bool reopen = _reopenWhenDestroyed && !AppLifecycleListener::IsApplicationQuitting;
    Window::OnDestroyed();
    if (!reopen) return;
    // The reopening runs a frame later, when this object's members can no longer be read, hence
    // the copies. For the same reason the wait is tied to the update manager and not to this
    // window.
    const std::string coverUrl = _coverUrl;
    const bool required = _isRequired;
    // The next frame: the window manager has let go of this one by then.
    if (GameUpdateManager::Instance)
        Utils::ExecuteNextFrame(GameUpdateManager::Instance, [coverUrl, required] { Open(coverUrl, required, true); });
    else
        Utils::SystemLogError("GameUpdateWindow: no manager to reopen the prompt");
}

// ---------------------------------------------------------------- templates

void GameUpdateWindow::Build(Engine::GameObject& root, ScreenType screenType) {
    using namespace ParentsArt;
    StretchWithShade(root);
    auto* window = root.AddComponent<GameUpdateWindow>();
    Engine::Ref<GameUpdateWindow> ref(window);
    const bool landscape = IsLandscape(screenType);
    const Engine::Vector2 panelSize = landscape ? Engine::Vector2{1300, 820} : Engine::Vector2{940, 1240};
    Engine::RectTransform* panel = Panel(root.transform(), {0, 0}, panelSize);
    const float top = panelSize.y / 2;

    LocalizeLabel(Label(panel, "Title", {0, top - 100}, {panelSize.x - 260, 100}, 64, INK, true, ""), "game_update_title");
    // The cover: the picture fades in over its loading placeholder.
    const Engine::Vector2 coverSize = landscape ? Engine::Vector2{720, 405} : Engine::Vector2{800, 450};
    const float coverY = landscape ? 40.0f : 150.0f;
    Engine::RectTransform* cover = Engine::UI::Centered(panel, "Cover", {0, coverY}, coverSize);
    auto* coverImage = cover->gameObject()->AddComponent<Engine::Image>();
    coverImage->preserveAspect = true;
    coverImage->raycastTarget = false;
    Engine::RectTransform* loading = Engine::UI::Centered(cover, "Loading", {0, 0}, coverSize);
    auto* loadingImage = loading->gameObject()->AddComponent<Engine::Image>();
    loadingImage->color = {0.9f, 0.88f, 0.95f, 1};
    auto* textureLoading = loading->gameObject()->AddComponent<TextureLoading>();
    loading->gameObject()->SetActive(false);
    auto* texture = cover->gameObject()->AddComponent<MediaGeneric::TextureComponent>();
    texture->_image = Engine::Ref<Engine::Image>(coverImage);
    texture->_textureLoading = Engine::Ref<TextureLoading>(textureLoading);
    window->_textureComponent = texture;

    LocalizeLabel(Label(panel, "Text", {0, landscape ? -230.0f : -200.0f}, {panelSize.x - 200, 90}, 40, SUBTLE, false, ""),
                  "game_update_text");
    Engine::Button* update = Button(panel, "UpdateButton", {0, landscape ? -330.0f : -400.0f}, {420, 130}, "ButtonGreen", "game_update_button");
    update->onClick.Add([ref] {
        if (ref) ref->OnCTAClick();
    });
    Engine::Button* close = CloseButton(panel, {panelSize.x / 2 - 70, top - 70});
    close->onClick.Add([ref] {
        if (ref) ref->CloseWindow();
    });
    window->_closeButton = close->gameObject();

    // The cat cheers from the panel's bottom-left corner; as the panel's child it scales with it.
    const Engine::Vector2 catAt = landscape ? Engine::Vector2{-panelSize.x / 2 + 40, -top + 10}
                                            : Engine::Vector2{-panelSize.x / 2 + 120, -top + 10};
    window->_windowWithCat = AddBottomCat(root, panel, panel, BottomCat::Type::Hurray, catAt, landscape ? 0.6f : 0.55f, false);

    Engine::RectTransform* burst = Engine::UI::Centered(panel, "Burst", {0, top - 40}, {10, 10});
    auto* particles = burst->gameObject()->AddComponent<Engine::ParticleSystem>();
    particles->loop = false;
    particles->playOnAwake = false;
    particles->startSpeed = 4;
    particles->startLifetime = 1.2f;
    particles->gravityModifier = 0.6f;
    particles->startColor = {1.0f, 0.8f, 0.25f, 1};
    window->_burstParticleSystems.push_back(particles);
    window->openWindowSoundName = "Button Appears";
}

void GameUpdateWindow::RegisterTemplates() {
    for (ScreenType type : {ScreenType::LandscapeTablet, ScreenType::Wide, ScreenType::VeryWide, ScreenType::PortraitTablet,
                            ScreenType::Tall, ScreenType::VeryTall})
        Engine::Templates::Register(WindowManager::WINDOWS_FOLDER + WindowName(type),
                                    [type](Engine::GameObject& root) { Build(root, type); });
}

}  // namespace LumoCore::GameUpdate
