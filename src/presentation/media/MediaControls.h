/*
 * The placeholder is driven by its owner through Show and Hide and animates itself in OnFrame. The
 * mute flag is static, so it belongs to no single button, and the buttons reach each other through
 * a static list that they join in OnCreated and leave in OnDestroyed. The strip is scaled once at
 * start and then moves by frame time.
 */
#pragma once
// The loading placeholder with its sweeping shine, the shared video mute
// button, and the strip of icons that scrolls by itself.
#include <memory>
#include <vector>

#include "engine/core/Core.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/ScrollRect.h"
#include "engine/video/VideoPlayer.h"
#include "presentation/buttons/ButtonBase.h"
#include "presentation/layout/ScreenShapeLayout.h"

namespace LumoCore {

class TextureLoading final : public Engine::Component {
public:
    ENGINE_CLONEABLE(TextureLoading)
    Engine::Ref<Engine::RectTransform> _shine;
    float _width = 0;
    Engine::Vector2 _shineStartPosition, _shineEndPosition;
    float _speed = 0;
    bool _isInited = false;

    void Show();
    void Hide();
    void OnFrame() override;
    // Points the copy's _shine at its counterpart among the cloned objects.
    void OnCloned(const Engine::CloneMap& map) override { map.Remap(_shine); }

private:
    void Init();
};

class ToggleVideoMuteButton final : public ButtonBase {
public:
    ENGINE_CLONEABLE(ToggleVideoMuteButton)
    Engine::Ref<Engine::VideoPlayer> _videoPlayer;
    Engine::Ref<Engine::Image> _image;
    std::shared_ptr<Engine::Sprite> _mutedSprite, _notMutedSprite;
    // Set once the button has subscribed to the player's started event.
    bool _didCallOnEnableOnce = false;

    static bool IsVideoMute() { return _isVideoMute; }
    static void ResetForTests() { _isVideoMute = false; }

    void OnCreated() override;
    void OnStarted() override;
    void OnActivated() override;
    void OnDestroyed() override;
    void OnClick() override;
    void SyncMuteState();

private:
    static inline bool _isVideoMute = false;
    static std::vector<ToggleVideoMuteButton*>& Buttons();
};

class ScrollingIcons final : public Engine::Component {
public:
    ENGINE_CLONEABLE(ScrollingIcons)
    Engine::Ref<Engine::ScrollRect> _scrollingIcons;
    Engine::Ref<ElementIcons> _elementIconsUp, _elementIconsDown;
    // Enlarges the icon rows and slows the scrolling by the same factor; at zero or below the
    // strip does not scroll.
    float Scale = 1;

    void OnStarted() override;
    void OnFrame() override;
};

}  // namespace LumoCore
