/*
 * Writes short tones to temporary files, loads them as audio clips and checks name, rate,
 * channels, length and loudness. Loudness is compared as RMS because lossy codecs do not return
 * the same samples. Input that can't be decoded must give null and one logged error, whether it
 * comes from memory or disk. Loading through the resource system changes a process-wide root and
 * cache, which that test puts back itself.
 */
#include <gtest/gtest.h>

#include "engine/audio/AudioClip.h"
#include "engine/resources/Resources.h"
#include "engine/util/Log.h"
#include "support/AudioFixtures.h"

using Engine::AudioClip;
using TestAudio::Format;

namespace {

struct DecodeCase {
    Format format;
    int rate;
    int channels;
    double seconds;
    // Counts frames, not single samples. It is zero for the lossless formats, whose length must
    // match exactly.
    int64_t frameTolerance;  // lossy codecs may pad a frame or so
};

class AudioClipDecode : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(AudioClipDecode, FileGivesLengthRateChannelsAndTheTone) {
    const DecodeCase c = GetParam();
    TestAudio::TempDir dir("decode");
    std::string path = dir.File(std::string("tone") + TestAudio::Extension(c.format));
    ASSERT_TRUE(TestAudio::WriteTone(path, c.format, c.seconds, c.rate, c.channels));

    auto clip = AudioClip::LoadFile(path);
    // Stops the test here on failure, since the lines below dereference the clip.
    ASSERT_NE(clip, nullptr);
    // The clip takes its name from the file name without directory or extension.
    EXPECT_EQ(clip->name(), "tone");
    EXPECT_EQ(clip->frequency(), c.rate);
    EXPECT_EQ(clip->channels(), c.channels);
    // samples() counts frames per channel: 0.25 s of stereo at 44100 Hz is 11025, not 22050.
    const int64_t expected = int64_t(std::llround(c.seconds * c.rate));
    EXPECT_NEAR(double(clip->samples()), double(expected), double(c.frameTolerance));
    // The frame tolerance is turned into seconds, so 1152 frames at 44100 Hz allow about 0.026 s.
    // The small extra term absorbs rounding when the tolerance is zero.
    EXPECT_NEAR(clip->length(), c.seconds, double(c.frameTolerance) / c.rate + 1e-6);
    // A 0.5 amplitude sine has RMS 0.354; lossy codecs stay close.
    EXPECT_NEAR(Engine::Rms(clip->data()), 0.5 / std::sqrt(2.0), 0.03);
}

INSTANTIATE_TEST_SUITE_P(Formats, AudioClipDecode,
                         ::testing::Values(DecodeCase{Format::Wav, 22050, 1, 0.5, 0}, DecodeCase{Format::Wav, 44100, 2, 0.25, 0},
                                           DecodeCase{Format::Flac, 48000, 2, 0.3, 0},
                                           DecodeCase{Format::Ogg, 44100, 1, 0.5, 64},
                                           DecodeCase{Format::Mp3, 22050, 1, 0.5, 1152},
                                           DecodeCase{Format::Mp3, 44100, 2, 1.0, 1152}));

// Goes through a file to get real encoded bytes, then decodes them with no path involved, so the
// name has to come from the caller.
TEST(AudioClipMemory, DownloadedMp3BytesDecode) {
    TestAudio::TempDir dir("mem");
    std::string path = dir.File("voice.mp3");
    ASSERT_TRUE(TestAudio::WriteTone(path, Format::Mp3, 0.75, 44100, 1));
    std::string bytes = TestAudio::ReadBytes(path);
    ASSERT_FALSE(bytes.empty());

    auto clip = AudioClip::LoadFromMemory(bytes, "downloaded");
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->name(), "downloaded");
    EXPECT_NEAR(clip->length(), 0.75, 1152.0 / 44100);
    EXPECT_GT(Engine::Rms(clip->data()), 0.3);
}

