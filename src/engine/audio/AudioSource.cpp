/*
 * Translates play, stop and setting calls into changes of one AudioVoice, which this component
 * owns and the mixer reads while it sums frames. Both constructors create that voice, so the other
 * methods use it without a null check. Positions are kept in clip frames and become seconds only
 * in time() and SetTime. Starting on activation and stopping on deactivation go through the same
 * Play and Stop that callers use.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>

#include "engine/audio/Audio.h"

namespace Engine {

AudioSource::AudioSource() : _voice(Audio::Mixer().CreateVoice()) {}

AudioSource::AudioSource(const AudioSource& other)
    : Component(other), playOnAwake(other.playOnAwake), _clip(other._clip), _voice(Audio::Mixer().CreateVoice()) {
    // Position, playing, paused and the one-shots keep their defaults, so the copy starts silent
    // even while the original sounds.
    _voice->clip = other._voice->clip;
    _voice->volume = other._voice->volume;
    _voice->pitch = other._voice->pitch;
    _voice->loop = other._voice->loop;
    _voice->mute = other._voice->mute;
}

void AudioSource::SetClip(std::shared_ptr<AudioClip> clip) {
    // Setting the same clip again leaves it playing where it is.
    if (clip == _clip) return;
    _voice->playing = false;
    _voice->position = 0.0;
    _clip = std::move(clip);
    _voice->clip = _clip;
}

void AudioSource::SetVolume(float volume) { _voice->volume = std::clamp(volume, 0.0f, 1.0f); }

void AudioSource::SetPitch(float pitch) { _voice->pitch = std::max(pitch, 0.0f); }

float AudioSource::time() const {
    if (!_clip || _clip->frequency() <= 0) return 0.0f;
    return float(_voice->position / _clip->frequency());
}

void AudioSource::SetTime(float seconds) {
    if (!_clip) return;
    // At 44100 Hz, 2.5 s is frame 110250; negative times become 0, late ones the clip's end.
    double frames = std::clamp(double(seconds) * _clip->frequency(), 0.0, double(_clip->samples()));
    _voice->position = frames;
}

void AudioSource::Play() {
    _voice->paused = false;
    _voice->position = 0.0;
    _voice->playing = _clip && _clip->samples() > 0;
}

void AudioSource::Stop() {
    _voice->playing = false;
    _voice->position = 0.0;
    _voice->oneShots.clear();
}

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> clip, float volumeScale) {
    if (!clip || clip->samples() <= 0) return;
    AudioOneShot shot;
    shot.clip = std::move(clip);
    shot.volumeScale = volumeScale;
    _voice->oneShots.push_back(std::move(shot));
}

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> clip, float volumeScale, float volume, float pitch) {
    if (!clip || clip->samples() <= 0) return;
    AudioOneShot shot;
    shot.clip = std::move(clip);
    shot.volumeScale = volumeScale;
    shot.ownSettings = true;
    shot.volume = std::clamp(volume, 0.0f, 1.0f);
    shot.pitch = std::max(pitch, 0.0f);
    _voice->oneShots.push_back(std::move(shot));
}

void AudioSource::OnCreated() { Audio::AttachToFrameLoop(); }

void AudioSource::OnActivated() {
    if (playOnAwake && _clip) Play();
}

void AudioSource::OnDeactivated() { Stop(); }

}  // namespace Engine
