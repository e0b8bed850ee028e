/*
 * Tests the sound manager through what can be observed: the state of each channel's source, the
 * steps an event reports and the loudness of the mixed output. Channels are plain numbers, each
 * with its own source, on which a sound runs either as the source's clip or as a one-shot laid
 * over it. An event holds voices that sound together, and each voice holds steps of which one is
 * taken per call. Time moves only by stepping frames of 1/60 s, so clip lengths become frame
 * counts, such as 30 for the half second of pop.
 */
#include <set>

#include "SoundFixture.h"
#include "core/SettingsReceivers.h"

namespace SoundTests {
namespace {

using LumoCore::AudioConfig;
using LumoCore::SoundManager;

class SoundManagerTest : public SoundFixture {
protected:
    void SetUp() override {
        SoundFixture::SetUp();
        sound = MakeSoundManager();
        ASSERT_NE(sound, nullptr);
        // The manager registers itself as the shared instance while it is created, before any test
        // body runs.
        ASSERT_EQ(SoundManager::instance, sound);
    }

    // Adds an event with one voice per list of clip names.
    void AddEvent(const std::string& name, const std::vector<std::vector<std::string>>& voices, float stepVolume = 1.0f) {
        LumoCore::AudioSimultaneousConfigCollection event;
        for (const auto& clips : voices) {
            LumoCore::AudioStepConfigCollection voice;
            for (const auto& clip : clips) {
                AudioConfig step;
                step.audioClipId = clip;
                step.volume = stepVolume;
                voice.stepConfigs.push_back(step);
            }
            event.simultaneousConfigs.push_back(voice);
        }
        // Voices sound at the same time; the clips inside one voice are alternatives, taken one
        // per call.
        sound->AddAudioEvents({{name, event}});
    }

    std::vector<std::string> PlayedIds(const std::string& event, int times, bool randomSteps) {
        std::vector<std::string> ids;
        for (int i = 0; i < times; ++i) {
            // Zero for volume and pitch means that the values of the step are used.
            auto steps = sound->PlayEvent(event, 0, 0, 0, randomSteps);
            // Calls that do not give exactly one step are left out, so callers check the number of
            // ids before they compare them.
            if (steps.size() == 1) ids.push_back(steps[0].audioClipId);
            // Clears the channel, so that the sounds of many calls do not pile up on it.
            sound->Stop(0);
        }
        return ids;
    }

