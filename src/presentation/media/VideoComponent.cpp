/*
 * Prepares a video and starts it as soon as the player reports that it is ready. Both SetVideo
 * overloads check their input and the player, attach the handler and then ask for preparation;
 * playback begins only in OnPrepared.
 */
#include "presentation/media/VideoComponent.h"

#include "core/Utils.h"

namespace LumoCore::MediaGeneric {

void VideoComponent::ListenForPrepared() {
    // Once per component: every later SetVideo reuses the same handler.
    if (_listening || !_videoPlayer) return;
    _listening = true;
    Engine::Ref<VideoComponent> self(this);
    _preparedToken = _videoPlayer->prepareCompleted.Add([self](Engine::VideoPlayer&) {
        if (self) self->OnPrepared();
    });
}

void VideoComponent::SetVideo(const std::string& videoUrl) {
    if (videoUrl.empty()) {
        Utils::SystemLogError("videoUrl is null or empty!");
        return;
    }
    if (!_videoPlayer) {
        Utils::SystemLogError("VideoComponent: " + name() + " has no video player");
        return;
    }
    // Attached before Prepare, so the event cannot be missed however soon it is raised.
    ListenForPrepared();
    if (_videoPlayer->SetUrl(videoUrl)) _videoPlayer->Prepare();
}

void VideoComponent::SetVideo(std::shared_ptr<Engine::VideoClip> videoClip) {
    if (!videoClip) {
        Utils::SystemLogError("videoClip is null!");
        return;
    }
    if (!_videoPlayer) {
        Utils::SystemLogError("VideoComponent: " + name() + " has no video player");
        return;
    }
    ListenForPrepared();
    _videoPlayer->SetClip(std::move(videoClip));
    _videoPlayer->Prepare();
}

void VideoComponent::OnPrepared() {
    Engine::VideoPlayer* player = _videoPlayer.Get();
    if (!player) return;
    // Fetched after every preparation, since another video may come with another texture. The
    // action below runs with the texture in place but before Play.
    if (Engine::RawImage* image = _videoImage.Get()) image->texture = player->texture();
    if (OnVideoStartPlayingAction) OnVideoStartPlayingAction();
    player->Play();
}

}  // namespace LumoCore::MediaGeneric
