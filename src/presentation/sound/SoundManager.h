#pragma once
// Plays clips by name on numbered channels and the configured multi-step sound
// events. Persistent singleton; channel 0 is the source on its own object,
// every other channel gets a source of its own on first use.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/util/Random.h"
#include "presentation/sound/AudioRecords.h"

namespace LumoCore {

class SoundManager final : public Engine::Component {
public:
    static inline SoundManager* instance = nullptr;

    static constexpr const char* TEMPLATE_PATH = "LumoCore/Managers/SoundManager";
    static constexpr int DEFAULT_CHANNEL = 0;
    static constexpr int LETTER_GAME_CHANNEL = 1;
    static constexpr int LIBRARY_CHANNEL = INT32_MAX;

    void Play(const std::string& clipName, float volume = 1.0f, float pitch = 1.0f, int channel = 0, bool loop = false,
              bool forceKeepReference = false, bool forceNormalPlay = false);
    // Raised for every clip that Play found and started: its name and channel.
    static inline Engine::Event<const std::string&, int> OnClipPlayed;
    void PlayDelayed(const std::string& clipName, float delay, float volume = 1.0f, float pitch = 1.0f, int channel = 0,
                     bool loop = false);
    // The steps that were played, one per voice that had steps.
    std::vector<AudioConfig> PlayEvent(const std::string& eventName, int channel = 0, float overrideVolume = 0.0f,
                                       float overridePitch = 0.0f, bool randomSteps = false);
    // One voice of an event.
    std::optional<AudioConfig> PlayConfingEvent(const std::string& eventName, int configIndex, int channel, float overrideVolume = 0.0f,
                                                 float overridePitch = 0.0f, bool randomStep = false);

    void Stop(int channel = 0);
    bool IsPlaying(int channel = 0) const;
    float GetSoundLength(const std::string& clipName);
    std::shared_ptr<Engine::AudioClip> GetAudioClip(const std::string& clipName, bool logErrorIfNotFound = true);

    // Mutes every channel not listed, also channels created afterwards.
    void SetMute(bool mute, const std::vector<int>& excludeChannels = {});

    void AddAudioEvents(const Name_AudioEvent& audioEvents);
    void AddAudioClipPaths(const AudioClipPaths& clipPaths);
    void RemoveNotPlayingAudioSources();

    const std::map<int, Engine::Ref<Engine::AudioSource>>& AudioSources() const { return _audioSources; }
    // Live source of a channel, or null when it has none.
    Engine::AudioSource* SourceOf(int channel) const;
    const Name_AudioEvent& SoundEvents() const { return _soundsEvents; }
    // Clips held for their length by forceKeepReference.
    size_t KeptReferenceCount() const { return _keptClips.size(); }

    // Draws of the event steps (tests seed their own).
    void SetRandom(Engine::Random* random) { _random = random; }

    void OnCreated() override;
    void OnStarted() override;
    void OnDestroyed() override;
    ENGINE_CLONEABLE(SoundManager)

    static void ResetForTests() {
        instance = nullptr;
        OnClipPlayed.Clear();
    }

private:
    Engine::AudioSource* SourceForPlay(int channel);
    bool MutedChannel(int channel) const;

    std::map<int, Engine::Ref<Engine::AudioSource>> _audioSources;
    std::map<std::string, std::string> _audioClipsPaths;
    Name_AudioEvent _soundsEvents;
    std::map<std::string, int> _soundEventIndexes;
    std::map<uint64_t, std::shared_ptr<Engine::AudioClip>> _keptClips;
    uint64_t _nextKeptId = 0;
    bool _mute = false;
    std::vector<int> _muteExcludeChannels;
    Engine::Random* _random = nullptr;
};

}  // namespace LumoCore
