/*
 * Loads a picture when its item comes into view, fades it in, and gives it back once the item has
 * been out of view for a while. The first SetTexture just stores the address and listens for
 * culling; OnItemReady then makes the first position check, and later cull events drive loading
 * and release. LoadTextureIfNeeded asks LibraryManager for the picture, and the answer comes back
 * in OnAssigned, which starts the fade. _didLoadTexture guards against a second request, and
 * _loadSerial ties each answer to the request it belongs to.
 */
#include "library/LibraryTextureComponent.h"

#include "core/AppLifecycleListener.h"
#include "core/RemoteTexturesManager.h"
#include "core/Utils.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "library/LibraryManager.h"
#include "presentation/media/MediaControls.h"

namespace LumoCore::Library {

void LibraryTextureComponent::OnCloned(const Engine::CloneMap& map) {
    map.Remap(_image);
    map.Remap(_textureLoading);
    map.Remap(_canvasGroup);
}

void LibraryTextureComponent::OnCreated() {
    if (!_canvasGroup) _canvasGroup = GetComponent<Engine::CanvasGroup>();
    SetAlpha(0);
}

// The canvas group wins over the image's own colour, the same choice SetAlpha makes, so reading
// and writing stay on one value. With neither, the alpha reads as 0.
float LibraryTextureComponent::GetAlpha() const {
    if (Engine::CanvasGroup* group = _canvasGroup.Get()) return group->alpha;
    return _image ? _image->color.a : 0.0f;
}

void LibraryTextureComponent::SetAlpha(float alpha) {
    if (Engine::CanvasGroup* group = _canvasGroup.Get()) {
        group->alpha = alpha;
        return;
    }
    if (Engine::Image* image = _image.Get()) image->color.a = alpha;
}

void LibraryTextureComponent::SetTexture(const std::string& textureUrl) {
    if (textureUrl.empty()) {
        Utils::SystemLogError("textureUrl is null or empty!");
        return;
    }
    _textureUrl = textureUrl;
    // The first call loads nothing: loading waits for OnItemReady or a cull event. The listener is
    // added here so that later calls don't add a second one.
    if (!_didSetTextureCalledOnce) {
        _didSetTextureCalledOnce = true;
        if (Engine::Image* image = _image.Get()) {
            Engine::Ref<LibraryTextureComponent> self(this);
            _cullToken = image->onCullStateChanged.Add([self](bool culled) {
                if (self) self->OnCullStateChanged(culled);
            });
        }
        return;
    }
    // A page shown for another entry: the new picture replaces the old one at once.
    ReleaseTextureIfNeeded();
    LoadTextureIfNeeded();
}

// Cull events are ignored until this has run, so an item already in view needs this check of its
// own. One corner inside the area is enough.
void LibraryTextureComponent::OnItemReady() {
    Engine::Image* image = _image.Get();
    LibraryManager* manager = LibraryManager::Instance;
    if (image && manager) {
        Engine::Vector3 corners[4];
        image->rectTransform()->GetWorldCorners(corners);
        for (const auto& c : corners) {
            if (manager->IsPointInsideLoadingTextureAreaBounds({c.x, c.y})) {
                _isInsideLoadingTexturesArea = true;
                LoadTextureIfNeeded();
                break;
            }
        }
    }
    _isItemReady = true;
}

void LibraryTextureComponent::LoadTextureIfNeeded() {
    if (_didLoadTexture) return;
    if (_textureUrl.empty()) {
        Utils::SystemLogError("textureUrl is null or empty!");
        return;
    }
    LibraryManager* manager = LibraryManager::Instance;
    if (!manager) {
        Utils::SystemLogError("LibraryTextureComponent: LibraryManager.Instance is null! textureUrl[" + _textureUrl + "]");
        return;
    }
    if (TextureLoading* loading = _textureLoading.Get()) loading->Hide();
    _placeholderTimer.Stop();
    Engine::Ref<LibraryTextureComponent> self(this);
    // The shine is delayed so that quick loads don't flash it: an answer after 0.05 s stops the
    // timer first, one after 0.4 s finds it shown.
    if (gameObject()->activeInHierarchy()) {
        _placeholderTimer = Utils::SetTimer(this, PLACEHOLDER_DELAY, [self] {
            if (self && self->_textureLoading) self->_textureLoading->Show();
        });
    }
    const uint64_t load = ++_loadSerial;
    // The answer may come inside the AssignTextureToImage call itself, before _textureName is set.
    // The load number and _didLoadTexture are therefore set first, and the shared flag tells
    // afterwards whether moving the download to the front still makes sense.
    auto delivered = std::make_shared<bool>(false);
    _didLoadTexture = true;
    _textureName = manager->AssignTextureToImage(_image.Get(), _textureUrl, [self, load, delivered](bool success) {
        *delivered = true;
        if (self) self->OnAssigned(load, success);
    });
    if (!*delivered && !_textureName.empty() && RemoteTexturesManager::Instance)
        RemoteTexturesManager::Instance->PutOnTopOfTheDownloadRequestsQueueIfInQueue(_textureName);
}

void LibraryTextureComponent::OnAssigned(uint64_t load, bool success) {
    if (load != _loadSerial) return;  // released or replaced since
    _placeholderTimer.Stop();
    if (!success) {
        Utils::SystemLogError("LibraryTextureComponent AssignTextureToImage Error info: textureUrl[" + _textureUrl + "]");
        return;
    }
    if (TextureLoading* loading = _textureLoading.Get()) loading->Hide();
    FadeIn();
}

void LibraryTextureComponent::ReleaseTextureIfNeeded() {
    if (_didLoadTexture) ReleaseTexture();
}

void LibraryTextureComponent::ReleaseTexture() {
    _didLoadTexture = false;
    // Makes an answer still on its way stale: with load 3 pending the number becomes 4, and
    // OnAssigned drops the 3.
    ++_loadSerial;
    _placeholderTimer.Stop();
    LibraryManager* manager = LibraryManager::Instance;
    // While the library closes, the screen frees every picture itself.
    if (manager && !manager->IsSceneClosing && !_textureName.empty())
        manager->RemoveTextureUsageForImage(_textureName, _image.Get());
    // A fade-out on its way runs to its end (its owner waits for it).
    if (!_isFadingOut) StopFade();
    SetAlpha(0);
    if (Engine::Image* image = _image.Get()) image->sprite = nullptr;
}

// Shows the picture at full alpha without a fade. StopFade also clears _isFadingOut, which would
// otherwise keep FadeIn from running.
void LibraryTextureComponent::ResetAppearanceIfNeeded() {
    if (!gameObject()->activeSelf()) gameObject()->SetActive(true);
    StopFade();
    SetAlpha(1);
}

Engine::Object* LibraryTextureComponent::FadeTarget() { return this; }

void LibraryTextureComponent::StopFade() {
    Engine::Tweens::Stop(FadeTarget());
    _isFadingOut = false;
}

void LibraryTextureComponent::FadeIn() {
    // A picture on its way out (a trailer took its place) is not brought back by its own late load.
    if (_isFadingOut) return;
    if (!gameObject()->activeSelf()) gameObject()->SetActive(true);
    StopFade();
    Engine::Ref<LibraryTextureComponent> self(this);
    Engine::Tweens::Value(0.0f, 1.0f, FADE_DURATION, [self](float a) { if (self) self->OnFadeUpdate(a); }, FadeTarget())
        .SetEase(Engine::Ease::Linear);
}

void LibraryTextureComponent::FadeOut(std::function<void()> onFinish) {
    // StopFade clears _isFadingOut, so the mark must be set after it. The fade starts from the
    // current alpha but still takes the full 0.3 s: a picture caught at 0.5 goes from there to 0.
    StopFade();
    _isFadingOut = true;
    Engine::Ref<LibraryTextureComponent> self(this);
    Engine::Tweens::Value(GetAlpha(), 0.0f, FADE_DURATION, [self](float a) { if (self) self->OnFadeUpdate(a); }, FadeTarget())
        .SetEase(Engine::Ease::Linear)
        .OnComplete([self, onFinish = std::move(onFinish)] {
            if (self) self->_isFadingOut = false;
            if (onFinish) onFinish();
        });
}

void LibraryTextureComponent::OnCullStateChanged(bool culled) {
    if (AppLifecycleListener::IsApplicationQuitting) return;
    LibraryManager* manager = LibraryManager::Instance;
    if (!manager || manager->IsSceneClosing || !_isItemReady) return;
    _isInsideLoadingTexturesArea = !culled;
    if (culled) {
        if (!_invisibleCheckRoutineIsRunning) {
            _invisibleCheckRoutineIsRunning = true;
            _invisibleCheckRoutine = StartRoutine(InvisibleCheck());
        }
        return;
    }
    // Back within two seconds, the picture is still held, so this call returns at once and
    // stopping the wait keeps it. Back later, it is loaded anew.
    LoadTextureIfNeeded();
    if (_invisibleCheckRoutineIsRunning) {
        _invisibleCheckRoutine.Stop();
        _invisibleCheckRoutineIsRunning = false;
    }
}

// Two waits of 1 s: an item that leaves the view at 10 s is released at about 12 s, unless
// OnCullStateChanged stops the routine before.
Engine::Routine LibraryTextureComponent::InvisibleCheck() {
    co_await _invisbileCheckWaitInterval;
    co_await _invisbileCheckWaitInterval;
    // The running mark stays set until the item is visible again.
    ReleaseTexture();
}

void LibraryTextureComponent::OnDeactivated() {
    if (TextureLoading* loading = _textureLoading.Get()) loading->Hide();
}

void LibraryTextureComponent::OnDestroyed() {
    // 0 stands for no listener, as when SetTexture was never called with an address.
    if (_cullToken != 0) {
        if (Engine::Image* image = _image.Get()) image->onCullStateChanged.Remove(_cullToken);
        _cullToken = 0;
    }
    if (AppLifecycleListener::IsApplicationQuitting) return;
    ReleaseTexture();
}

}  // namespace LumoCore::Library
