/*
 * Drives three small media widgets: a placeholder whose shine stripe sweeps across it, a video
 * mute button and an endlessly scrolling icon strip. The placeholder and the strip advance frame
 * by frame, scaled by the frame's duration. Mute buttons enter a common list when created, and a
 * click on one walks that list so that each button updates its player and icon.
 */
#include "presentation/media/MediaControls.h"

#include <algorithm>

#include "engine/core/TestReset.h"
#include "engine/core/Time.h"
#include "engine/ui/Layout.h"

namespace LumoCore {

// ---- placeholder

void TextureLoading::Init() {
    // The widths are measured once, at the first Show; later size changes do not alter the path.
    if (_isInited) return;
    _isInited = true;
    auto* own = rectTransform();
    _width = own ? own->rect().width : 0;
    const float stripe = _shine ? _shine->rect().width : 0;
    // The stripe starts and ends just outside the edges: with width 200 and stripe 50 it runs from
    // -125 to 125, at speed 250.
    _shineEndPosition = {(stripe + _width) / 2, 0};
    _shineStartPosition = {-_shineEndPosition.x, 0};
    _speed = _shineEndPosition.x - _shineStartPosition.x;  // one sweep a second
    if (_shine) _shine->SetAnchoredPosition(_shineStartPosition);
}

void TextureLoading::Show() {
    if (gameObject()->activeSelf()) return;
    Init();
    gameObject()->SetActive(true);
}

void TextureLoading::Hide() {
    if (gameObject()->activeSelf()) gameObject()->SetActive(false);
}

void TextureLoading::OnFrame() {
    Engine::RectTransform* shine = _shine.Get();
    if (!shine || !_isInited) return;
    Engine::Vector2 p = shine->anchoredPosition();
    p.x += _speed * Engine::Time::deltaTime();
    if (p.x >= _shineEndPosition.x) p = _shineStartPosition;
    shine->SetAnchoredPosition(p);
}

// ---- shared mute button

std::vector<ToggleVideoMuteButton*>& ToggleVideoMuteButton::Buttons() {
    static std::vector<ToggleVideoMuteButton*> buttons;
    return buttons;
}

void ToggleVideoMuteButton::OnCreated() {
    ButtonBase::OnCreated();
    Buttons().push_back(this);
}

void ToggleVideoMuteButton::OnDestroyed() {
    ButtonBase::OnDestroyed();
    auto& b = Buttons();
    // The list holds raw pointers, so a destroyed button has to leave it before the next click
    // walks it.
    b.erase(std::remove(b.begin(), b.end(), this), b.end());
}

void ToggleVideoMuteButton::OnStarted() { SyncMuteState(); }

void ToggleVideoMuteButton::OnActivated() {
    Engine::VideoPlayer* player = _videoPlayer.Get();
    Engine::Image* icon = _image.Get();
    const bool playing = player && player->isPlaying();
    if (icon) icon->gameObject()->SetActive(playing);
    // The icon waits for the player to start. The flag stays set, so later activations add no
    // second handler.
    if (!playing && player && !_didCallOnEnableOnce) {
        _didCallOnEnableOnce = true;
        Engine::Ref<ToggleVideoMuteButton> self(this);
        player->started.Add([self](Engine::VideoPlayer&) {
            if (self && self->_image) self->_image->gameObject()->SetActive(true);
        });
    }
}

void ToggleVideoMuteButton::SyncMuteState() {
    if (Engine::VideoPlayer* player = _videoPlayer.Get()) player->SetDirectAudioMute(0, _isVideoMute);
    if (Engine::Image* icon = _image.Get()) {
        icon->sprite = _isVideoMute ? _mutedSprite : _notMutedSprite;
        // Takes its size from the sprite, so it has to follow the assignment.
        icon->SetNativeSize();
    }
}

void ToggleVideoMuteButton::OnClick() {
    _isVideoMute = !_isVideoMute;
    // A copy: a button's sync never changes the list, but keep the walk safe.
    auto buttons = Buttons();
    for (ToggleVideoMuteButton* b : buttons) b->SyncMuteState();
}

// ---- scrolling strip

void ScrollingIcons::OnStarted() {
    for (ElementIcons* row : {_elementIconsUp.Get(), _elementIconsDown.Get()}) {
        if (!row) continue;
        if (auto* layout = row->GetComponent<Engine::LayoutElement>()) layout->minWidth *= Scale;
        row->transform()->SetLocalScale(row->transform()->localScale() * Scale);
    }
}

void ScrollingIcons::OnFrame() {
    Engine::ScrollRect* scroll = _scrollingIcons.Get();
    // Scale and the width below are divisors, so zero is turned away first.
    if (!scroll || !scroll->content || Scale <= 0) return;
    const float width = scroll->content->rect().width;
    if (width <= 0) return;
    scroll->endless = true;
    // The position is a fraction of the strip: width 1000 and Scale 2 give 0.05 a second.
    scroll->SetHorizontalNormalizedPosition(scroll->horizontalNormalizedPosition() +
                                            Engine::Time::deltaTime() * (100.0f / width / Scale));
}

LUMO_TEST_RESET(Presentation, ToggleVideoMuteButton::ResetForTests);

}  // namespace LumoCore
