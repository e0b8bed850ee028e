/*
 * Owns one mixer and one output, and moves sound from the first to the second once per frame.
 * Update calls the output's Pump, which works out how many frames are due and calls back into
 * Produce, where the mixer either fills a buffer or only advances its voices. Changing the output
 * goes through Install, which keeps the mixer's format equal to the output's and carries the
 * voices over. The capture is taken in Produce, so it holds the final mix with the master volume
 * applied.
 */
#include "engine/audio/Audio.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/util/Log.h"

namespace Engine {

namespace {

struct AudioState {
    std::unique_ptr<AudioMixer> mixer = std::make_unique<AudioMixer>(48000, 2);
    std::unique_ptr<AudioOutput> output;
    bool capturing = false;
    std::vector<float> capture;
    // Mixing buffer shared by both outputs; it keeps its capacity, so steady frames need no new
    // allocation.
    std::vector<float> scratch;
};

// Built on first use, so the mixer exists before an output is chosen.
AudioState& State() {
    static AudioState state;
    return state;
}

// Playback moves on with the frame clock; nothing is heard.
class NullAudioOutput final : public AudioOutput {
public:
    NullAudioOutput(int rate, int channels) : _rate(rate), _channels(channels) {}
    const char* Name() const override { return "null"; }
    int SampleRate() const override { return _rate; }
    int Channels() const override { return _channels; }
    void Pump(float dt) override {
        // Written as a negation so that NaN is rejected along with zero and negative deltas.
        if (!(dt > 0.0f)) return;
        _carry += double(dt) * _rate;
        // The fraction left over is carried to the next frame, so no time is lost: at 44100 Hz a
        // step of 0.0125 s is 551.25 frames, giving 551 now and one more on every fourth call. The
        // tiny slack keeps a sum just under a whole number from losing a frame.
        int frames = int(std::floor(_carry + 1e-9));
        // The slack can round up past the carry, and the max stops that from leaving a negative
        // remainder.
        _carry = std::max(0.0, _carry - frames);
        if (frames <= 0) return;
        if (Audio::IsCapturing()) {
            auto& scratch = State().scratch;
            scratch.resize(size_t(frames) * size_t(_channels));
            Audio::Produce(scratch.data(), frames);
        } else {
            Audio::Produce(nullptr, frames);
        }
    }

private:
    int _rate;
    int _channels;
    double _carry = 0.0;
};

// SDL2 device fed by queueing from the main thread: no audio-thread callback
// touches the mixer. Keeps the device's queue a little ahead of the frame.
class SdlAudioOutput final : public AudioOutput {
public:
    static std::unique_ptr<SdlAudioOutput> Open(int rate, int channels) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            Log::Warning(std::string("Audio: no SDL audio (") + SDL_GetError() + "), sound stays silent");
            return nullptr;
        }
        SDL_AudioSpec want{};
        want.freq = rate;
        want.format = AUDIO_F32SYS;
        want.channels = Uint8(channels);
        want.samples = 1024;
        want.callback = nullptr;
        SDL_AudioSpec have{};
        // The device may choose another rate, so the values in `have` are used from here on, not
        // the requested ones.
        SDL_AudioDeviceID dev = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
        if (dev == 0) {
            Log::Warning(std::string("Audio: cannot open the audio device (") + SDL_GetError() + "), sound stays silent");
            // Balances the successful init above; the destructor does the same for an opened
            // device.
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return nullptr;
        }
        // The constructor is private, which rules out make_unique.
        auto out = std::unique_ptr<SdlAudioOutput>(new SdlAudioOutput(dev, have.freq, have.channels));
        // SDL opens devices paused, so playback has to be started explicitly.
        SDL_PauseAudioDevice(dev, 0);
        return out;
    }
    ~SdlAudioOutput() override {
        SDL_CloseAudioDevice(_dev);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    const char* Name() const override { return "sdl"; }
    int SampleRate() const override { return _rate; }
    int Channels() const override { return _channels; }
    void Pump(float dt) override {
        const size_t frameBytes = sizeof(float) * size_t(_channels);
        int queued = int(SDL_GetQueuedAudioSize(_dev) / frameBytes);
        // Enough for this frame plus a margin against late frames.
        double ahead = std::clamp(double(dt), 0.0, 0.1) + 0.05;
        // Tops the queue up to a target instead of adding a fixed amount: at 48 kHz and 1/60 s the
        // target is 3200 frames, so with 2400 still queued 800 are mixed. A queue already long
        // enough gets nothing, and the voices wait too.
        int target = int(ahead * _rate);
        int frames = std::min(target - queued, _rate / 4);
        if (frames <= 0) return;
        auto& scratch = State().scratch;
        scratch.resize(size_t(frames) * size_t(_channels));
        Audio::Produce(scratch.data(), frames);
        // SDL copies the samples, so scratch can be reused at once. A failure is logged once per
        // device, not every frame.
        if (SDL_QueueAudio(_dev, scratch.data(), Uint32(size_t(frames) * frameBytes)) != 0 && !_warned) {
            _warned = true;
            Log::Warning(std::string("Audio: queueing failed (") + SDL_GetError() + ")");
        }
    }

private:
    SdlAudioOutput(SDL_AudioDeviceID dev, int rate, int channels) : _dev(dev), _rate(rate), _channels(channels) {}
    SDL_AudioDeviceID _dev;
    int _rate;
    int _channels;
    bool _warned = false;
};

// Takes a non-null output. When rate or channels differ the mixer is replaced, so a reference
// obtained from Mixer() must not be kept across a change of output.
void Install(std::unique_ptr<AudioOutput> output) {
    AudioState& s = State();
    s.output.reset();  // close the old device first
    if (s.mixer->sampleRate() != output->SampleRate() || s.mixer->channels() != output->Channels()) {
        auto mixer = std::make_unique<AudioMixer>(output->SampleRate(), output->Channels());
        mixer->AdoptVoices(*s.mixer);
        mixer->SetMasterVolume(s.mixer->masterVolume());
        s.mixer = std::move(mixer);
    }
    s.output = std::move(output);
}

}  // namespace