    SoundManager* sound = nullptr;
};

TEST_F(SoundManagerTest, ClipLengthsOfDecodedFilesAndUnknownNames) {
    Engine::ScopedLogCapture log;
    EXPECT_NEAR(sound->GetSoundLength("pop"), 0.5f, 1e-6);
    // Compressed files may decode to a slightly different length: 64 samples, about 1.5 ms, are
    // allowed here and 1152 samples, about 52 ms, for the MP3 below.
    EXPECT_NEAR(sound->GetSoundLength("ding"), 0.25f, 64.0 / 44100);
    EXPECT_NEAR(sound->GetSoundLength("voice"), 1.0f, 1152.0 / 22050);
    EXPECT_EQ(sound->GetSoundLength("nope"), 0.0f);
    EXPECT_TRUE(log->Contains("No AudioClip path found for clipName[nope]"));
    EXPECT_EQ(sound->GetAudioClip("nope", false), nullptr);
    // The second lookup passed false and added no error of its own.
    EXPECT_EQ(log->Count(Engine::LogLevel::Error), 1u);
}

// Two equal tones started in the same frame are in phase, so their amplitudes add up and the RMS
// doubles from about 0.354 to 0.707. If the second play replaced the first, it would stay the
// same.
TEST_F(SoundManagerTest, TwoOneShotsInOneFrameAreBothHeard) {
    sound->Play("pop");
    // Three frames are 50 ms, or 22 whole periods of the 440 Hz tone, enough for a steady RMS.
    double one = Engine::Rms(Capture(3));
    sound->Stop();
    sound->Play("pop");
    sound->Play("pop");
    double two = Engine::Rms(Capture(3));
    EXPECT_NEAR(one, TONE_RMS, 0.01);
    EXPECT_NEAR(two, 2 * one, 1e-3);
}

// The volume is applied twice, on the source and as the scale of the one-shot: 0.5 becomes 0.5 *
// 0.5 = 0.25 of the full tone.
TEST_F(SoundManagerTest, OneShotVolumeCountsAsSourceVolumeAndScale) {
    sound->Play("pop", 0.5f);
    EXPECT_NEAR(Engine::Rms(Capture(3)), TONE_RMS * 0.25, 0.005);
}

TEST_F(SoundManagerTest, IsPlayingFollowsTheClockAndStopSilencesOneShots) {
    sound->Play("pop");
    // One frame short of the 30 that pop lasts, so the next single step has to end it.
    Engine::Application::Step(29);
    EXPECT_TRUE(sound->IsPlaying());
    Engine::Application::Step(1);
    EXPECT_FALSE(sound->IsPlaying());

    sound->Play("voice");
    sound->Play("pop");
    Engine::Application::Step(1);
    EXPECT_TRUE(sound->IsPlaying());
    sound->Stop();
    EXPECT_FALSE(sound->IsPlaying());
    EXPECT_EQ(Engine::Rms(Capture(2)), 0.0);
}

TEST_F(SoundManagerTest, UnusedChannelsAnswerQuietlyAndStopDoesNothing) {
    Engine::ScopedLogCapture log;
    sound->Stop(1);
    EXPECT_FALSE(sound->IsPlaying(5));
    // Asking about channels 1 and 5 or stopping them must not create sources for them.
    EXPECT_EQ(sound->AudioSources().size(), 1u);
    EXPECT_TRUE(log->Texts().empty());
}

TEST_F(SoundManagerTest, LoopingPlayReplacesTheChannelsLoop) {
    sound->Play("hum", 1, 1, 0, true);
    // At 90 frames the one-second hum is past its end, so it can only be playing because it loops.
    Engine::Application::Step(90);
    auto* source = sound->SourceOf(0);
    EXPECT_TRUE(source->isPlayingClip());
    EXPECT_EQ(source->clip()->name(), "hum");
    sound->Play("ding", 1, 1, 0, true);
    EXPECT_EQ(source->clip()->name(), "ding");
    Engine::Application::Step(90);
    EXPECT_TRUE(source->isPlayingClip());
    // The new loop took over the source's clip; it was not laid over the old one as a one-shot.
    EXPECT_EQ(source->OneShotCount(), 0);
}

// Volume and pitch of a one-shot must not be written to the source while a loop runs there, or the
// music or hum under it would jump to 0.8 and 1.5.
TEST_F(SoundManagerTest, OneShotOverARunningLoopLeavesTheLoopAlone) {
    sound->Play("hum", 0.3f, 1.0f, 0, true);
    sound->Play("pop", 0.8f, 1.5f);
    auto* source = sound->SourceOf(0);
    EXPECT_TRUE(source->loop());
    EXPECT_FLOAT_EQ(source->volume(), 0.3f);
    EXPECT_FLOAT_EQ(source->pitch(), 1.0f);
    // The one-shot runs at its own pitch: 0.5 s at 1.5 is 20 frames.
    Engine::Application::Step(19);
    EXPECT_EQ(source->OneShotCount(), 1);
    Engine::Application::Step(1);
    EXPECT_EQ(source->OneShotCount(), 0);
    Engine::Application::Step(120);
    EXPECT_TRUE(source->isPlayingClip());
}

TEST_F(SoundManagerTest, ForcedNormalPlayTakesOverTheChannelClip) {
    // The last argument puts the sound on the source as its clip, where it would otherwise run as
    // a one-shot. Stopping then clears the clip as well.
    sound->Play("voice", 0.6f, 1.0f, 3, false, false, true);
    auto* source = sound->SourceOf(3);
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->clip()->name(), "voice");
    EXPECT_TRUE(source->isPlayingClip());
    EXPECT_FALSE(source->loop());
    sound->Stop(3);
    EXPECT_EQ(source->clip(), nullptr);
}

TEST_F(SoundManagerTest, KeptReferenceLastsTheClipLength) {
    sound->Play("pop", 1, 1, 0, false, true);
    EXPECT_EQ(sound->KeptReferenceCount(), 1u);
    // Pop lasts 30 frames: after 20 the reference must still be held, after 32 it must be gone.
    Engine::Application::Step(20);
    EXPECT_EQ(sound->KeptReferenceCount(), 1u);
    Engine::Application::Step(12);
    EXPECT_EQ(sound->KeptReferenceCount(), 0u);
}

TEST_F(SoundManagerTest, PlayDelayedStartsAfterTheDelay) {
    sound->PlayDelayed("pop", 0.5f, 1, 1, 2);
    // The delay of 0.5 s is 30 frames, so nothing sounds after 25 and the clip has begun after 32.
    Engine::Application::Step(25);
    EXPECT_FALSE(sound->IsPlaying(2));
    Engine::Application::Step(7);
    EXPECT_TRUE(sound->IsPlaying(2));
}

// While the app quits the manager answers false without looking and ignores Stop. With the flag
// taken back the same sound proves to be still running.
TEST_F(SoundManagerTest, QuittingAppReportsNothingPlayingAndKeepsSound) {
    sound->Play("voice");
    LumoCore::AppLifecycleListener::IsApplicationQuitting = true;
    EXPECT_FALSE(sound->IsPlaying());
    sound->Stop();
    LumoCore::AppLifecycleListener::IsApplicationQuitting = false;
    EXPECT_TRUE(sound->IsPlaying());
}

// Random steps avoid the one played last. With two steps that leaves a single choice, so the order
// is a strict alternation from whichever came first.
TEST_F(SoundManagerTest, TwoStepVoiceAlternatesEvenWithRandomSteps) {
    AddEvent("two", {{"pop", "ding"}});
    auto ids = PlayedIds("two", 8, true);
    ASSERT_EQ(ids.size(), 8u);
    for (size_t i = 2; i < ids.size(); ++i) EXPECT_EQ(ids[i], ids[i - 2]);
    EXPECT_NE(ids[0], ids[1]);
}

// The seed is fixed, so these 60 draws are the same in each run.
TEST_F(SoundManagerTest, ThreeRandomStepsNeverRepeatDirectly) {
    AddEvent("three", {{"pop", "ding", "voice"}});
    auto ids = PlayedIds("three", 60, true);
    ASSERT_EQ(ids.size(), 60u);
    std::set<std::string> seen(ids.begin(), ids.end());
    EXPECT_EQ(seen.size(), 3u);
    for (size_t i = 1; i < ids.size(); ++i) EXPECT_NE(ids[i], ids[i - 1]) << "at " << i;
}

TEST_F(SoundManagerTest, StepsFollowInOrderFromARandomFirstStep) {
    AddEvent("seq", {{"pop", "ding", "voice", "hum"}, {"hum", "voice", "ding", "pop"}});
    const std::vector<std::string> order0 = {"pop", "ding", "voice", "hum"};
    const std::vector<std::string> order1 = {"hum", "voice", "ding", "pop"};
    // The first use of each voice draws its start from the manager's generator, voice by voice.
    Engine::Random same(1234);
    int first0 = same.Range(0, 4);
    int first1 = same.Range(0, 4);
    for (int round = 0; round < 6; ++round) {
        auto steps = sound->PlayEvent("seq");
        ASSERT_EQ(steps.size(), 2u);
        // Only the first step is random; each further call moves on by one and wraps around. From
        // a start at 2 the first voice gives voice, hum, pop, ding and then voice again.
        EXPECT_EQ(steps[0].audioClipId, order0[size_t((first0 + round) % 4)]);
        EXPECT_EQ(steps[1].audioClipId, order1[size_t((first1 + round) % 4)]);
    }
}

TEST_F(SoundManagerTest, EventVolumesComeFromStepsUnlessOverridden) {
    AddEvent("soft", {{"voice"}}, 0.4f);
    sound->PlayEvent("soft");
    EXPECT_FLOAT_EQ(sound->SourceOf(0)->volume(), 0.4f);
    // Values other than zero replace those of the step, here 0.9 for 0.4.
    sound->PlayEvent("soft", 0, 0.9f, 1.2f);
    EXPECT_FLOAT_EQ(sound->SourceOf(0)->volume(), 0.9f);
    EXPECT_FLOAT_EQ(sound->SourceOf(0)->pitch(), 1.2f);
    EXPECT_TRUE(sound->IsPlaying());
}

TEST_F(SoundManagerTest, UnknownEventsAndEmptyVoicesAreLoggedAndSilent) {
    Engine::ScopedLogCapture log;
    AddEvent("hollow", {{}, {"pop"}});
    EXPECT_TRUE(sound->PlayEvent("missing").empty());
    EXPECT_TRUE(log->Contains("The eventName [missing] was not found!"));
    auto steps = sound->PlayEvent("hollow", 4);
    // The empty voice is logged and left out of the result, so an index into the result need not
    // match the index of the voice in the event.
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_EQ(steps[0].audioClipId, "pop");
    EXPECT_TRUE(log->Contains("configs list is empty for eventName [hollow]"));
    EXPECT_TRUE(sound->IsPlaying(4));
}

TEST_F(SoundManagerTest, MuteWithExclusionKeepsTheLibraryChannelAudible) {
    sound->Play("voice", 1, 1, 0);
    sound->Play("voice", 1, 1, 1);
    sound->Play("voice", 1, 1, SoundManager::LIBRARY_CHANNEL);
    // The list names the channels that the mute leaves out.
    LumoCore::Utils::SetGameSoundMute(true, {SoundManager::LIBRARY_CHANNEL});
    EXPECT_TRUE(sound->SourceOf(0)->mute());
    EXPECT_TRUE(sound->SourceOf(1)->mute());
    EXPECT_FALSE(sound->SourceOf(SoundManager::LIBRARY_CHANNEL)->mute());
    // Only the library channel sounds: one tone.
    EXPECT_NEAR(Engine::Rms(Capture(3)), TONE_RMS, 0.03);

    // Channels made while muted follow the mute, the excluded one stays audible.
    sound->Play("pop", 1, 1, 7);
    EXPECT_TRUE(sound->SourceOf(7)->mute());
    sound->Stop(1);
    sound->Stop(SoundManager::LIBRARY_CHANNEL);
    // Removes the stopped sources, so the plays below have to create new ones. Mute and exclusion
    // must therefore be remembered per channel by the manager, not just on the sources.
    sound->RemoveNotPlayingAudioSources();
    sound->Play("pop", 1, 1, 1);
    sound->Play("pop", 1, 1, SoundManager::LIBRARY_CHANNEL);
    EXPECT_TRUE(sound->SourceOf(1)->mute());
    EXPECT_FALSE(sound->SourceOf(SoundManager::LIBRARY_CHANNEL)->mute());

    // Lifts the mute everywhere, also for channels that are created afterwards.
    LumoCore::Utils::SetGameSoundMute(false);
    for (auto& [channel, ref] : sound->AudioSources()) EXPECT_FALSE(ref->mute()) << channel;
    sound->Play("pop", 1, 1, 9);
    EXPECT_FALSE(sound->SourceOf(9)->mute());
}

TEST_F(SoundManagerTest, RemoveNotPlayingKeepsChannelZeroAndBusyChannels) {
    sound->Play("pop", 1, 1, 1);
    sound->Play("voice", 1, 1, 2);
    sound->Play("pop", 1, 1, 3);
    Engine::Application::Step(40);  // pop is over, voice is not
    sound->RemoveNotPlayingAudioSources();
    std::vector<int> channels;
    for (auto& [channel, ref] : sound->AudioSources()) channels.push_back(channel);
    // Channel 0 has played nothing and is kept all the same; 1 and 3 ended after 30 of the 40
    // frames, and the voice on 2 runs for about 60.
    EXPECT_EQ(channels, (std::vector<int>{0, 2}));
    // The components of the removed channels go away with the next frame, after the manager's own
    // list has already dropped them.
    Engine::Application::Step(1);
    EXPECT_EQ(sound->gameObject()->GetComponents<Engine::AudioSource>().size(), 2u);
}

TEST_F(SoundManagerTest, SecondCopyRemovesItselfAndStepOrderSurvivesScenes) {
    AddEvent("seq", {{"pop", "ding", "voice"}});
    std::string first = sound->PlayEvent("seq")[0].audioClipId;
    Engine::Ref<Engine::GameObject> second(Engine::Instantiate(SoundManager::TEMPLATE_PATH));
    // The surplus copy still exists right after it is made; it is gone only once frames have run.
    ASSERT_FALSE(second.IsNull());
    Engine::SceneList::Register(1, "Next", [](Engine::Scene&) {});
    Engine::SceneManager::LoadScene("Next");
    Engine::Application::Step(2);
    EXPECT_EQ(SoundManager::instance, sound);
    EXPECT_TRUE(second.IsNull());
    std::string next = sound->PlayEvent("seq")[0].audioClipId;
    const std::vector<std::string> order = {"pop", "ding", "voice"};
    size_t i = size_t(std::find(order.begin(), order.end(), first) - order.begin());
    // The position in the voice has survived the change of scene: if ding came first, voice has to
    // follow, and after voice it wraps to pop.
    EXPECT_EQ(next, order[(i + 1) % 3]);
}

TEST_F(SoundManagerTest, SettingsTablesReachTheManagers) {
    Engine::ScopedLogCapture log;
    LumoCore::GameExtraSettings extra;
    extra.audiolClipPaths = Engine::Json::ParseText(R"({"paths":[{"name":"tap","path":"Sounds/ding"}]})");
    extra.audioEvents = Engine::Json::ParseText(
        R"({"Tap":{"simultaneousConfigs":[{"stepConfigs":[{"audioClipId":"tap","volume":0.5}]}]}})");
    extra.backgroundMusics = Engine::Json::ParseText(R"({"Home":{"audioClip":"Music/Menu","volume":0.5}})");
    auto* music = Engine::Instantiate(LumoCore::BackgroundMusic::TEMPLATE_PATH);
    ASSERT_NE(music, nullptr);
    auto* settingsObject = Engine::GameObject::Create("Settings");
    auto* settings = settingsObject->AddComponent<LumoCore::SettingsManager>();
    // The tables go in as JSON through the settings manager, and the checks below read them back
    // from both sound managers.
    settings->SetSettings({}, extra);
    Engine::Application::Step(1);

    ASSERT_EQ(sound->SoundEvents().count("Tap"), 1u);
    auto steps = sound->PlayEvent("Tap");
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_FLOAT_EQ(steps[0].volume, 0.5f);
    // The JSON gives no pitch for the step, so the default of 1 applies.
    EXPECT_FLOAT_EQ(steps[0].pitch, 1.0f);
    EXPECT_TRUE(sound->IsPlaying());
    ASSERT_EQ(LumoCore::BackgroundMusic::instance->bgMusics().count("Home"), 1u);
    EXPECT_EQ(LumoCore::BackgroundMusic::instance->bgMusics().at("Home").audioClip, "Music/Menu");
}

// A text stands where a list of voices is expected. The error is logged and no event of the table
// is added.
TEST_F(SoundManagerTest, UnreadableSettingsTableIsLoggedAndSkipped) {
    Engine::ScopedLogCapture log;
    LumoCore::SoundSettingsReceiver::Get().AddAudioEvents(
        Engine::Json::ParseText(R"({"Tap":{"simultaneousConfigs":"oops"}})"));
    EXPECT_TRUE(sound->SoundEvents().empty());
    EXPECT_TRUE(log->ContainsSubstring("audioEvents unreadable"));
}

// Checks what the fixture registered: the names the loader knows and the templates behind them. No
// manager is loaded through the loader here.
TEST_F(SoundManagerTest, LoaderCreatesTheManagersFromTheirTemplates) {
    EXPECT_TRUE(LumoCore::Loader::IsManagerRegistered("SoundManager"));
    EXPECT_TRUE(LumoCore::Loader::IsManagerRegistered("BackgroundMusic"));
    EXPECT_TRUE(Engine::Templates::Exists(SoundManager::TEMPLATE_PATH));
    EXPECT_TRUE(Engine::Templates::Exists(LumoCore::BackgroundMusic::TEMPLATE_PATH));
}

}  // namespace
}  // namespace SoundTests

