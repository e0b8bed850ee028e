/*
 * Tests the audio component on a game object, from its setters and play calls down to the captured
 * mix. Application steps move the null output by 1/60 s, or 800 frames, so clip lengths become
 * step counts. The fixture loads two clips from temporary files, one lossless and one MP3, and
 * gives each test a fresh source. The object belongs to the application, so the raw source pointer
 * is good until the reset in TearDown.
 */
#include <gtest/gtest.h>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Core.h"
#include "support/AudioFixtures.h"

using Engine::Application;
using Engine::AudioClip;
using Engine::AudioSource;

namespace {

class AudioSourceTest : public ::testing::Test {
protected:
    void SetUp() override {
        Application::ResetForTests();
        Engine::Audio::UseNullOutput(48000, 2);
        ASSERT_TRUE(TestAudio::WriteTone(dir.File("half.wav"), TestAudio::Format::Wav, 0.5, 48000, 1));
        ASSERT_TRUE(TestAudio::WriteTone(dir.File("quarter.mp3"), TestAudio::Format::Mp3, 0.25, 44100, 1, 660.0));
        half = AudioClip::LoadFile(dir.File("half.wav"));
        quarter = AudioClip::LoadFile(dir.File("quarter.mp3"));
        // A fatal failure in SetUp makes the framework skip the test body, so tests can use both
        // clips unchecked.
        ASSERT_TRUE(half && quarter);
        source = Engine::GameObject::Create("speaker")->AddComponent<AudioSource>();
    }
    void TearDown() override {
        Engine::Audio::StopCapture();
        Application::ResetForTests();
    }
    TestAudio::TempDir dir{"source"};
    std::shared_ptr<AudioClip> half, quarter;
    AudioSource* source = nullptr;
};

TEST_F(AudioSourceTest, SilentOnCreationAndIsPlayingFollowsTheFrameClock) {
    EXPECT_FALSE(source->isPlaying());
    source->SetClip(half);
    source->Play();
    Application::Step(29);  // 0.5 s is 30 frames of 1/60 s
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(source->time(), 29.0f / 60.0f, 1e-4);
    Application::Step(1);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, OneShotsCountInIsPlayingAndStopCutsThem) {
    source->PlayOneShot(half);
    source->PlayOneShot(quarter);
    EXPECT_TRUE(source->isPlaying());
    // Play was not called: one-shots count in isPlaying but not as the source's own clip.
    EXPECT_FALSE(source->isPlayingClip());
    // 16 frames are 0.267 s, past the 0.25 s clip and well before the end of the 0.5 s one.
    Application::Step(16);  // the quarter-second one is over
    EXPECT_EQ(source->OneShotCount(), 1);
    EXPECT_TRUE(source->isPlaying());
    source->Stop();
    EXPECT_FALSE(source->isPlaying());
    Engine::Audio::StartCapture();
    Application::Step(2);
    EXPECT_EQ(Engine::Rms(Engine::Audio::StopCapture()), 0.0);
}

TEST_F(AudioSourceTest, TwoOneShotsAreHeardTogether) {
    Engine::Audio::StartCapture();
    source->PlayOneShot(half);
    Application::Step(3);
    double one = Engine::Rms(Engine::Audio::StopCapture());
    // The first shot still has 0.45 s to run and would otherwise be mixed into the second capture.
    source->Stop();

    Engine::Audio::StartCapture();
    source->PlayOneShot(half);
    source->PlayOneShot(half);
    Application::Step(3);
    double two = Engine::Rms(Engine::Audio::StopCapture());
    EXPECT_NEAR(one, 0.5 / std::sqrt(2.0), 0.02);
    // Both copies start on the same frame and stay in phase, so amplitudes add and RMS doubles
    // from about 0.354 to 0.707.
    EXPECT_NEAR(two, 2.0 * one, 1e-3);
}

TEST_F(AudioSourceTest, LoopKeepsPlayingAndPitchShortensTheClip) {
    source->SetClip(quarter);
    source->SetLoop(true);
    source->Play();
    // One second is four passes of the clip. Without looping it would have ended after the first.
    Application::Step(60);
    EXPECT_TRUE(source->isPlaying());
    // Looping must be off again for the clip to end at all.
    source->SetLoop(false);
    source->SetPitch(2.0f);
    source->Play();
    Application::Step(8);  // 0.25 s at double speed: 7.5 frames
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, MutedSourceIsSilentButKeepsTime) {
    source->SetClip(half);
    source->SetMute(true);
    source->Play();
    Engine::Audio::StartCapture();
    Application::Step(10);
    EXPECT_EQ(Engine::Rms(Engine::Audio::StopCapture()), 0.0);
    EXPECT_TRUE(source->isPlaying());
    // 10 + 20 steps make up the 0.5 s, so silence does not delay the end.
    Application::Step(20);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceTest, DeactivatingStopsAndDestroyingDropsTheVoice) {
    // The mixer is shared by the process, so the test compares with a starting count instead of a
    // fixed number.
    const size_t before = Engine::Audio::Mixer().VoiceCount();
    source->SetClip(half);
    source->Play();
    source->gameObject()->SetActive(false);
    EXPECT_FALSE(source->isPlaying());
    Engine::Destroy(source->gameObject());
    // The count is read one frame later, so the test does not depend on Destroy acting at once.
    Application::Step(1);
    EXPECT_EQ(Engine::Audio::Mixer().VoiceCount(), before - 1);
}

TEST_F(AudioSourceTest, CopiesKeepSettingsWithTheirOwnVoice) {
    source->SetClip(half);
    source->SetVolume(0.4f);
    source->SetLoop(true);
    source->Play();
    Engine::GameObject* copy = Engine::Instantiate(*source->gameObject());
    auto* other = copy->GetComponent<AudioSource>();
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->clip(), half);
    EXPECT_FLOAT_EQ(other->volume(), 0.4f);
    EXPECT_TRUE(other->loop());
    // The original is playing when it is copied. Settings carry over, but playback state does not.
    EXPECT_FALSE(other->isPlaying());
    other->SetVolume(1.0f);
    // A change on the copy must not reach the original, so the two can't share a voice.
    EXPECT_FLOAT_EQ(source->volume(), 0.4f);
}

}  // namespace
