/*
 * Sums playing clips into interleaved output frames. Mix clears the buffer, Run adds the unpaused
 * voices and their one-shots through RunClip, and Limit then applies the master volume and holds
 * peaks down. Advance takes the same path through Run with a null buffer, so positions and clip
 * ends come out the same without samples. Voices belong to whoever created them; the mixer holds
 * weak pointers and drops expired entries during Run.
 */
#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

namespace Engine {

namespace {

constexpr float MAX_PITCH = 8.0f;
// Clip-frame slack in the end test: a clip that ends exactly on a frame boundary
// ends there whatever the rounding of its step.
constexpr double END_SLACK = 1e-6;

// Adds one clip from `position` (clip frames), `step` clip frames per output frame,
// with `gain`, into `out` (null: only moves on). Answers false once a non-looping clip ends.
// The final position is computed the same way in both cases so Advance and Mix agree.
bool RunClip(const AudioClip& clip, double& position, double step, bool loop, float gain, float* out, int frames,
             int outChannels) {
    const double length = double(clip.samples());
    if (length <= 0.0) return false;
    const double endAt = length - END_SLACK;
    if (out && gain > 0.0f && step > 0.0) {
        const float* data = clip.data().data();
        const int64_t last = clip.samples() - 1;
        const int inChannels = clip.channels();
        double base = 0.0;  // multiples of length taken off while looping
        for (int k = 0; k < frames; ++k) {
            // Computed from k instead of added up, so rounding does not pile up over the buffer.
            // With length 100, position 98 and step 1.5, p is 98, then 99.5, then 101, which wraps
            // to 1 with base at 100.
            double p = position + double(k) * step - base;
            if (p >= endAt) {
                if (!loop) break;
                while (p >= length) {
                    base += length;
                    p -= length;
                }
            }
            int64_t i = int64_t(p);
            float f = float(p - double(i));
            // The last clip frame blends into the first when looping, which joins the ends;
            // otherwise it blends with itself, so nothing past the data is read.
            int64_t j = i < last ? i + 1 : (loop ? 0 : last);
            float* o = out + size_t(k) * size_t(outChannels);
            if (inChannels == 1) {
                float s = (data[i] + (data[j] - data[i]) * f) * gain;
                for (int c = 0; c < outChannels; ++c) o[c] += s;
            } else {
                float l = data[i * 2] + (data[j * 2] - data[i * 2]) * f;
                float r = data[i * 2 + 1] + (data[j * 2 + 1] - data[i * 2 + 1]) * f;
                if (outChannels == 1) {
                    o[0] += (l + r) * 0.5f * gain;
                } else {
                    o[0] += l * gain;
                    o[1] += r * gain;
                }
            }
        }
    }
    // Runs even when nothing was mixed, so muted or zero-volume clips still move on and end on
    // time. At pitch 0 the step is 0, and the clip stands still while it counts as playing.
    double end = position + double(frames) * step;
    if (end >= endAt) {
        if (!loop) {
            position = length;
            return false;
        }
        end = std::fmod(end, length);
    }
    position = end;
    return true;
}

double StepOf(const AudioClip& clip, float pitch, int outRate) {
    // Clip frames to move per output frame: a 44100 Hz clip at pitch 1 on a 48000 Hz output gives
    // 0.91875.
    return double(std::clamp(pitch, 0.0f, MAX_PITCH)) * double(clip.frequency()) / double(outRate);
}

}  // namespace

// A rate of at least 1 keeps StepOf and Limit from dividing by zero, and RunClip writes two
// channels at most for stereo clips.
AudioMixer::AudioMixer(int sampleRate, int channels) : _sampleRate(std::max(sampleRate, 1)), _channels(std::clamp(channels, 1, 2)) {}

std::shared_ptr<AudioVoice> AudioMixer::CreateVoice() {
    auto voice = std::make_shared<AudioVoice>();
    _voices.push_back(voice);
    return voice;
}

size_t AudioMixer::VoiceCount() const {
    size_t n = 0;
    for (auto& w : _voices)
        if (!w.expired()) ++n;
    return n;
}

void AudioMixer::SetMasterVolume(float volume) { _master = std::clamp(volume, 0.0f, 1.0f); }

void AudioMixer::Mix(float* out, int frames) {
    if (frames <= 0) return;
    std::fill(out, out + size_t(frames) * size_t(_channels), 0.0f);
    Run(out, frames);
    Limit(out, frames);
}

void AudioMixer::Limit(float* out, int frames) {
    const float gain = _master;
    const float release = 1.0f - std::exp(-1.0f / (RELEASE_SECONDS * float(_sampleRate)));
    for (int k = 0; k < frames; ++k) {
        float* o = out + size_t(k) * size_t(_channels);
        float peak = 0.0f;
        for (int c = 0; c < _channels; ++c) {
            o[c] *= gain;
            if (!std::isfinite(o[c])) o[c] = 0.0f;  // a broken clip must not poison the device
            peak = std::max(peak, std::fabs(o[c]));
        }
        // Recovery comes before the peak test, so the raised gain is still checked against this
        // same frame. A peak of 2 pulls the gain down to 0.5, and quieter frames after it let the
        // gain climb back.
        _limiterGain += (1.0f - _limiterGain) * release;
        if (peak * _limiterGain > LIMIT) _limiterGain = LIMIT / peak;
        // The clamp only takes the last rounding off LIMIT / peak.
        if (_limiterGain != 1.0f)
            for (int c = 0; c < _channels; ++c) o[c] = std::clamp(o[c] * _limiterGain, -LIMIT, LIMIT);
    }
}

void AudioMixer::Advance(int frames) {
    if (frames > 0) Run(nullptr, frames);
}

std::vector<float> AudioMixer::Render(int frames) {
    std::vector<float> out(size_t(std::max(frames, 0)) * size_t(_channels));
    Mix(out.data(), frames);
    return out;
}

// Positions count clip frames, not output frames, so voices carry on from the same place even when
// the two mixers differ in rate.
void AudioMixer::AdoptVoices(AudioMixer& other) {
    for (auto& w : other._voices)
        if (!w.expired()) _voices.push_back(std::move(w));
    other._voices.clear();
}

void AudioMixer::Run(float* out, int frames) {
    size_t alive = 0;
    for (size_t v = 0; v < _voices.size(); ++v) {
        std::shared_ptr<AudioVoice> voice = _voices[v].lock();
        if (!voice) continue;
        // Packs live entries to the front; alive never passes v, so no unread entry is
        // overwritten. It must come before the pause test, or paused voices would be lost at the
        // final resize.
        _voices[alive++] = _voices[v];
        if (voice->paused) continue;
        float* target = voice->mute ? nullptr : out;
        if (voice->playing) {
            if (!voice->clip) {
                voice->playing = false;
            } else {
                float gain = std::clamp(voice->volume, 0.0f, 1.0f);
                voice->playing = RunClip(*voice->clip, voice->position, StepOf(*voice->clip, voice->pitch, _sampleRate), voice->loop,
                                         gain, target, frames, _channels);
            }
        }
        auto& shots = voice->oneShots;
        for (size_t s = 0; s < shots.size();) {
            AudioOneShot& shot = shots[s];
            float volume = shot.ownSettings ? shot.volume : voice->volume;
            float pitch = shot.ownSettings ? shot.pitch : voice->pitch;
            // volumeScale has no upper bound, so a one-shot may be boosted above its clip's level;
            // Limit deals with the resulting peaks.
            float gain = std::clamp(volume, 0.0f, 1.0f) * std::max(shot.volumeScale, 0.0f);
            bool more = shot.clip && RunClip(*shot.clip, shot.position, StepOf(*shot.clip, pitch, _sampleRate), false, gain, target,
                                             frames, _channels);
            if (more) {
                ++s;
            } else {
                // The next shot slides into this slot, so s stays where it is.
                shots.erase(shots.begin() + std::ptrdiff_t(s));
            }
        }
    }
    _voices.resize(alive);
}

}  // namespace Engine
