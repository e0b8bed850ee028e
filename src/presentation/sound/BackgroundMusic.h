#pragma once
// Music per scene: on every scene load (additive ones too) plays the music
// configured for that scene, unless it is the clip already held, which keeps
// running untouched. Persistent singleton.
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Scene.h"
#include "presentation/sound/AudioRecords.h"

namespace LumoCore {

class BackgroundMusic final : public Engine::Component {
public:
    static inline BackgroundMusic* instance = nullptr;

    static constexpr const char* TEMPLATE_PATH = "LumoCore/Managers/BackgroundMusic";

    void SetMute(bool mute);
    void AddAudio(const Name_Audio& audios);

    Engine::AudioSource* audioSource() const { return _audioSource.Get(); }
    const Name_Audio& bgMusics() const { return _bgMusics; }

    void OnCreated() override;
    void OnDestroyed() override;
    ENGINE_CLONEABLE(BackgroundMusic)

    static void ResetForTests() { instance = nullptr; }

private:
    void OnSceneLoaded(const Engine::Scene& scene);
    void PlayIfNeeded(const BackgroundMusicConfig& config);

    Engine::Ref<Engine::AudioSource> _audioSource;
    Name_Audio _bgMusics;
    Engine::EventToken _sceneLoadedToken = 0;
};

}  // namespace LumoCore