namespace SoundTests {
namespace {

// The windowed app plays through the SDL device: what the frame loop hands it,
// written to a WAV and read back, carries the played sound.
TEST_F(SoundFixture, PlayedSoundReachesTheDeviceOutput) {
    // Has to be set before the SDL output is opened, since the driver is chosen at that moment.
    // The dummy driver needs no sound hardware.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    if (!Engine::Audio::UseSdlOutput(48000, 2)) GTEST_SKIP() << "no SDL audio driver";
    auto* sound = MakeSoundManager();
    ASSERT_NE(sound, nullptr);
    sound->Play("pop");
    auto frames = Capture(4);
    Engine::Audio::Shutdown();
    // Samples are interleaved for two channels, and 48000 / 60 = 800 per channel make one app
    // frame. One frame's worth of the four is the least that is accepted.
    ASSERT_GE(frames.size(), size_t(2 * 800));
    ASSERT_TRUE(Engine::WriteWavFile(dir.File("device.wav"), frames, 2, Engine::Audio::Mixer().sampleRate()));
    auto heard = Engine::AudioClip::LoadFile(dir.File("device.wav"));
    ASSERT_NE(heard, nullptr);
    // The mono tone goes to both channels at full level, so the RMS over all samples equals that
    // of the tone itself.
    EXPECT_NEAR(Engine::Rms(heard->data()), TONE_RMS, 0.02);
}

}  // namespace
}  // namespace SoundTests
