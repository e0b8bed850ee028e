/*
 * Gives each sound test a folder of generated tones, points the resource root at it and registers
 * the sound and music templates. Tests then make the manager themselves and advance the clock by
 * frames, capturing the mixed output where they check loudness. Teardown puts back the root, the
 * cache and the quitting flag, which outlive a single test.
 */
#pragma once
// A temporary asset folder with decoded-for-real sound files, the null audio
// output, and the sound managers made from their templates.
#include <gtest/gtest.h>

#include "core/AppLifecycleListener.h"
#include "core/Loader.h"
#include "core/SettingsManager.h"
#include "core/Utils.h"
#include "engine/audio/Audio.h"
#include "engine/core/Core.h"
#include "engine/core/TestReset.h"
#include "engine/resources/Resources.h"
#include "engine/util/Log.h"
#include "presentation/sound/BackgroundMusic.h"
#include "presentation/sound/SoundManager.h"
#include "presentation/sound/SoundSetup.h"
#include "support/AudioFixtures.h"

namespace SoundTests {

using TestAudio::Format;

class SoundFixture : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::TestReset::All();
        // Two channels at 48000 Hz: the tones of other rates and the mono ones have to be
        // converted on the way out.
        Engine::Audio::UseNullOutput(48000, 2);
        // 0.5 s, 0.25 s and 1 s: 30, 15 and 60 frames of 1/60 s.
        ASSERT_TRUE(TestAudio::WriteTone(dir.File("Sounds/pop.wav"), Format::Wav, 0.5, 48000, 1, 440.0));
        ASSERT_TRUE(TestAudio::WriteTone(dir.File("Sounds/ding.ogg"), Format::Ogg, 0.25, 44100, 1, 880.0));
        ASSERT_TRUE(TestAudio::WriteTone(dir.File("Sounds/voice.mp3"), Format::Mp3, 1.0, 22050, 1, 330.0));
        ASSERT_TRUE(TestAudio::WriteTone(dir.File("Sounds/hum.wav"), Format::Wav, 1.0, 48000, 2, 220.0));
        ASSERT_TRUE(TestAudio::WriteTone(dir.File("Music/Menu.ogg"), Format::Ogg, 1.0, 44100, 2, 262.0));
        ASSERT_TRUE(TestAudio::WriteTone(dir.File("Music/Game.ogg"), Format::Ogg, 1.0, 44100, 2, 392.0));
        // Kept for TearDown, since the root is shared by the whole process.
        _oldRoot = Engine::Resources::Root();
        Engine::Resources::SetRoot(dir.path());
        Engine::Resources::ClearCache();
        LumoCore::RegisterSoundAndMusic();
        LumoCore::AppLifecycleListener::IsApplicationQuitting = false;
    }

    void TearDown() override {
        // Ends a capture that a failed test may have left running.
        Engine::Audio::StopCapture();
        Engine::TestReset::All();
        Engine::SceneList::Clear();
        LumoCore::AppLifecycleListener::IsApplicationQuitting = false;
        Engine::Resources::SetRoot(_oldRoot);
        Engine::Resources::ClearCache();
    }

    LumoCore::SoundManager* MakeSoundManager() {
        Engine::GameObject* obj = Engine::Instantiate(LumoCore::SoundManager::TEMPLATE_PATH);
        // ASSERT cannot be used in a function that returns a value, so a failure is recorded here
        // and the caller gets null and must check it.
        EXPECT_NE(obj, nullptr);
        auto* manager = obj ? obj->GetComponent<LumoCore::SoundManager>() : nullptr;
        if (!manager) return nullptr;
        // The manager keeps using this generator through the pointer. A test that wants to predict
        // its draws makes another one with the same seed.
        manager->SetRandom(&random);
        LumoCore::AudioClipPaths paths;
        // The paths carry no file extension: Sounds/pop stands for pop.wav, Sounds/ding for
        // ding.ogg.
        for (const char* name : {"pop", "ding", "voice", "hum"}) paths.paths.push_back({name, std::string("Sounds/") + name});
        manager->AddAudioClipPaths(paths);
        return manager;
    }

    // Frames produced by the output while `frames` frames run.
    std::vector<float> Capture(int frames) {
        Engine::Audio::StartCapture();
        Engine::Application::Step(frames);
        return Engine::Audio::StopCapture();
    }

    TestAudio::TempDir dir{"sound"};
    Engine::Random random{1234};

private:
    std::string _oldRoot;
};

// RMS of a 0.5 amplitude sine.
inline const double TONE_RMS = 0.5 / std::sqrt(2.0);

}  // namespace SoundTests
