/*
 * Prepares a video, puts its picture on a raw image and plays it only while that image is in view.
 * SetVideo starts the preparation, and OnPrepared does the rest when the player reports back.
 * Culling and outside callers share _isVideoPaused, which OnPrepared reads, so a pause made during
 * preparation holds back the start.
 */
#include "library/LibraryVideoComponent.h"

#include "core/Utils.h"
#include "engine/ui/Graphic.h"

namespace LumoCore::Library {

void LibraryVideoComponent::OnCloned(const Engine::CloneMap& map) {
    map.Remap(_videoImage);
    map.Remap(_videoPlayer);
}

void LibraryVideoComponent::OnCreated() {
    Engine::Ref<LibraryVideoComponent> self(this);
    if (Engine::RawImage* image = _videoImage.Get())
        _cullToken = image->onCullStateChanged.Add([self](bool culled) {
            if (self) self->OnCullStateChanged(culled);
        });
    if (Engine::VideoPlayer* player = _videoPlayer.Get())
        _loopToken = player->loopPointReached.Add([self](Engine::VideoPlayer&) {
            if (self && self->OnVideoLoopPointReachedAction) self->OnVideoLoopPointReachedAction();
        });
}

void LibraryVideoComponent::OnDestroyed() {
    if (Engine::RawImage* image = _videoImage.Get()) image->onCullStateChanged.Remove(_cullToken);
    if (Engine::VideoPlayer* player = _videoPlayer.Get()) {
        player->loopPointReached.Remove(_loopToken);
        player->prepareCompleted.Remove(_preparedToken);
    }
}

void LibraryVideoComponent::OnCullStateChanged(bool culled) {
    _isVideoInsideScreenArea = !culled;
    if (culled)
        PauseVideo();
    else
        TryPlayVideo();
}

void LibraryVideoComponent::TryPlayVideo() {
    // Out of view the pause mark stays set, so a video that becomes ready there doesn't start;
    // coming back into view calls this again.
    if (!_isVideoInsideScreenArea) return;
    _isVideoPaused = false;
    Engine::VideoPlayer* player = _videoPlayer.Get();
    // Before the player is prepared just the mark is cleared, and OnPrepared then starts the play.
    if (player && player->isPrepared() && !player->isPlaying()) player->Play();
}

void LibraryVideoComponent::PauseVideo() {
    _isVideoPaused = true;
    Engine::VideoPlayer* player = _videoPlayer.Get();
    if (player && player->isPlaying()) player->Pause();
}

// Adds the listener once, however many videos are set. A second one would run OnPrepared twice for
// each video, and _preparedToken could remove only the last.
void LibraryVideoComponent::PrepareOnce() {
    if (_didCallSetVideoOnce) return;
    _didCallSetVideoOnce = true;
    Engine::Ref<LibraryVideoComponent> self(this);
    if (Engine::VideoPlayer* player = _videoPlayer.Get())
        _preparedToken = player->prepareCompleted.Add([self](Engine::VideoPlayer&) {
            if (self) self->OnPrepared();
        });
}

void LibraryVideoComponent::SetVideo(const std::string& videoUrl) {
    if (videoUrl.empty()) {
        Utils::SystemLogError("videoUrl is null or empty!");
        return;
    }
    Engine::VideoPlayer* player = _videoPlayer.Get();
    if (!player) {
        Utils::SystemLogError("LibraryVideoComponent: " + name() + " has no video player!");
        return;
    }
    PrepareOnce();
    player->source = Engine::VideoSource::Url;
    // When SetUrl returns false nothing is prepared here, so this call leads to no start action.
    if (player->SetUrl(videoUrl)) player->Prepare();
}

void LibraryVideoComponent::SetVideo(std::shared_ptr<Engine::VideoClip> videoClip) {
    if (!videoClip) {
        Utils::SystemLogError("videoClip is null!");
        return;
    }
    Engine::VideoPlayer* player = _videoPlayer.Get();
    if (!player) {
        Utils::SystemLogError("LibraryVideoComponent: " + name() + " has no video player!");
        return;
    }
    PrepareOnce();
    player->source = Engine::VideoSource::VideoClip;
    player->SetClip(std::move(videoClip));
    player->Prepare();
}

void LibraryVideoComponent::OnPrepared() {
    Engine::VideoPlayer* player = _videoPlayer.Get();
    if (!player) return;
    // The texture is taken from the player anew after each preparation, since another video may
    // come with another texture.
    if (Engine::RawImage* image = _videoImage.Get()) image->texture = player->texture();
    // Raised for each prepared video, even when a pause keeps it from playing yet.
    if (OnVideoStartPlayingAction) OnVideoStartPlayingAction();
    if (!_isVideoPaused) player->Play();
}

}  // namespace LumoCore::Library
