#pragma once
// A picture of the library screen: loaded through the screen's picture book
// only once its item is on screen (or about to be), with a loading shine when
// that takes longer than 0.1 s and a 0.3 s fade-in, and given back when its
// item has stayed out of view for two seconds.
#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/Core.h"
#include "engine/core/Routine.h"

namespace Engine {
class CanvasGroup;
class Image;
}  // namespace Engine

namespace LumoCore {
class TextureLoading;
}

namespace LumoCore::Library {

class LibraryTextureComponent final : public Engine::Component {
public:
    ENGINE_CLONEABLE(LibraryTextureComponent)
    static constexpr float INVISIBLE_CHECK_INTERVAL = 1.0f;
    static constexpr float PLACEHOLDER_DELAY = 0.1f;
    static constexpr float FADE_DURATION = 0.3f;

    Engine::Ref<Engine::Image> _image;
    Engine::Ref<TextureLoading> _textureLoading;
    Engine::Ref<Engine::CanvasGroup> _canvasGroup;

    void SetTexture(const std::string& textureUrl);
    void OnItemReady();
    void LoadTextureIfNeeded();
    void ReleaseTextureIfNeeded();
    void ResetAppearanceIfNeeded();
    void FadeIn();
    void FadeOut(std::function<void()> onFinish);
    void SetAlpha(float alpha);
    float GetAlpha() const;
    // The fade tweens set the alpha through here.
    void OnFadeUpdate(float value) { SetAlpha(value); }
    void StopFade();

    const std::string& textureUrl() const { return _textureUrl; }
    const std::string& textureName() const { return _textureName; }
    bool didLoadTexture() const { return _didLoadTexture; }
    bool isItemReady() const { return _isItemReady; }
    bool isInsideLoadingTexturesArea() const { return _isInsideLoadingTexturesArea; }
    bool isReleaseCheckRunning() const { return _invisibleCheckRoutineIsRunning; }

    void OnCreated() override;
    void OnDeactivated() override;
    void OnDestroyed() override;
    void OnCloned(const Engine::CloneMap& map) override;

private:
    void OnCullStateChanged(bool culled);
    void ReleaseTexture();
    Engine::Routine InvisibleCheck();
    void OnAssigned(uint64_t load, bool success);
    Engine::Object* FadeTarget();

    std::string _textureUrl;
    std::string _textureName;
    bool _didSetTextureCalledOnce = false;
    bool _didLoadTexture = false;
    bool _isItemReady = false;
    bool _isInsideLoadingTexturesArea = false;
    bool _isFadingOut = false;
    Engine::RoutineHandle _invisibleCheckRoutine;
    bool _invisibleCheckRoutineIsRunning = false;
    Engine::Wait::Seconds _invisbileCheckWaitInterval{INVISIBLE_CHECK_INTERVAL};
    Engine::RoutineHandle _placeholderTimer;
    Engine::EventToken _cullToken = 0;
    // Numbers each load: a late answer of a released or replaced one is dropped.
    uint64_t _loadSerial = 0;
};

}  // namespace LumoCore::Library