TEST(AudioClipMemory, GarbageAndEmptyBytesAreRefusedWithAnError) {
    Engine::ScopedLogCapture log;
    EXPECT_EQ(AudioClip::LoadFromMemory("", "empty"), nullptr);
    EXPECT_EQ(AudioClip::LoadFromMemory(std::string(3000, 'x'), "junk"), nullptr);
    // One error for each refused buffer. The quoted name in the message tells which one failed.
    EXPECT_EQ(log->Count(Engine::LogLevel::Error), 2u);
    EXPECT_TRUE(log->ContainsSubstring("\"junk\""));
}

TEST(AudioClipFile, MissingOrTruncatedFileIsNullWithAnError) {
    Engine::ScopedLogCapture log;
    TestAudio::TempDir dir("bad");
    EXPECT_EQ(AudioClip::LoadFile(dir.File("none.wav")), nullptr);
    std::string path = dir.File("cut.wav");
    ASSERT_TRUE(TestAudio::WriteTone(path, Format::Wav, 0.2, 8000, 1));
    // Twenty bytes hold the 12-byte RIFF header and one 8-byte chunk header, so the file looks
    // like a WAV at first but has no format fields or samples.
    std::string bytes = TestAudio::ReadBytes(path).substr(0, 20);  // header cut short
    FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    EXPECT_EQ(AudioClip::LoadFile(path), nullptr);
    EXPECT_EQ(log->Count(Engine::LogLevel::Error), 2u);
}

TEST(AudioClipResources, ClipsLoadByPathWithoutExtension) {
    TestAudio::TempDir dir("res");
    ASSERT_TRUE(TestAudio::WriteTone(dir.File("Sounds/click.wav"), Format::Wav, 0.1, 16000, 1));
    ASSERT_TRUE(TestAudio::WriteTone(dir.File("Sounds/theme.ogg"), Format::Ogg, 0.4, 44100, 2));
    ASSERT_TRUE(TestAudio::WriteTone(dir.File("Sounds/voice.mp3"), Format::Mp3, 0.3, 22050, 1));
    // The root is shared by the whole process, so the old value is kept to be restored.
    const std::string oldRoot = Engine::Resources::Root();
    Engine::Resources::SetRoot(dir.path());
    // Without this, a result cached under the old root could answer for the same path.
    Engine::Resources::ClearCache();
    AudioClip::RegisterResourceLoader();
    AudioClip::RegisterResourceLoader();  // twice is harmless

    auto click = Engine::Resources::Load<AudioClip>("Sounds/click");
    auto theme = Engine::Resources::Load<AudioClip>("Sounds/theme");
    auto voice = Engine::Resources::Load<AudioClip>("Sounds/voice");
    auto none = Engine::Resources::Load<AudioClip>("Sounds/none");
    // Restored before the assertions, because a failing ASSERT returns at once and would leave
    // later tests with a root in a deleted directory. The clips are used after the cache is
    // cleared, so their handles must keep them alive.
    Engine::Resources::SetRoot(oldRoot);
    Engine::Resources::ClearCache();

    ASSERT_NE(click, nullptr);
    ASSERT_NE(theme, nullptr);
    ASSERT_NE(voice, nullptr);
    EXPECT_EQ(none, nullptr);
    EXPECT_NEAR(click->length(), 0.1, 1e-6);
    EXPECT_EQ(theme->channels(), 2);
    EXPECT_NEAR(voice->length(), 0.3, 1152.0 / 22050);
}

TEST(AudioClipWav, WrittenWavReadsBack) {
    TestAudio::TempDir dir("wav");
    auto tone = TestAudio::Sine(0.2, 48000, 2, 1000.0, 0.25f);
    ASSERT_TRUE(Engine::WriteWavFile(dir.File("out.wav"), tone, 2, 48000));
    auto clip = AudioClip::LoadFile(dir.File("out.wav"));
    ASSERT_NE(clip, nullptr);
    // 0.2 s at 48000 Hz is 9600 frames, though the interleaved stereo buffer holds twice as many
    // floats.
    EXPECT_EQ(clip->samples(), 9600);
    // Comparing the level within 1e-3 leaves room for rounding of samples on their way to disk.
    EXPECT_NEAR(Engine::Rms(clip->data()), Engine::Rms(tone), 1e-3);
}

}  // namespace