AudioMixer& Audio::Mixer() { return *State().mixer; }

void Audio::UseNullOutput(int sampleRate, int channels) {
    Install(std::make_unique<NullAudioOutput>(std::max(sampleRate, 1), std::clamp(channels, 1, 2)));
}

bool Audio::UseSdlOutput(int sampleRate, int channels) {
    auto out = SdlAudioOutput::Open(std::max(sampleRate, 1), std::clamp(channels, 1, 2));
    if (!out) {
        // An output that is already running stays in place when the device cannot be opened.
        if (!State().output) UseNullOutput(sampleRate, channels);
        return false;
    }
    Install(std::move(out));
    Log::Info("Audio: SDL output at " + std::to_string(Mixer().sampleRate()) + " Hz");
    return true;
}

std::string Audio::OutputName() {
    auto& s = State();
    return s.output ? s.output->Name() : "null";
}

void Audio::Update(float unscaledDeltaTime) {
    auto& s = State();
    if (!s.output) UseNullOutput();
    s.output->Pump(unscaledDeltaTime);
}

void Audio::StartCapture() {
    auto& s = State();
    s.capturing = true;
    s.capture.clear();
}

bool Audio::IsCapturing() { return State().capturing; }

std::vector<float> Audio::StopCapture() {
    auto& s = State();
    s.capturing = false;
    return std::move(s.capture);
}

// Passing the mixer's own format means Install keeps the same mixer, and its voices play on
// silently.
void Audio::Shutdown() { UseNullOutput(Mixer().sampleRate(), Mixer().channels()); }

void Audio::Produce(float* out, int frames) {
    auto& s = State();
    if (!out) {
        s.mixer->Advance(frames);
        return;
    }
    s.mixer->Mix(out, frames);
    // `out` holds interleaved samples, so the count is frames times channels.
    if (s.capturing) s.capture.insert(s.capture.end(), out, out + size_t(frames) * size_t(s.mixer->channels()));
}

}  // namespace Engine
