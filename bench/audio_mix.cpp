// Mixing cost: 32 sources sounding at once into 48 kHz stereo, in blocks of one
// 60 Hz frame. "core_pct" is the share of one core the mix takes in real time
// (CPU time per second of audio, in percent; Google Benchmark prints an
// inverted rate with an "s" suffix).
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/audio/AudioMixer.h"

namespace {

std::shared_ptr<Engine::AudioClip> Tone(double seconds, int rate, int channels, double hz) {
    size_t frames = size_t(seconds * rate);
    std::vector<float> data(frames * size_t(channels));
    for (size_t i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c) data[i * size_t(channels) + size_t(c)] = 0.1f * float(std::sin(2 * M_PI * hz * double(i) / rate));
    return std::make_shared<Engine::AudioClip>("tone", std::move(data), channels, rate);
}

// sources looping clips at assorted rates and pitches (every one resampled), plus
// one-shots laid over a quarter of them.
void BM_Mix(benchmark::State& state) {
    const int sources = int(state.range(0));
    constexpr int RATE = 48000;
    constexpr int BLOCK = RATE / 60;
    Engine::AudioMixer mixer(RATE, 2);
    std::vector<std::shared_ptr<Engine::AudioClip>> clips = {Tone(2.0, 44100, 2, 220), Tone(1.5, 22050, 1, 330),
                                                             Tone(1.0, 48000, 2, 440), Tone(0.7, 32000, 1, 550)};
    std::vector<std::shared_ptr<Engine::AudioVoice>> voices;
    for (int i = 0; i < sources; ++i) {
        auto v = mixer.CreateVoice();
        v->clip = clips[size_t(i) % clips.size()];
        v->loop = true;
        v->playing = true;
        v->volume = 0.5f;
        v->pitch = 0.8f + 0.05f * float(i % 9);
        voices.push_back(v);
    }
    std::vector<float> out(size_t(BLOCK) * 2);
    int64_t blocks = 0;
    for (auto _ : state) {
        // Keep a quarter of the sources carrying a one-shot.
        for (int i = 0; i < sources; i += 4)
            if (voices[size_t(i)]->oneShots.empty()) {
                Engine::AudioOneShot shot;
                shot.clip = clips[3];
                voices[size_t(i)]->oneShots.push_back(shot);
            }
        mixer.Mix(out.data(), BLOCK);
        benchmark::DoNotOptimize(out.data());
        ++blocks;
    }
    const double audioSeconds = double(blocks) * BLOCK / RATE;
    state.counters["core_pct"] = benchmark::Counter(audioSeconds / 100.0, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.SetItemsProcessed(blocks * BLOCK * sources);
}
BENCHMARK(BM_Mix)->Arg(1)->Arg(32)->Unit(benchmark::kMicrosecond);

}  // namespace
