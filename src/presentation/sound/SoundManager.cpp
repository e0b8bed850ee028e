/*
 * Turns clip names and event names into playback on per-channel audio sources. Clip paths come
 * from the settings in OnStarted or through AddAudioClipPaths, and events through AddAudioEvents;
 * both must be in place before a name can be played. PlayEvent walks the voices of an event,
 * PlayConfingEvent picks one step of a voice and remembers the next, and Play does the actual
 * start. The mute state is stored as well as applied, because sources are created on demand.
 */
#include "presentation/sound/SoundManager.h"

#include <algorithm>

#include "core/AppLifecycleListener.h"
#include "core/SettingsManager.h"
#include "core/Utils.h"
#include "core/UtilsJson.h"
#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/core/TestReset.h"
#include "engine/util/Log.h"

namespace LumoCore {

// The first manager wins: a second one destroys its own object and returns before it registers a
// source, and OnDestroyed clears the instance only for the object that holds it.
void SoundManager::OnCreated() {
    if (instance && instance != this) {
        Engine::Destroy(gameObject());
        return;
    }
    instance = this;
    _audioSources.clear();
    auto* own = GetComponent<Engine::AudioSource>();
    if (!own) own = gameObject()->AddComponent<Engine::AudioSource>();
    own->SetMute(MutedChannel(DEFAULT_CHANNEL));
    _audioSources[DEFAULT_CHANNEL] = own;
    Engine::DontDestroyOnLoad(gameObject());
}

void SoundManager::OnStarted() {
    if (instance != this || !SettingsManager::instance) return;
    const Engine::Json::Value& table = SettingsManager::instance->ExtraSettings().audiolClipPaths;
    if (table.is_null()) return;
    AudioClipPaths paths;
    try {
        Engine::Json::Read(table, paths, "audiolClipPaths");
    } catch (const Engine::Json::ParseError& e) {
        Utils::SystemLogError(std::string("SoundManager: audiolClipPaths unreadable: ") + e.what());
        return;
    }
    // Reached only when the whole table was read, so a parse error adds no paths at all.
    AddAudioClipPaths(paths);
}

void SoundManager::OnDestroyed() {
    if (instance == this) instance = nullptr;
}

void SoundManager::AddAudioClipPaths(const AudioClipPaths& clipPaths) {
    for (const AudioClipPath& p : clipPaths.paths) {
        if (!_audioClipsPaths.emplace(p.name, p.path).second)
            Utils::SystemLogError("SoundManager: clip name[" + p.name + "] is configured twice; the first path is kept");
    }
}

void SoundManager::AddAudioEvents(const Name_AudioEvent& audioEvents) {
    for (const auto& [name, config] : audioEvents) {
        if (!_soundsEvents.emplace(name, config).second)
            Utils::SystemLogError("SoundManager: sound event[" + name + "] is configured twice; the first is kept");
    }
}

// Loads through the path table, so the name must have been registered first. An unknown name gives
// null, which Play and GetSoundLength both check for.
std::shared_ptr<Engine::AudioClip> SoundManager::GetAudioClip(const std::string& clipName, bool logErrorIfNotFound) {
    auto it = _audioClipsPaths.find(clipName);
    if (it != _audioClipsPaths.end()) return Utils::LoadFromResources<Engine::AudioClip>(it->second);
    if (logErrorIfNotFound) Utils::SystemLogError("No AudioClip path found for clipName[" + clipName + "]");
    return nullptr;
}

// With mute on and channel 1 excluded, this is true for channel 0 and false for channel 1. With
// mute off the list has no effect.
bool SoundManager::MutedChannel(int channel) const {
    return _mute && std::find(_muteExcludeChannels.begin(), _muteExcludeChannels.end(), channel) == _muteExcludeChannels.end();
}

Engine::AudioSource* SoundManager::SourceOf(int channel) const {
    auto it = _audioSources.find(channel);
    return it == _audioSources.end() ? nullptr : it->second.Get();
}

// Unlike SourceOf, this creates a source when the channel has none or its source is gone; the
// assignment then overwrites the dead entry.
Engine::AudioSource* SoundManager::SourceForPlay(int channel) {
    if (auto* source = SourceOf(channel)) return source;
    auto* source = gameObject()->AddComponent<Engine::AudioSource>();
    // A channel made while muted follows the current mute.
    source->SetMute(MutedChannel(channel));
    _audioSources[channel] = source;
    return source;
}

void SoundManager::Play(const std::string& clipName, float volume, float pitch, int channel, bool loop, bool forceKeepReference,
                        bool forceNormalPlay) {
    std::shared_ptr<Engine::AudioClip> clip = GetAudioClip(clipName);
    if (!clip) return;
    Engine::AudioSource* source = SourceForPlay(channel);
    // Listeners run before the source is started, and not at all for a clip that was not found.
    OnClipPlayed.Raise(clipName, channel);

    // A loop or a forced normal play takes over the source's own clip slot and replaces what was
    // there. The other two branches use one-shots, which leave that slot alone.
    if (loop || forceNormalPlay) {
        source->SetVolume(volume);
        source->SetPitch(pitch);
        source->SetLoop(loop);
        source->SetClip(clip);
        source->Play();
    } else if (source->loop() && source->isPlayingClip()) {
        // A loop is running on this channel: the one-shot carries its own volume and pitch
        // and leaves the loop's settings alone.
        source->PlayOneShot(clip, volume, volume, pitch);
    } else {
        source->SetVolume(volume);
        source->SetPitch(pitch);
        source->SetLoop(false);
        source->PlayOneShot(clip, volume);
    }

    if (!loop && !forceNormalPlay && forceKeepReference) {
        // Each play gets its own id rather than the clip name as key. If one clip is played twice
        // in overlap, the first timer releases only the first hold and the second lasts its full
        // time.
        uint64_t id = ++_nextKeptId;
        _keptClips[id] = clip;
        Engine::Ref<SoundManager> self(this);
        Utils::SetTimer(this, clip->length(), [self, id] {
            if (self) self->_keptClips.erase(id);
        });
    }
}

// The arguments are copied into the timer, but the clip is looked up only when the timer fires, so
// an unknown name is logged then and not at the call.
void SoundManager::PlayDelayed(const std::string& clipName, float delay, float volume, float pitch, int channel, bool loop) {
    Engine::Ref<SoundManager> self(this);
    Utils::SetTimer(this, delay, [self, clipName, volume, pitch, channel, loop] {
        if (self) self->Play(clipName, volume, pitch, channel, loop, false, false);
    });
}

std::vector<AudioConfig> SoundManager::PlayEvent(const std::string& eventName, int channel, float overrideVolume, float overridePitch,
                                                 bool randomSteps) {
    std::vector<AudioConfig> played;
    auto it = _soundsEvents.find(eventName);
    if (it == _soundsEvents.end()) {
        Utils::SystemLogError("The eventName [" + eventName + "] was not found!");
        return played;
    }
    // Only the count is taken from the entry; each voice is looked up again by name, so no
    // iterator is held while Play runs listeners. A voice without steps is logged and left out of
    // the result.
    const size_t voices = it->second.simultaneousConfigs.size();
    for (size_t i = 0; i < voices; ++i) {
        if (auto step = PlayConfingEvent(eventName, int(i), channel, overrideVolume, overridePitch, randomSteps))
            played.push_back(*step);
    }
    return played;
}

std::optional<AudioConfig> SoundManager::PlayConfingEvent(const std::string& eventName, int configIndex, int channel,
                                                          float overrideVolume, float overridePitch, bool randomStep) {
    auto it = _soundsEvents.find(eventName);
    if (it == _soundsEvents.end() || configIndex < 0 || size_t(configIndex) >= it->second.simultaneousConfigs.size()) {
        Utils::SystemLogError("The eventName [" + eventName + "] was not found!");
        return std::nullopt;
    }
    // Copied: Play may run code that adds events.
    const std::vector<AudioConfig> steps = it->second.simultaneousConfigs[size_t(configIndex)].stepConfigs;
    const int n = int(steps.size());
    if (n == 0) {
        Utils::SystemLogError("configs list is empty for eventName [" + eventName + "]");
        return std::nullopt;
    }
    Engine::Random& random = _random ? *_random : Engine::Random::Shared();
    // Each voice keeps its own position: voice 0 of an event "door" is stored under "door_0",
    // voice 1 under "door_1".
    const std::string key = eventName + "_" + std::to_string(configIndex);
    auto [slot, fresh] = _soundEventIndexes.try_emplace(key, 0);
    // The first step is drawn at random even when randomStep is false; from then on the stored
    // index decides.
    if (fresh) slot->second = random.Range(0, n);
    // The table may have grown or been replaced since the index was stored.
    const int a = std::clamp(slot->second, 0, n - 1);
    const AudioConfig step = steps[size_t(a)];

    // Zero or less means no override: with overrideVolume 0 and a step volume of 0.8 the step
    // plays at 0.8, so an override cannot ask for silence.
    const float volume = overrideVolume > 0.0f ? overrideVolume : step.volume;
    const float pitch = overridePitch > 0.0f ? overridePitch : step.pitch;
    Play(step.audioClipId, volume, pitch, channel, false, step.forceKeepReference, false);

    int next;
    if (n <= 2 || !randomStep) {
        next = (a + 1) % n;
    } else {
        // Draws from one value fewer and shifts past the current step, so a step never follows
        // itself. With n = 4 and a = 1 the draw is 0, 1 or 2: 0 stays, 1 becomes 2 and 2 becomes
        // 3.
        next = random.Range(0, n - 1);
        if (next >= a) ++next;
    }
    _soundEventIndexes[key] = next;
    return step;
}

// Does nothing while the application quits or when the channel has no source. Clearing the clip
// afterwards means the source no longer refers to it.
void SoundManager::Stop(int channel) {
    if (AppLifecycleListener::IsApplicationQuitting) return;
    Engine::AudioSource* source = SourceOf(channel);
    if (!source) return;
    if (source->isPlaying()) source->Stop();
    source->SetClip(nullptr);
}

bool SoundManager::IsPlaying(int channel) const {
    if (AppLifecycleListener::IsApplicationQuitting) return false;
    Engine::AudioSource* source = SourceOf(channel);
    return source && source->isPlaying();
}

// Loads the clip to read its length. The result is 0 for an unknown name, which is also logged as
// an error.
float SoundManager::GetSoundLength(const std::string& clipName) {
    auto clip = GetAudioClip(clipName);
    return clip ? clip->length() : 0.0f;
}

// Both values are stored so that SourceForPlay can apply them to later channels. An excluded
// channel that already has a source keeps its present mute state; it is not unmuted here.
void SoundManager::SetMute(bool mute, const std::vector<int>& excludeChannels) {
    _mute = mute;
    _muteExcludeChannels = excludeChannels;
    for (auto& [channel, ref] : _audioSources)
        if (auto* source = ref.Get(); source && std::find(excludeChannels.begin(), excludeChannels.end(), channel) == excludeChannels.end())
            source->SetMute(mute);
}

void SoundManager::RemoveNotPlayingAudioSources() {
    // Channels are collected first and erased in a second loop, because erasing the current entry
    // would invalidate the iterator of the range loop.
    std::vector<int> idle;
    for (auto& [channel, ref] : _audioSources) {
        // The default channel stays even when idle, since its source belongs to the manager's own
        // object. Other channels get a new source on their next Play.
        if (channel == DEFAULT_CHANNEL) continue;
        auto* source = ref.Get();
        if (!source || !source->isPlaying()) idle.push_back(channel);
    }
    for (int channel : idle) {
        if (auto* source = SourceOf(channel)) Engine::Destroy(source);
        _audioSources.erase(channel);
    }
}

// The instance and the OnClipPlayed listeners are static and would outlast a single test, so the
// reset clears both.
LUMO_TEST_RESET(Presentation, SoundManager::ResetForTests);

}  // namespace LumoCore
