/*
 * Plays a creative's video in a RawImage that stays hidden until Init hands over a player. Once
 * the player is prepared, OnPrepared assigns its texture and either starts it or shows the play
 * button. The player is held by reference and looked up again before use, and OnDestroyed halts
 * it.
 */
#include "promotions/creative/CreativeVideoComponent.h"

#include "core/AppLifecycleListener.h"
#include "core/Utils.h"
#include "engine/core/Core.h"
#include "engine/ui/Graphic.h"
#include "engine/video/VideoPlayer.h"

namespace LumoCore::Creative {

void CreativeVideoComponent::OnCreated() {
    if (!_videoImage) {
        Utils::SystemLogError("_videoImage is null!");
        return;
    }
    _videoImage->gameObject()->SetActive(false);
}

void CreativeVideoComponent::Init(Engine::VideoPlayer* videoPlayer, bool isManualVideo) {
    _videoPlayer = Engine::Ref<Engine::VideoPlayer>(videoPlayer);
    _isManualVideo = isManualVideo;
    if (!videoPlayer) return;
    if (_videoImage) _videoImage->gameObject()->SetActive(true);
    // A player that is prepared already is handled at once; otherwise the rest waits for
    // prepareCompleted.
    if (videoPlayer->isPrepared()) {
        OnPrepared();
        return;
    }
    Engine::Ref<CreativeVideoComponent> self(this);
    _preparedToken = videoPlayer->prepareCompleted.Add([self](Engine::VideoPlayer&) {
        if (self) self->OnPrepared();
    });
}

void CreativeVideoComponent::OnPrepared() {
    Engine::VideoPlayer* player = _videoPlayer.Get();
    if (!player) return;
    // A prepared player stands on its first picture: that is the rewound, one-frame-forward state.
    if (_videoImage) _videoImage->texture = player->texture();
    if (_isManualVideo) {
        // With no button to tap, a manual video starts by itself instead of standing still.
        if (!_playVideoButton) {
            Utils::SystemLogError("_playVideoButton is null!");
            player->Play();
            return;
        }
        _playVideoButton->SetActive(true);
        return;
    }
    player->Play();
}

void CreativeVideoComponent::OnPlayVideoButtonClick() {
    if (_videoPlayer) _videoPlayer->Play();
    if (_playVideoButton) _playVideoButton->SetActive(false);
}

void CreativeVideoComponent::OnDestroyed() {
    if (AppLifecycleListener::IsApplicationQuitting) return;
    Engine::VideoPlayer* player = _videoPlayer.Get();
    if (!player) return;
    player->Pause();
    // The engine's player rewinds by closing its source.
    player->Stop();
    // A zero token means Init never subscribed, as with a player that was prepared from the start.
    if (_preparedToken) player->prepareCompleted.Remove(_preparedToken);
}

}  // namespace LumoCore::Creative
