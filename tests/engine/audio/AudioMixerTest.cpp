/*
 * Checks the mixer by giving it clips whose output can be worked out on paper, such as constants,
 * ramps and sines, and comparing the rendered samples or the moment a voice ends. The first tests
 * own their mixer and set voice fields directly; the NullOutput and SDL ones go through the global
 * Engine::Audio, where Update turns frame time into mixed frames. A voice sounds only while the
 * caller holds its pointer, so the tests keep the pointers for as long as they need the sound.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioMixer.h"
#include "support/AudioFixtures.h"

using Engine::AudioClip;
using Engine::AudioMixer;

namespace {

// A constant signal makes mixed levels plain sums. Rounding guards the frame count against inexact
// products such as 0.1 * 8000, and the buffer holds frames times channels samples.
std::shared_ptr<AudioClip> Constant(float value, double seconds, int rate, int channels = 1) {
    size_t frames = size_t(std::llround(seconds * rate));
    return std::make_shared<AudioClip>("dc", std::vector<float>(frames * size_t(channels), value), channels, rate);
}

std::shared_ptr<AudioClip> Tone(double seconds, int rate, double hz = 440.0, float amplitude = 0.5f) {
    return std::make_shared<AudioClip>("tone", TestAudio::Sine(seconds, rate, 1, hz, amplitude), 1, rate);
}

// Rewinds as well as starts, so a used voice can play again. Pitch, volume and mute stay as the
// test set them.
void Start(Engine::AudioVoice& v, std::shared_ptr<AudioClip> clip, bool loop = false) {
    v.clip = std::move(clip);
    v.loop = loop;
    v.position = 0;
    v.playing = true;
}

// Appends without touching the voice's clip or position, so several shots can overlap each other
// and the clip.
void AddShot(Engine::AudioVoice& v, std::shared_ptr<AudioClip> clip, float scale = 1.0f) {
    Engine::AudioOneShot s;
    s.clip = std::move(clip);
    s.volumeScale = scale;
    v.oneShots.push_back(s);
}

TEST(AudioMixer, OneShotsOnOneVoiceAddUpAndStopCutsThem) {
    AudioMixer mixer(48000, 2);
    auto voice = mixer.CreateVoice();
    AddShot(*voice, Constant(0.2f, 0.5, 48000));
    AddShot(*voice, Constant(0.3f, 0.5, 48000));
    auto out = mixer.Render(100);
    // Samples are interleaved: 100 frames of 2 channels make 200 values.
    ASSERT_EQ(out.size(), 200u);
    for (float s : out) ASSERT_NEAR(s, 0.5f, 1e-6);
    // No clip was started on this voice, so its one-shots alone count as playing.
    EXPECT_TRUE(voice->IsPlaying());

    // What Stop does on a source: clip and one-shots end together.
    voice->playing = false;
    voice->oneShots.clear();
    out = mixer.Render(100);
    for (float s : out) ASSERT_EQ(s, 0.0f);
    EXPECT_FALSE(voice->IsPlaying());
}

TEST(AudioMixer, VolumeScalesAndMuteSilencesButKeepsTime) {
    AudioMixer mixer(8000, 1);
    auto loud = mixer.CreateVoice();
    auto quiet = mixer.CreateVoice();
    Start(*loud, Constant(0.5f, 0.1, 8000));
    Start(*quiet, Constant(0.5f, 0.1, 8000));
    quiet->volume = 0.5f;
    auto out = mixer.Render(10);
    // 0.5 at full volume plus 0.5 at half volume gives 0.75; with the first voice muted only 0.25
    // is left.
    EXPECT_NEAR(out[0], 0.75f, 1e-6);

    loud->mute = true;
    out = mixer.Render(10);
    EXPECT_NEAR(out[0], 0.25f, 1e-6);
    // 10 + 10 + 780 frames is the whole 0.1 s at 8000 Hz. The muted voice ends here too, because
    // its position kept moving.
    mixer.Advance(780);  // 800 frames in all: both end together
    EXPECT_FALSE(loud->IsPlaying());
    EXPECT_FALSE(quiet->IsPlaying());
}

struct LengthCase {
    int clipRate;
    float pitch;
    int outRate;
    double seconds;
    // Equals seconds * outRate / pitch, whatever the clip's own rate: 0.5 s at pitch 0.5 and 44100
    // Hz lasts 0.5 * 44100 / 0.5 = 44100 frames.
    int framesUntilEnd;  // output frames
};

class AudioMixerLength : public ::testing::TestWithParam<LengthCase> {};

TEST_P(AudioMixerLength, ClipEndsAfterItsLengthOverPitch) {
    const LengthCase c = GetParam();
    AudioMixer mixer(c.outRate, 2);
    auto voice = mixer.CreateVoice();
    voice->pitch = c.pitch;
    Start(*voice, Tone(c.seconds, c.clipRate));
    // Stops one frame short and then takes that frame alone, so an end that comes a single frame
    // early or late fails.
    mixer.Advance(c.framesUntilEnd - 1);
    EXPECT_TRUE(voice->IsPlaying());
    mixer.Advance(1);
    EXPECT_FALSE(voice->IsPlaying());
}

INSTANTIATE_TEST_SUITE_P(Rates, AudioMixerLength,
                         ::testing::Values(LengthCase{48000, 1.0f, 48000, 0.5, 24000}, LengthCase{24000, 1.0f, 48000, 0.5, 24000},
                                           LengthCase{44100, 1.0f, 48000, 1.0, 48000}, LengthCase{48000, 2.0f, 48000, 0.5, 12000},
                                           LengthCase{22050, 0.5f, 44100, 0.5, 44100}));

TEST(AudioMixer, ResamplingKeepsThePitchOfTheTone) {
    // A 441 Hz tone recorded at 22050 Hz and played at 48 kHz: count zero crossings over one second.
    AudioMixer mixer(48000, 1);
    auto voice = mixer.CreateVoice();
    Start(*voice, Tone(1.0, 22050, 441.0));
    auto out = mixer.Render(48000);
    int crossings = 0;
    for (size_t i = 1; i < out.size(); ++i)
        if ((out[i - 1] < 0) != (out[i] < 0)) ++crossings;
    // A sine crosses zero twice a cycle, so 441 Hz gives 882 crossings a second. The margin of 3
    // covers the edges of the buffer.
    EXPECT_NEAR(crossings, 882, 3);

    voice->pitch = 2.0f;
    Start(*voice, Tone(1.0, 22050, 441.0));
    // At double pitch the clip lasts half as long and sounds at 882 Hz: 441 cycles in 24000
    // frames, again 882 crossings, and the voice is finished.
    out = mixer.Render(24000);
    crossings = 0;
    for (size_t i = 1; i < out.size(); ++i)
        if ((out[i - 1] < 0) != (out[i] < 0)) ++crossings;
    EXPECT_NEAR(crossings, 882, 3);
    EXPECT_FALSE(voice->IsPlaying());
}

TEST(AudioMixer, LoopWrapsWithoutEndingAndOneShotsDoNotLoop) {
    AudioMixer mixer(1000, 1);
    auto voice = mixer.CreateVoice();
    std::vector<float> ramp(100);
    for (int i = 0; i < 100; ++i) ramp[size_t(i)] = float(i) / 100.0f;
    Start(*voice, std::make_shared<AudioClip>("ramp", ramp, 1, 1000), true);
    AddShot(*voice, Constant(0.5f, 0.05, 1000));
    auto out = mixer.Render(250);
    // The ramp's value is its frame number over 100, so each sample tells where the loop stands.
    // Frame 10 is 0.1 plus the shot's 0.5.
    EXPECT_NEAR(out[10], 0.1f + 0.5f, 1e-6);
    EXPECT_NEAR(out[110], 0.1f, 1e-6);  // one-shot over, loop back at its start
    // Frame 249 is 49 frames into the third pass, hence 0.49; the next frame to play is 50, which
    // is the position checked below.
    EXPECT_NEAR(out[249], 0.49f, 1e-6);
    EXPECT_TRUE(voice->playing);
    // A finished one-shot is removed from the list, not just silenced.
    EXPECT_TRUE(voice->oneShots.empty());
    EXPECT_NEAR(voice->position, 50.0, 1e-9);
}

TEST(AudioMixer, AdvanceMovesVoicesExactlyAsMix) {
    // A fixed seed keeps the pitches and block sizes the same from run to run.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> pitch(0.3f, 2.5f);
    std::uniform_int_distribution<int> frames(1, 2000);
    AudioMixer a(48000, 2), b(48000, 2);
    std::vector<std::shared_ptr<Engine::AudioVoice>> va, vb;
    auto clip = Tone(0.3, 44100);
    for (int i = 0; i < 8; ++i) {
        va.push_back(a.CreateVoice());
        vb.push_back(b.CreateVoice());
        float p = pitch(rng);
        // Both mixers must get the same pitch, so it is drawn once per pair.
        va.back()->pitch = vb.back()->pitch = p;
        Start(*va.back(), clip, i % 2 == 0);
        Start(*vb.back(), clip, i % 2 == 0);
        AddShot(*va.back(), clip);
        AddShot(*vb.back(), clip);
    }
    // Room for the largest block: 2000 frames of 2 channels.
    std::vector<float> sink(4000);
    for (int round = 0; round < 40; ++round) {
        int n = frames(rng);
        a.Mix(sink.data(), n);
        b.Advance(n);
        for (size_t i = 0; i < va.size(); ++i) {
            ASSERT_EQ(va[i]->playing, vb[i]->playing);
            // Compared exactly, not within a margin: Advance has to step positions with the same
            // arithmetic as Mix, or the two drift apart over the 40 rounds.
            ASSERT_EQ(va[i]->position, vb[i]->position);
            ASSERT_EQ(va[i]->oneShots.size(), vb[i]->oneShots.size());
        }
    }
}

TEST(AudioMixer, VoicesOfGoneSourcesDrop) {
    AudioMixer mixer(48000, 2);
    auto keep = mixer.CreateVoice();
    {
        auto gone = mixer.CreateVoice();
        Start(*gone, Constant(1.0f, 1.0, 48000));
    }
    // The count falls as soon as the block ends, without a render in between, so the mixer's own
    // list must not keep a voice alive.
    EXPECT_EQ(mixer.VoiceCount(), 1u);
    auto out = mixer.Render(10);
    for (float s : out) EXPECT_EQ(s, 0.0f);
}

TEST(AudioMixer, StereoClipsKeepTheirSidesAndMonoOutputFoldsThem) {
    std::vector<float> lr = {0.2f, -0.4f, 0.2f, -0.4f, 0.2f, -0.4f, 0.2f, -0.4f};
    auto clip = std::make_shared<AudioClip>("lr", lr, 2, 1000);
    AudioMixer stereo(1000, 2), mono(1000, 1);
    auto s = stereo.CreateVoice();
    auto m = mono.CreateVoice();
    Start(*s, clip);
    Start(*m, clip);
    auto so = stereo.Render(2);
    auto mo = mono.Render(2);
    EXPECT_NEAR(so[0], 0.2f, 1e-6);
    EXPECT_NEAR(so[1], -0.4f, 1e-6);
    // Mono output is the average of the two sides: (0.2 - 0.4) / 2 = -0.1.
    EXPECT_NEAR(mo[0], -0.1f, 1e-6);
}

// The output in use: the null output moves playback with the frame clock.
class NullOutput : public ::testing::Test {
protected:
    void SetUp() override { Engine::Audio::UseNullOutput(48000, 2); }
    // Ends a capture that a failed ASSERT left running, since the audio state outlives the test.
    void TearDown() override { Engine::Audio::StopCapture(); }
};

TEST_F(NullOutput, PlaybackFollowsTheFrameDelta) {
    auto voice = Engine::Audio::Mixer().CreateVoice();
    Start(*voice, Constant(0.1f, 0.5, 48000));  // 30 frames of 1/60 s
    // Each update plays 800 frames, so 29 of them reach 23200 of the clip's 24000.
    for (int i = 0; i < 29; ++i) Engine::Audio::Update(1.0f / 60.0f);
    EXPECT_TRUE(voice->IsPlaying());
    Engine::Audio::Update(1.0f / 60.0f);
    EXPECT_FALSE(voice->IsPlaying());
}

TEST_F(NullOutput, FractionalFramesCarryOver) {
    auto voice = Engine::Audio::Mixer().CreateVoice();
    Start(*voice, Constant(0.1f, 1.0, 48000));
    // 1/144 s is 333.33 frames: 144 frames of that make exactly one second.
    for (int i = 0; i < 143; ++i) Engine::Audio::Update(1.0f / 144.0f);
    EXPECT_TRUE(voice->IsPlaying());
    Engine::Audio::Update(1.0f / 144.0f);
    // The 144th update reaches 48000 frames only up to float rounding; one more makes the end
    // certain.
    Engine::Audio::Update(1.0f / 144.0f);
    EXPECT_FALSE(voice->IsPlaying());
}

TEST_F(NullOutput, CapturedFramesWrittenAsWavAreHeard) {
    TestAudio::TempDir dir("capture");
    ASSERT_TRUE(TestAudio::WriteTone(dir.File("beep.ogg"), TestAudio::Format::Ogg, 1.0, 44100, 1));
    auto clip = AudioClip::LoadFile(dir.File("beep.ogg"));
    ASSERT_NE(clip, nullptr);
    auto voice = Engine::Audio::Mixer().CreateVoice();
    Engine::Audio::StartCapture();
    Engine::Audio::Update(1.0f / 60.0f);  // silence before the play
    Start(*voice, clip);
    for (int i = 0; i < 6; ++i) Engine::Audio::Update(1.0f / 60.0f);
    auto captured = Engine::Audio::StopCapture();
    // One silent update and six with sound, each 800 frames of 2 channels: 11200 samples.
    ASSERT_EQ(captured.size(), size_t(7 * 800 * 2));
    EXPECT_EQ(Engine::Rms(captured.data(), 800 * 2), 0.0);
    ASSERT_TRUE(Engine::WriteWavFile(dir.File("heard.wav"), captured, 2, 48000));

    auto heard = AudioClip::LoadFile(dir.File("heard.wav"));
    ASSERT_NE(heard, nullptr);
    // samples() counts frames per channel, so this is 5600 and not 11200.
    EXPECT_EQ(heard->samples(), 7 * 800);
    double rms = Engine::Rms(heard->data().data() + 800 * 2, 6 * 800 * 2);
    // A sine of amplitude 0.5 has an RMS of 0.5 / sqrt(2), about 0.354. The margin leaves room for
    // the lossy Ogg encoding.
    EXPECT_NEAR(rms, 0.5 / std::sqrt(2.0), 0.03);
}

TEST_F(NullOutput, ChangingTheOutputRateKeepsVoices) {
    auto voice = Engine::Audio::Mixer().CreateVoice();
    Start(*voice, Constant(0.1f, 0.5, 48000));
    // Switching output in the middle of playback must carry the voice over. Each update is now 400
    // frames, and 30 of them still make the clip's half second.
    Engine::Audio::UseNullOutput(24000, 1);
    EXPECT_EQ(Engine::Audio::Mixer().sampleRate(), 24000);
    EXPECT_EQ(Engine::Audio::Mixer().VoiceCount(), 1u);
    for (int i = 0; i < 30; ++i) Engine::Audio::Update(1.0f / 60.0f);
    EXPECT_FALSE(voice->IsPlaying());
}

TEST(SdlOutput, DummyDeviceReceivesTheMix) {
    // Must be set before SDL opens its audio, because SDL picks the driver from this variable at
    // that point.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    bool opened = Engine::Audio::UseSdlOutput(48000, 2);
    if (!opened) GTEST_SKIP() << "no SDL dummy audio driver";
    EXPECT_EQ(Engine::Audio::OutputName(), "sdl");
    auto voice = Engine::Audio::Mixer().CreateVoice();
    // Uses the mixer's actual rate instead of assuming that the device opened at the requested
    // 48000.
    Start(*voice, Constant(0.25f, 1.0, Engine::Audio::Mixer().sampleRate()));
    Engine::Audio::StartCapture();
    Engine::Audio::Update(1.0f / 60.0f);
    auto captured = Engine::Audio::StopCapture();
    // Puts the null output back, so later tests do not run on the SDL device.
    Engine::Audio::Shutdown();
    EXPECT_EQ(Engine::Audio::OutputName(), "null");
    ASSERT_FALSE(captured.empty());
    // The RMS of a constant signal is the constant itself.
    EXPECT_NEAR(Engine::Rms(captured), 0.25, 1e-6);
}

}  // namespace

namespace {

// Sources that pile up: loud tones and a constant on several voices sum to
// about 2.5. No sample passes the limit, and the limiter lets go again once
// the pile is over: a lone quiet source then plays at its own level.
TEST(AudioMixer, APileOfSourcesNeverPassesFullScaleAndTheLimiterRecovers) {
    const int rate = 48000;
    AudioMixer mixer(rate, 2);
    // Holds the pointers, without which the voices would drop out of the mix.
    std::vector<std::shared_ptr<Engine::AudioVoice>> voices;
    for (double hz : {220.0, 330.0, 440.0}) {
        voices.push_back(mixer.CreateVoice());
        Start(*voices.back(), Tone(0.5, rate, hz, 0.7f));
    }
    voices.push_back(mixer.CreateVoice());
    Start(*voices.back(), Constant(0.4f, 0.5, rate));
    auto loud = mixer.Render(rate / 2);
    float peak = 0;
    for (float s : loud) peak = std::max(peak, std::fabs(s));
    EXPECT_LE(peak, AudioMixer::LIMIT);
    EXPECT_GT(peak, 0.9f);  // limited, not turned down to a whisper
    auto quiet = mixer.CreateVoice();
    // Two seconds long, so it is still playing after the one second rendered for the recovery.
    Start(*quiet, Constant(0.25f, 2.0, rate));
    mixer.Render(rate);  // the pile ended; the gain comes back
    auto after = mixer.Render(10);
    for (float s : after) EXPECT_NEAR(s, 0.25f, 1e-3);
}

}  // namespace
