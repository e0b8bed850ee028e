/*
 * Declares the component that links a video player to the image showing it and to an optional play
 * button.
 */
#pragma once
// A creative's video, started at once or by its play button.
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"

namespace Engine {
class GameObject;
class RawImage;
class VideoPlayer;
}  // namespace Engine

namespace LumoCore::Creative {

class CreativeVideoComponent final : public Engine::Component {
public:
    ENGINE_CLONEABLE(CreativeVideoComponent)
    Engine::Ref<Engine::GameObject> _playVideoButton;
    // Hidden in OnCreated, shown by Init when it gets a player.
    Engine::Ref<Engine::RawImage> _videoImage;

    void Init(Engine::VideoPlayer* videoPlayer, bool isManualVideo);
    void OnPlayVideoButtonClick();
    void OnCreated() override;
    void OnDestroyed() override;

private:
    void OnPrepared();
    Engine::Ref<Engine::VideoPlayer> _videoPlayer;
    bool _isManualVideo = false;
    // Listener on prepareCompleted, kept for removal in OnDestroyed; zero when none was added.
    Engine::EventToken _preparedToken = 0;
};

}  // namespace LumoCore::Creative
