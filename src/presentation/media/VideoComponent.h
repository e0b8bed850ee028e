#pragma once
// Plays a video from an address or a built-in clip into a raw image once the
// player has prepared it.
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Core.h"
#include "engine/ui/Graphic.h"
#include "engine/video/VideoPlayer.h"

namespace LumoCore::MediaGeneric {

class VideoComponent final : public Engine::Component {
public:
    ENGINE_CLONEABLE(VideoComponent)
    Engine::Ref<Engine::RawImage> _videoImage;
    Engine::Ref<Engine::VideoPlayer> _videoPlayer;
    std::function<void()> OnVideoStartPlayingAction;

    void SetVideo(const std::string& videoUrl);
    void SetVideo(std::shared_ptr<Engine::VideoClip> videoClip);

private:
    void ListenForPrepared();
    void OnPrepared();
    Engine::EventToken _preparedToken = 0;
    bool _listening = false;
};

}  // namespace LumoCore::MediaGeneric
