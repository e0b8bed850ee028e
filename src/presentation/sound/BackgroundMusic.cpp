/*
 * Keeps one audio source alive across scenes and switches its clip when a loaded scene has an
 * entry in the music table. AddAudio fills that table; the scene-loaded handler looks the scene up
 * by name and hands its entry to PlayIfNeeded. A scene without an entry leaves the current music
 * as it is.
 */
#include "presentation/sound/BackgroundMusic.h"

#include "core/Utils.h"
#include "core/UtilsJson.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/core/TestReset.h"

namespace LumoCore {

void BackgroundMusic::OnCreated() {
    // A second instance leaves before it subscribes, so its token stays 0 and OnDestroyed has
    // nothing to remove for it.
    if (instance && instance != this) {
        Engine::Destroy(gameObject());
        return;
    }
    instance = this;
    auto* source = GetComponent<Engine::AudioSource>();
    if (!source) {
        source = gameObject()->AddComponent<Engine::AudioSource>();
        // Looping is set only on a source added here; one already on the object keeps its own
        // setting.
        source->SetLoop(true);
    }
    _audioSource = source;
    Engine::Ref<BackgroundMusic> self(this);
    _sceneLoadedToken = Engine::SceneManager::sceneLoaded.Add([self](Engine::Scene scene, Engine::LoadSceneMode) {
        if (self) self->OnSceneLoaded(scene);
    });
    Engine::DontDestroyOnLoad(gameObject());
}

void BackgroundMusic::OnDestroyed() {
    if (_sceneLoadedToken) Engine::SceneManager::sceneLoaded.Remove(_sceneLoadedToken);
    _sceneLoadedToken = 0;
    if (instance == this) instance = nullptr;
}

void BackgroundMusic::SetMute(bool mute) {
    if (auto* source = audioSource()) source->SetMute(mute);
}

void BackgroundMusic::AddAudio(const Name_Audio& audios) {
    for (const auto& [scene, config] : audios) {
        if (!_bgMusics.emplace(scene, config).second)
            Utils::SystemLogError("BackgroundMusic: music for scene[" + scene + "] is configured twice; the first is kept");
    }
}

void BackgroundMusic::OnSceneLoaded(const Engine::Scene& scene) {
    auto it = _bgMusics.find(scene.name());
    if (it == _bgMusics.end()) return;
    PlayIfNeeded(it->second);
}

void BackgroundMusic::PlayIfNeeded(const BackgroundMusicConfig& config) {
    auto* source = audioSource();
    if (!source) return;
    if (config.audioClip.empty()) {
        Utils::SystemLogError("BackgroundMusic: no audioClip configured");
        return;
    }
    auto clip = Utils::LoadFromResources<Engine::AudioClip>(config.audioClip);
    // The same clip also keeps its current volume and pitch: the new entry's values apply only
    // when the clip changes.
    if (!clip || clip == source->clip()) return;
    source->SetClip(clip);
    source->SetVolume(config.volume);
    source->SetPitch(config.pitch);
    source->Play();
}

LUMO_TEST_RESET(Presentation, BackgroundMusic::ResetForTests);

}  // namespace LumoCore
