/*
 * Keeps the button transparent and shifted out of place until the library data can be read, then
 * requests the icon and tweens the button home. The slide is started either from OnStarted or from
 * the layout component's completion event, and OnCreated picks which. The icon arrives through
 * callbacks that may run after the slide or after the button is gone. Its texture name is counted
 * with LibraryManager while in use, and OnDestroyed gives that count back.
 */
#include "library/MoreGamesButton.h"

#include "core/FileManager.h"
#include "core/RemoteTexturesManager.h"
#include "core/Utils.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "library/LibraryDataManager.h"
#include "library/LibraryManager.h"
#include "presentation/layout/ScreenShapeLayout.h"
#include "presentation/media/MediaControls.h"
#include "presentation/sound/SoundManager.h"

namespace LumoCore {

using Library::LibraryDataManager;
using Library::LibraryManager;

void MoreGamesButton::OnCreated() {
    ButtonBase::OnCreated();
    if (!_canvasGroup) _canvasGroup = GetComponent<Engine::CanvasGroup>();
    SetAlpha(0);
    if (auto* layout = GetComponent<UniversalRectTransfromToScreen>()) {
        // With a layout component the slide waits for its event, because SlideIn reads the
        // anchored position and must see the one the layout has applied. OnStarted then starts
        // nothing.
        _initOnStarted = false;
        Engine::Ref<MoreGamesButton> self(this);
        _layoutToken = layout->OnApplyCompleted.Add([self] {
            if (self) self->StartSlideIn();
        });
    }
    if (Utils::IsAndroid && _moreGamesLogo) {
        if (Engine::Image* logo = _logo.Get()) {
            logo->sprite = _moreGamesLogo;
            logo->SetNativeSize();
        }
    }
}

void MoreGamesButton::OnStarted() {
    if (_initOnStarted) StartSlideIn();
}

void MoreGamesButton::StartSlideIn() { StartRoutine("SlideIn", SlideIn()); }

void MoreGamesButton::SetAlpha(float alpha) {
    if (Engine::CanvasGroup* group = _canvasGroup.Get()) group->alpha = alpha;
}

// Shifts the button by the offset, and after the load tweens it from wherever it then is to that
// place minus the same offset. With home x = 100 and an offset of 300 it waits at 400 and returns
// to 100; if something moves it to 420 during the load, it ends at 120.
Engine::Routine MoreGamesButton::SlideIn() {
    // On a canvas the move is made on the anchored position: a local position taken
    // before the canvas has its size would pin the button to a stale place.
    auto* rect = rectTransform();
    const Engine::Vector3 offset{animateInOffset.x, animateInOffset.y, 0};
    const Engine::Vector2 home = rect ? rect->anchoredPosition() : Engine::Vector2{};
    if (rect)
        rect->SetAnchoredPosition(home + animateInOffset);
    else
        transform()->SetLocalPosition(transform()->localPosition() + offset);
    // Resumes when LoadIcon returns, also on its error paths, so the button slides in even without
    // a featured game. The icon's download itself is not awaited.
    Engine::Routine load = LoadIcon();
    co_await std::move(load);
    if (rect) {
        Engine::Ref<Engine::RectTransform> target(rect);
        const Engine::Vector2 from = rect->anchoredPosition();
        Engine::Tweens::Value(Engine::Vector3{from.x, from.y, 0}, Engine::Vector3{from.x - offset.x, from.y - offset.y, 0},
                              SLIDE_DURATION, [target](Engine::Vector3 p) { if (target) target->SetAnchoredPosition({p.x, p.y}); }, this)
            .SetDelay(SLIDE_DELAY);
    } else {
        Engine::Tweens::MoveLocal(transform(), transform()->localPosition() - offset, SLIDE_DURATION).SetDelay(SLIDE_DELAY);
    }
    // The button turns opaque one frame after the tween is set up, so it appears at the shifted
    // position while SLIDE_DELAY is still running.
    co_await Engine::Wait::Frame();
    SetAlpha(1);
}

Engine::Routine MoreGamesButton::LoadIcon() {
    // The null test comes first because the manager may not exist yet; past this wait the code
    // uses Instance without testing it again.
    Engine::Wait::Until ready([] { return LibraryDataManager::Instance && LibraryDataManager::Instance->IsReady(); });
    co_await ready;
    Library::LibraryData* data = LibraryDataManager::Instance->CurrentData();
    if (!data || !data->regularStructure) {
        Utils::SystemLogError("regularStructure or featured is null!");
        co_return;
    }
    Library::LibraryGame* game = data->GetFeaturedGame();
    if (!game) {
        Utils::SystemLogError("game is null!");
        co_return;
    }
    _gameId = game->id;
    if (TextureLoading* loading = textureLoading.Get()) loading->Show();
    if (Engine::Image* image = moreGamesImage.Get()) image->SetEnabled(false);
    RemoteTexturesManager* cache = RemoteTexturesManager::Instance;
    if (!cache) {
        Utils::SystemLogError("MoreGamesButton: RemoteTexturesManager.Instance is null!");
        co_return;
    }
    // The callbacks hold a Ref and test it, because the answer can come after the button is
    // destroyed.
    Engine::Ref<MoreGamesButton> self(this);
    const std::string iconUrl = game->iconUrl;
    cache->RequestTexture(
        game->roundUrl,
        [self, iconUrl](const std::string& textureName) {
            if (!self || !self->moreGamesImage) return;
            if (TextureLoading* loading = self->textureLoading.Get()) loading->Hide();
            FileManager::Texture texture;
            if (!FileManager::instance || !FileManager::instance->TryLoadSharedTexture(textureName, texture) || !texture) {
                Utils::SystemLogError("Failed to load shared texture with name[" + textureName + "] iconUrl[" + iconUrl + "]");
                return;
            }
            // The name is stored together with the count and after every early return, so a
            // non-empty name tells OnDestroyed that a count is held.
            self->_usedTextureName = textureName;
            LibraryManager::IncrementTextureOutsideOfSceneRefCount(textureName);
            Engine::Image* image = self->moreGamesImage.Get();
            image->sprite = Utils::CreateSprite(texture, SpriteMeshType::FullRect);
            image->SetNativeSize();
            image->SetEnabled(true);
        },
        [self, iconUrl] {
            if (!self) return;
            if (TextureLoading* loading = self->textureLoading.Get()) loading->Hide();
            Utils::SystemLogError("Failed to download shared texture with iconUrl[" + iconUrl + "]");
        });
}

void MoreGamesButton::OnDestroyed() {
    if (_layoutToken != 0) {
        if (auto* layout = GetComponent<UniversalRectTransfromToScreen>()) layout->OnApplyCompleted.Remove(_layoutToken);
        _layoutToken = 0;
    }
    if (!_usedTextureName.empty()) LibraryManager::DecrementTextureOutsideOfSceneRefCount(_usedTextureName);
    _usedTextureName.clear();
    ButtonBase::OnDestroyed();
}

void MoreGamesButton::OnClick() {
    Engine::LoadSceneMode mode;
    // A type value outside the enum returns from here, before the sound, the scene change and the
    // event.
    switch (type) {
        case Type::ChangeScene: mode = Engine::LoadSceneMode::Single; break;
        case Type::AdditiveScene: mode = Engine::LoadSceneMode::Additive; break;
        default:
            Utils::SystemLogError("No case found for type[" + std::to_string(static_cast<int>(type)) + "]");
            return;
    }
    if (SoundManager::instance) SoundManager::instance->Play(LibraryManager::BUTTON_CLICK_SOUND, 1.0f, 1.0f, 0);
    LibraryManager::OpenScene(Library::LibraryType::Regular, mode);
    OnClickAction.Raise();
}

}  // namespace LumoCore
