/*
 * Plays a sound once over a muted game. Init starts a routine that polls CreativeManager for the
 * clip, mutes the game, plays the clip and unmutes after its length, while OnDeactivated unmutes
 * early.
 */
#include "promotions/creative/CreativeAudioComponent.h"

#include "core/AppLifecycleListener.h"
#include "core/Utils.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Core.h"
#include "promotions/creative/CreativeManager.h"

namespace LumoCore::Creative {

void CreativeAudioComponent::Init(const std::string& audioUrl) {
    _audioUrl = audioUrl;
    if (isActiveAndEnabled()) StartRoutine(PlayRoutine(audioUrl));
}

// The URL is taken by value so that the routine owns its copy across the waits.
Engine::Routine CreativeAudioComponent::PlayRoutine(std::string audioUrl) {
    std::shared_ptr<Engine::AudioClip> clip;
    while (!CreativeManager::Instance || !CreativeManager::Instance->TryGetAudioClipFromUrl(audioUrl, clip))
        co_await Engine::Wait::Frame();
    // The wait can also end with a null clip; leaving here happens before the mute, so there is
    // nothing to undo.
    if (!clip) {
        Utils::SystemLogError("audioClip is null!");
        co_return;
    }
    auto* source = gameObject()->AddComponent<Engine::AudioSource>();
    source->SetClip(clip);
    Utils::SetGameSoundMute(true);
    _mutedGame = true;
    source->Play();
    co_await Engine::Wait::Seconds(clip->length());
    Utils::SetGameSoundMute(false);
    _mutedGame = false;
}

void CreativeAudioComponent::OnDeactivated() {
    if (AppLifecycleListener::IsApplicationQuitting) return;
    Utils::SetGameSoundMute(false);
    _mutedGame = false;
}

}  // namespace LumoCore::Creative
