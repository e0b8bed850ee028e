#pragma once
// Our mixer. Each AudioSource owns one AudioVoice; the mixer holds them weakly
// and sums them into interleaved float frames at its output rate, resampling
// each clip linearly (clip rate and pitch). Main thread only: the outputs pull
// frames from the frame loop, never from an audio thread.
// Loud clips that sound together (music, narration, effects) would add up
// past full scale: the sum goes through a limiter whose gain drops at once
// wherever a frame would pass LIMIT and comes back smoothly, so no sample
// leaves [-LIMIT, LIMIT] and a mix below it passes untouched.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace Engine {

// One playing sound laid over a voice: shares the voice's mute and Stop.
struct AudioOneShot {
    std::shared_ptr<const AudioClip> clip;
    float volumeScale = 1.0f;
    // When set, the one-shot keeps these instead of following the voice's volume and pitch.
    bool ownSettings = false;
    float volume = 1.0f;
    float pitch = 1.0f;
    double position = 0.0;  // in clip frames
};

struct AudioVoice {
    std::shared_ptr<const AudioClip> clip;
    float volume = 1.0f;  // 0..1
    float pitch = 1.0f;   // playback speed, >= 0
    bool loop = false;
    bool mute = false;
    bool paused = false;
    bool playing = false;    // the voice's own clip
    double position = 0.0;   // of the own clip, in clip frames
    std::vector<AudioOneShot> oneShots;

    bool IsPlaying() const { return playing || !oneShots.empty(); }
};

class AudioMixer {
public:
    // Largest sample magnitude the mix gives: full scale.
    static constexpr float LIMIT = 1.0f;
    // Time the limiter's gain takes to come most of the way (1 - 1/e) back to 1.
    static constexpr float RELEASE_SECONDS = 0.12f;

    explicit AudioMixer(int sampleRate = 48000, int channels = 2);

    int sampleRate() const { return _sampleRate; }
    int channels() const { return _channels; }

    std::shared_ptr<AudioVoice> CreateVoice();
    // Voices still alive (owners not yet gone).
    size_t VoiceCount() const;

    // Overall gain after every voice (0..1).
    void SetMasterVolume(float volume);
    float masterVolume() const { return _master; }

    // Writes `frames` interleaved frames to `out` (overwriting it) and moves every voice on.
    void Mix(float* out, int frames);
    // Moves every voice on exactly as Mix would, without producing samples.
    void Advance(int frames);
    // Convenience for tests and captures: Mix into a new buffer.
    std::vector<float> Render(int frames);

    // Takes over the voices of another mixer (when the output changes).
    void AdoptVoices(AudioMixer& other);

private:
    void Run(float* out, int frames);
    void Limit(float* out, int frames);

    int _sampleRate;
    int _channels;
    float _master = 1.0f;
    float _limiterGain = 1.0f;
    std::vector<std::weak_ptr<AudioVoice>> _voices;
};

}  // namespace Engine
