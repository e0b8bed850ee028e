#pragma once
// Component that plays clips through the mixer. Its own clip (Play/Stop, loop)
// and any number of one-shots laid over it (PlayOneShot); one-shots overlap each
// other and the clip, share the source's mute, are cut by Stop and count in
// isPlaying. A source is silent on creation unless playOnAwake is set; it stops
// when its object becomes inactive.
#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/Component.h"

namespace Engine {

class AudioSource final : public Component {
public:
    AudioSource();
    AudioSource(const AudioSource& other);  // same settings, own voice, not playing
    ENGINE_CLONEABLE(AudioSource)

    bool playOnAwake = false;

    const std::shared_ptr<AudioClip>& clip() const { return _clip; }
    // Changing the clip stops the old one.
    void SetClip(std::shared_ptr<AudioClip> clip);
    float volume() const { return _voice->volume; }
    void SetVolume(float volume);
    float pitch() const { return _voice->pitch; }
    void SetPitch(float pitch);
    bool loop() const { return _voice->loop; }
    void SetLoop(bool loop) { _voice->loop = loop; }
    bool mute() const { return _voice->mute; }
    void SetMute(bool mute) { _voice->mute = mute; }

    // The clip, or any one-shot, still sounds (paused counts as not playing).
    bool isPlaying() const { return !_voice->paused && _voice->IsPlaying(); }
    // The source's own clip sounds (one-shots aside).
    bool isPlayingClip() const { return !_voice->paused && _voice->playing; }
    // Position of the clip in seconds.
    float time() const;
    void SetTime(float seconds);
    int OneShotCount() const { return int(_voice->oneShots.size()); }

    // Starts the clip from its beginning (restarts it when playing).
    void Play();
    // Ends the clip and every one-shot.
    void Stop();
    void Pause() { _voice->paused = true; }
    void UnPause() { _voice->paused = false; }
    // Plays `clip` once over whatever sounds, at volumeScale times the source volume and its pitch.
    void PlayOneShot(std::shared_ptr<AudioClip> clip, float volumeScale = 1.0f);
    // Same with the one-shot's own volume and pitch, which later changes of the source do not touch.
    void PlayOneShot(std::shared_ptr<AudioClip> clip, float volumeScale, float volume, float pitch);

    void OnCreated() override;
    void OnActivated() override;
    void OnDeactivated() override;

private:
    std::shared_ptr<AudioClip> _clip;
    std::shared_ptr<AudioVoice> _voice;
};

}  // namespace Engine
