/*
 * Opens, animates, mutes and closes the creatives' library pages. A page is created from a
 * template for the screen's orientation, scaled in, and given its model by the derived class's
 * Init before the impression is reported. When the trailer starts, the cover fades and the game's
 * sound is muted; closing or destroying the page lifts that again. Callbacks that run later hold a
 * Ref to the window and do nothing once it is gone.
 */
#include "promotions/creative/CreativeLibraryWindowBase.h"

#include <string>

#include "core/Utils.h"
#include "engine/core/Core.h"
#include "engine/tween/Tween.h"
#include "engine/ui/RectTransform.h"
#include "library/LibraryDataManager.h"
#include "presentation/scenes/ScreenTypeExtensionMethods.h"
#include "presentation/sound/SoundManager.h"
#include "presentation/windows/WindowManager.h"

namespace LumoCore::Creative {

using Analytics::CreativeEventType;
using Library::LibraryData;
using Library::LibraryDataManager;
using Library::LibraryGame;

namespace {
constexpr const char* BUTTON_CLICK_SOUND = "Library_ButtonClick";
// In landscape "LumoCore/Creative/CreativeLibraryGameWindow" becomes
// "LumoCore/Creative/CreativeLibraryGameWindow_Landscape"; in portrait the path is used as it is.
std::string PathFor(const char* templatePath) { return std::string(templatePath) + (Utils::IsLandscape() ? "_Landscape" : ""); }
}  // namespace

LibraryData* CreativeLibraryWindowBase::CurrentLibrary() {
    return LibraryDataManager::Instance ? LibraryDataManager::Instance->CurrentData() : nullptr;
}

void CreativeLibraryWindowBase::PlayClick() {
    if (SoundManager::instance) SoundManager::instance->Play(BUTTON_CLICK_SOUND, 1, 1, SOUND_CHANNEL);
}

Window* CreativeLibraryWindowBase::OpenPageWindow(const char* templatePath) {
    Window* window = WindowManager::instance ? WindowManager::instance->OpenWindowFromPath(PathFor(templatePath), false) : nullptr;
    if (!window) Utils::SystemLogError("window is null!");
    return window;
}

void CreativeLibraryWindowBase::DiscardWrongPage(Window* window, const char* message) {
    Utils::SystemLogError(message);
    // Left open, a window of another class would have nothing to close it by.
    Engine::Destroy(window->gameObject());
}

void CreativeLibraryWindowBase::OnCreated() {
    const ScreenType type = Utils::GetScreenType();
    if (Engine::RectTransform* panel = _window.Get(); panel && IsPortrait(type) && !ScreenTypeExtensionMethods::IsTablet(type))
        panel->SetLocalScale(panel->localScale() * PORTRAIT_PHONE_SCALE);
    // Has to follow the phone scaling, since TweenIn takes the panel's present scale as its
    // target. A portrait phone panel of scale 1 becomes 1.1, starts at 0.55 and grows back to 1.1.
    TweenIn();
}

void CreativeLibraryWindowBase::OnStarted() {
    // Sent on start and not on creation, because Init hands over the model only after the window
    // has been opened.
    if (_creativeModel) _creativeModel->SendAnalyticsEventIfNeeded(CreativeEventType::PopupImpression);
}

void CreativeLibraryWindowBase::TweenIn() {
    Engine::RectTransform* panel = _window.Get();
    if (!panel) return;
    // Remembered once, so calling TweenIn again in the middle of a tween still ends at the full
    // size and not at a half-way scale.
    if (!_baseScale) _baseScale = panel->localScale();
    panel->SetLocalScale(*_baseScale * 0.5f);
    Engine::Tweens::Scale(panel, *_baseScale, 0.1f).SetEase(Engine::Ease::OutBack);
}

void CreativeLibraryWindowBase::TweenOut(std::function<void()> onFinish) {
    Engine::RectTransform* panel = _window.Get();
    if (!panel) {
        // Without a panel there is nothing to animate, but the callback must still run or the
        // window would never finish closing.
        if (onFinish) onFinish();
        return;
    }
    Engine::Tweens::Scale(panel, panel->localScale() * 0.5f, 0.2f).SetEase(Engine::Ease::InBack).OnComplete(std::move(onFinish));
}

void CreativeLibraryWindowBase::SetTrailer(const std::string& videoUrl) {
    MediaGeneric::VideoComponent* video = _videoItem.Get();
    if (videoUrl.empty() || !video) return;
    Engine::Ref<CreativeLibraryWindowBase> self(this);
    // Set before SetVideo, so the start of playback cannot be missed. Muting waits for this
    // moment, and a trailer that never plays leaves both the cover and the game's sound alone.
    video->OnVideoStartPlayingAction = [self] {
        if (!self) return;
        auto muteAndHide = [self] {
            if (!self) return;
            // Only the trailer and the window's own sounds stay audible.
            Utils::SetGameSoundMute(true, {SOUND_CHANNEL});
            self->_mutedGame = true;
            if (self->_textureItem) self->_textureItem->gameObject()->SetActive(false);
        };
        if (MediaGeneric::TextureComponent* cover = self->_textureItem.Get())
            cover->FadeOut(muteAndHide);
        else
            muteAndHide();
    };
    video->SetVideo(videoUrl);
}

void CreativeLibraryWindowBase::Unmute() {
    Utils::SetGameSoundMute(false);
    _mutedGame = false;
}

void CreativeLibraryWindowBase::OnCloseButtonClick() {
    if (IsClosing()) return;
    // The game is heard again while the panel is still shrinking, not only after the window has
    // gone.
    Unmute();
    if (_creativeModel) _creativeModel->SendAnalyticsEventIfNeeded(CreativeEventType::PopupCloseClick);
    CloseWindow();
}

void CreativeLibraryWindowBase::CloseWindow() {
    // Keeps a second call from starting another tween and finishing the close twice.
    if (IsClosing()) return;
    Window::CloseWindow();
    Engine::Ref<CreativeLibraryWindowBase> self(this);
    TweenOut([self] {
        if (self) self->CloseWindowEnd();
    });
}

}  // namespace LumoCore::Creative
