#pragma once
// A trailer of the library screen: prepared from an address or a built-in
// clip, shown on a raw image once ready, and played only while visible and
// not paused by the screen.
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Core.h"
#include "engine/video/VideoPlayer.h"

namespace Engine {
class RawImage;
}

namespace LumoCore::Library {

class LibraryVideoComponent final : public Engine::Component {
public:
    ENGINE_CLONEABLE(LibraryVideoComponent)
    Engine::Ref<Engine::RawImage> _videoImage;
    Engine::Ref<Engine::VideoPlayer> _videoPlayer;
    std::function<void()> OnVideoStartPlayingAction;
    std::function<void()> OnVideoLoopPointReachedAction;

    void SetVideo(const std::string& videoUrl);
    void SetVideo(std::shared_ptr<Engine::VideoClip> videoClip);
    void TryPlayVideo();
    void PauseVideo();

    bool isVideoPaused() const { return _isVideoPaused; }
    bool isVideoInsideScreenArea() const { return _isVideoInsideScreenArea; }

    void OnCreated() override;
    void OnDestroyed() override;
    void OnCloned(const Engine::CloneMap& map) override;

private:
    void PrepareOnce();
    void OnPrepared();
    void OnCullStateChanged(bool culled);

    bool _didCallSetVideoOnce = false;
    bool _isVideoPaused = false;
    bool _isVideoInsideScreenArea = true;
    Engine::EventToken _cullToken = 0;
    Engine::EventToken _loopToken = 0;
    Engine::EventToken _preparedToken = 0;
};

}  // namespace LumoCore::Library
