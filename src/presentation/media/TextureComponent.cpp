/*
 * Fills an image from a remote picture in two asynchronous steps: the cache fetches it by address
 * and answers with a name, then the file manager loads the texture of that name. Both steps end in
 * Report, which stops the placeholder timer and, on success, starts the fade-in. A serial number
 * ties each answer to its request, and the name of the shown picture is kept so that its reference
 * can be given back when it is replaced or the component is destroyed.
 */
#include "presentation/media/TextureComponent.h"

#include "engine/core/TestReset.h"
#include "presentation/media/OutsideSceneTextureRefs.h"

#include "core/FileManager.h"
#include "core/RemoteTexturesManager.h"
#include "core/Utils.h"
#include "engine/tween/Tween.h"

namespace LumoCore::MediaGeneric {

namespace {
constexpr float PLACEHOLDER_DELAY = 0.1f;
constexpr float FADE_SECONDS = 0.3f;
}  // namespace

// Invisible until the first successful load fades it in.
void TextureComponent::OnCreated() { SetAlpha(0); }

float TextureComponent::GetAlpha() const { return _image ? _image->color.a : 0.0f; }

void TextureComponent::SetAlpha(float alpha) {
    if (Engine::Image* image = _image.Get()) image->color.a = alpha;
}

void TextureComponent::LoadTexture(const std::string& textureUrl) {
    if (textureUrl.empty()) {
        Utils::SystemLogError("textureUrl is null or empty!");
        return;
    }
    RemoteTexturesManager* cache = RemoteTexturesManager::Instance;
    if (!cache) {
        Utils::SystemLogError("TextureComponent: RemoteTexturesManager.Instance is null! textureUrl[" + textureUrl + "]");
        return;
    }
    if (TextureLoading* loading = _textureLoading.Get()) loading->Hide();
    _placeholderTimer.Stop();
    if (gameObject()->activeInHierarchy()) {
        Engine::Ref<TextureComponent> self(this);
        // Report stops this timer, so a load answered after 0.05 s never shows the placeholder,
        // while one taking 0.4 s shows it from about 0.1 s on.
        _placeholderTimer = Utils::SetTimer(this, PLACEHOLDER_DELAY, [self] {
            if (self && self->_textureLoading) self->_textureLoading->Show();
        });
    }
    const uint64_t load = ++_loadSerial;
    Engine::Ref<TextureComponent> self(this);
    // Shared with both callbacks, because either may run inside RequestTexture, before the name is
    // returned.
    auto arrived = std::make_shared<bool>(false);
    const std::string name = cache->RequestTexture(
        textureUrl,
        [self, textureUrl, load, arrived](const std::string& textureName) {
            *arrived = true;
            if (!self || !self->_image || !FileManager::instance) {
                if (self) self->Report(textureUrl, false, load);
                return;
            }
            FileManager::instance->TryLoadSharedTextureAsync(
                textureName, [self, textureUrl, textureName, load](FileManager::Texture texture) {
                    if (!self) return;
                    // Leaves before the sprite and the reference counts are touched, so the newer
                    // load finds them unchanged.
                    if (load != self->_loadSerial) return;  // a newer picture was asked for meanwhile
                    if (!texture || !self->_image) return self->Report(textureUrl, false, load);
                    self->_image->sprite = Utils::CreateSprite(texture, SpriteMeshType::FullRect);
                    // The old picture is let go only once the new one shows.
                    if (!self->_textureName.empty()) OutsideSceneTextureRefs::Get().Decrement(self->_textureName);
                    self->_textureName = textureName;
                    OutsideSceneTextureRefs::Get().Increment(textureName);
                    self->Report(textureUrl, true, load);
                });
        },
        [self, textureUrl, load, arrived] {
            *arrived = true;
            Utils::SystemLogError("Failed to get texture!");
            if (self) self->Report(textureUrl, false, load);
        });
    // The latest request goes ahead of other waiting downloads, unless it has already been
    // answered.
    if (!*arrived && !name.empty()) cache->PutOnTopOfTheDownloadRequestsQueueIfInQueue(name);
}

void TextureComponent::Report(const std::string& url, bool success, uint64_t load) {
    // An old load's failure must not stop the timer of the newer one.
    if (load != _loadSerial) return;
    _placeholderTimer.Stop();
    // On failure the previous sprite, its reference and the current alpha stay as they are.
    if (!success) {
        Utils::SystemLogError("TextureComponent AssignTextureToImage Error info: textureUrl[" + url + "]");
        return;
    }
    if (TextureLoading* loading = _textureLoading.Get()) loading->Hide();
    FadeIn();
}

void TextureComponent::FadeIn() {
    if (!gameObject()->activeSelf()) gameObject()->SetActive(true);
    Engine::Ref<TextureComponent> self(this);
    Engine::Tweens::Value(0.0f, 1.0f, FADE_SECONDS, [self](float a) { if (self) self->SetAlpha(a); }, this)
        .SetEase(Engine::Ease::Linear);
}

void TextureComponent::FadeOut(std::function<void()> onFinish) {
    Engine::Ref<TextureComponent> self(this);
    // Starts from the present alpha, so a fade-out begun during a fade-in at 0.4 does not jump to
    // 1 first.
    Engine::Tweens::Value(GetAlpha(), 0.0f, FADE_SECONDS, [self](float a) { if (self) self->SetAlpha(a); }, this)
        .SetEase(Engine::Ease::Linear)
        .OnComplete([onFinish = std::move(onFinish)] {
            if (onFinish) onFinish();
        });
}

void TextureComponent::OnDeactivated() {
    if (TextureLoading* loading = _textureLoading.Get()) loading->Hide();
}

void TextureComponent::OnDestroyed() {
    if (!_textureName.empty()) OutsideSceneTextureRefs::Get().Decrement(_textureName);
    // With the name cleared, the same reference cannot be given back twice.
    _textureName.clear();
}

}  // namespace LumoCore::MediaGeneric

LUMO_TEST_RESET(Presentation, LumoCore::MediaGeneric::OutsideSceneTextureRefs::Uninstall);
