// Both splash scenes on the shipped content, stepped in frames of 0.01 s:
// their sound and frame schedules, the skipping tap and the scene change.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "core/AppLifecycleListener.h"
#include "core/Loader.h"
#include "core/Utils.h"
#include "engine/audio/Audio.h"
#include "engine/core/Core.h"
#include "engine/core/TestReset.h"
#include "engine/input/Input.h"
#include "engine/input/TestInput.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Graphics.h"
#include "engine/core/Screen.h"
#include "engine/resources/Resources.h"
#include "engine/skeletal/SkeletonAnimation.h"
#include "engine/skeletal/SkeletonData.h"
#include "engine/tween/Tween.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/util/Log.h"
#include "presentation/sound/SoundManager.h"
#include "presentation/sound/SoundSetup.h"
#include "presentation/splash/CompanySplashManager.h"
#include "presentation/splash/LumoMiniSplash.h"
#include "presentation/splash/SplashScenes.h"
#include "support/GameClips.h"

namespace fs = std::filesystem;
using namespace LumoCore;

namespace {

using Timed = std::pair<double, std::string>;

// Runs each test on a fresh engine with the game's sound manager and five registered scenes. SetUp
// hooks the played clips and the scene loads into vectors; a test sets the launch count, calls
// Load, steps the clock and compares those vectors with the expected times and names.
class SplashTest : public ::testing::Test {
protected:
    // The reset comes first because what follows installs input, events, audio, loaders and
    // preferences anew. Preferences live in a folder named after the process id, so test processes
    // running side by side do not share a database.
    void SetUp() override {
        Engine::TestReset::All();
        Engine::SceneList::Clear();
        Engine::Application::headlessDeltaTime = 0.01;
        Engine::Screen::SetPhysicalSize(1280, 720);
        Engine::Input::Install();
        Engine::EventSystem::Install();
        Engine::Audio::UseNullOutput(48000, 2);
        Engine::Resources::SetRoot(LUMO_ASSETS_DIR);
        Engine::Graphics::RegisterImageLoaders();
        Engine::Skeletal::RegisterResourceLoaders();
        AppLifecycleListener::IsApplicationQuitting = false;
        dir = fs::temp_directory_path() / ("lumo_splash_test_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        ASSERT_TRUE(Engine::Prefs::Open((dir / "prefs.sqlite").string()));
        capture = std::make_unique<Engine::ScopedLogCapture>();
        RegisterSoundAndMusic();
        Engine::GameObject* go = Engine::Instantiate(SoundManager::TEMPLATE_PATH);
        ASSERT_NE(go, nullptr);
        Engine::DontDestroyOnLoad(go);
        ASSERT_TRUE(TestGameClips::AddTo(*SoundManager::instance));
        // Each clip goes into both vectors in one call, so sounds.back() and channels.back()
        // describe the same clip. The time is counted from the last Load.
        SoundManager::OnClipPlayed.Add([this](const std::string& clip, int channel) {
            sounds.emplace_back(Since(), clip);
            channels.push_back(channel);
        });
        Engine::SceneList::Register(0, "Start", [](Engine::Scene&) {});
        Engine::SceneList::Register(1, "CompanySplash", BuildCompanySplashScene);
        Engine::SceneList::Register(2, "Home", [](Engine::Scene& s) { s.CreateGameObject("HomeMarker"); });
        Engine::SceneList::Register(3, "LumoMiniSplash", BuildLumoMiniSplashScene);
        Engine::SceneList::Register(4, "Other", [](Engine::Scene&) {});
        // Records the name of each scene loaded, so a second request that got through would show
        // as a second entry.
        Engine::SceneManager::sceneLoaded.Add([this](Engine::Scene scene, Engine::LoadSceneMode) {
            loads.push_back(scene.name());
        });
        // Starts in an empty scene and steps once, since a requested load takes effect while a
        // frame runs.
        Engine::SceneManager::LoadScene("Start");
        Engine::Application::Step(1);
    }
    // Preferences are closed before their folder is removed, and the frame length goes back to
    // 1/60 s for the tests that follow in the same process.
    void TearDown() override {
        capture.reset();
        Engine::TestReset::All();
        Engine::SceneList::Clear();
        Engine::Prefs::Close();
        Engine::Application::headlessDeltaTime = 1.0 / 60.0;
        fs::remove_all(dir);
    }
    // The stored count decides whether taps are taken: the tests use 1 for a first launch and 2 or
    // more for a later one. Set it before Load.
    void Launches(int n) { Engine::Prefs::SetInt(Loader::LAUNCH_COUNTER_KEY, n); }
    // Loads a splash; times count from the end of the frame that loaded it.
    void Load(const std::string& scene) {
        // The step completes the load, and the vectors are cleared after it, so loads holds just
        // what followed the splash and not the splash itself. The channels vector is not cleared,
        // so after a Load its indexes no longer match those of sounds.
        Engine::SceneManager::LoadScene(scene);
        Engine::Application::Step(1);
        start = Engine::Time::time();
        sounds.clear();
        loads.clear();
    }
    // Rounds to whole hundredths, because adding 0.01 again and again drifts. A sum such as
    // 0.0399999 becomes 4 / 100, which equals the literal 0.04, and this lets a test compare times
    // with EXPECT_EQ.
    double Since() const { return std::round((Engine::Time::time() - start) * 100) / 100; }
    // Steps to `seconds` after the load.
    void StepTo(double seconds) {
        while (Since() < seconds - 1e-6) Engine::Application::Step(1);
    }
    static std::string Active() { return Engine::SceneManager::GetActiveScene().name(); }
    // Looks the manager up anew on each call and gives null when no such object exists, as after
    // the change to Home. Don't keep the pointer across a step that may change the scene.
    static CompanySplashManager* Company() {
        Engine::GameObject* go = Engine::GameObject::Find("CompanySplashManager");
        return go ? go->GetComponent<CompanySplashManager>() : nullptr;
    }
    // Taps the centre of the 1280 x 720 screen. Press and release each get a frame of their own,
    // so a tap moves the clock on by 0.02 s.
    static void TapScreen() {
        Engine::TestInput::Press({640, 360});
        Engine::Application::Step(1);
        Engine::TestInput::Release({640, 360});
        Engine::Application::Step(1);
    }

    fs::path dir;
    std::unique_ptr<Engine::ScopedLogCapture> capture;
    // Engine time at the end of the last Load, the zero point for Since.
    double start = 0;
    std::vector<Timed> sounds;
    std::vector<int> channels;
    std::vector<std::string> loads;
};

std::string Frame(const char* prefix, int n) { return CompanySplashManager::FrameName(prefix, n); }

// Samples the cat image after every frame and notes when a new sprite name appears, then compares
// that list and the recorded sounds with a timeline built by hand.
TEST_F(SplashTest, CompanySplashPlaysItsSoundsAndFramesOnSchedule) {
    Launches(1);
    Load("CompanySplash");
    CompanySplashManager* manager = Company();
    ASSERT_NE(manager, nullptr);
    std::vector<Timed> frames;
    std::string last;
    // The limit of 7 s stops the loop if the splash never ends; the expected end is at 6.00 s.
    while (Active() == "CompanySplash" && Since() < 7) {
        Engine::Application::Step(1);
        // The step may have changed the scene, so this is checked again before the manager is
        // looked up and its image read.
        if (Active() != "CompanySplash") break;
        manager = Company();
        const auto& sprite = manager ? manager->catImage->sprite : nullptr;
        std::string name = sprite ? sprite->name : "";
        // cat_peaking0001 is shown twice in a row around the leap; each showing counts.
        if (name != last || (name == Frame("cat_peaking", 1) && frames.size() > 1 && Since() - frames.back().first > 0.045)) {
            // An empty image is not listed but still becomes last, so a sprite that returns after
            // a gap is listed again. The 0.045 above lies just under the frame length of 0.05 s:
            // with times in hundredths, a repeat counts from 0.05 s on and not at 0.04 s.
            if (!name.empty()) frames.emplace_back(Since(), name);
            last = name;
        }
    }

    std::vector<Timed> wantFrames;
    // The timeline in numbers: 39 peaking frames from 0.90 to 2.80, the first one again at 2.85,
    // 17 jump frames from 2.90 to 3.70, the first peaking frame again at 3.75, then 26 peaks
    // frames from 3.80 to 5.05. That makes 84 entries.
    double t = 0.90;
    for (int i = 1; i <= 39; ++i, t += 0.05) wantFrames.emplace_back(t, Frame("cat_peaking", i));
    wantFrames.emplace_back(t, Frame("cat_peaking", 1));
    t += 0.05;
    for (int i = 1; i <= 17; ++i, t += 0.05) wantFrames.emplace_back(t, Frame("cat_jump", i));
    wantFrames.emplace_back(t, Frame("cat_peaking", 1));
    t += 0.05;
    // Comes to 3.80 s and anchors the last three sounds and the end of the scene.
    const double peeks = t;
    for (int i = 1; i <= 26; ++i, t += 0.05) wantFrames.emplace_back(t, Frame("cat_peaks", i));
    // Stops the test on a different count, because the loop below indexes both vectors with the
    // same i.
    ASSERT_EQ(frames.size(), wantFrames.size());
    for (size_t i = 0; i < frames.size(); ++i) {
        EXPECT_EQ(frames[i].second, wantFrames[i].second) << i;
        // Allows a shift of one 0.01 s frame, plus a little for rounding in the summed t.
        EXPECT_NEAR(frames[i].first, wantFrames[i].first, 0.011) << frames[i].second;
    }

    // Clips due at the same moment are compared in list order too, so 02_Meow must start before
    // 02_LogoMusic although both are due at 0.90.
    const std::vector<Timed> wantSounds = {{0.14, "01_Cubes"},      {0.90, "02_Meow"},        {0.90, "02_LogoMusic"},
                                           {1.60, "03_Blink"},      {2.85, "04_Leap"},        {peeks, "05_KittenPeeks"},
                                           {peeks, "06_LogoBells"}, {peeks + 0.20, "LUMO_Voice_8"}};
    ASSERT_EQ(sounds.size(), wantSounds.size());
    for (size_t i = 0; i < sounds.size(); ++i) {
        EXPECT_EQ(sounds[i].second, wantSounds[i].second);
        EXPECT_NEAR(sounds[i].first, wantSounds[i].first, 0.011) << sounds[i].second;
    }
    // The first game scene follows 0.9 s after the last frame.
    EXPECT_EQ(loads, std::vector<std::string>{"Home"});
    // 3.80 + 1.30 + 0.9 gives 6.00 s: 26 frames of 0.05 s end at 5.10, and the pause follows. The
    // tolerance covers two frames.
    EXPECT_NEAR(Since(), peeks + 1.30 + 0.9, 0.025);
}

// Checks three moments of the peaks part, which starts at 3.80 s: before the paws appear, while
// one reaches out, and after they are back.
TEST_F(SplashTest, CompanySplashLightsTheLettersAndMovesThePaws) {
    Launches(1);
    Load("CompanySplash");
    CompanySplashManager* manager = Company();
    Engine::Graphic* letters[4] = {manager->logoLetter1Full.Get(), manager->logoLetter2Full.Get(),
                                   manager->logoLetter3Full.Get(), manager->logoLetter4Full.Get()};
    for (auto* letter : letters) EXPECT_LT(letter->color.r, 0.9f);
    StepTo(3.85);
    EXPECT_FALSE(manager->catPawsImage->enabled());
    // The resting place is copied before the paws move, as the later checks measure distances from
    // it.
    const Engine::Vector3 pawsAt = manager->catPawsImage->transform()->position();
    const Engine::Vector3 target = manager->pawsTarget->position();
    StepTo(3.80 + 0.17);  // cat_peaks0004 shows; the right paw reaches out
    EXPECT_EQ(letters[0]->color, Engine::Color::white());
    EXPECT_LT(letters[2]->color.r, 0.9f);
    EXPECT_EQ(manager->catPawsImage->sprite->name, CompanySplashManager::PAW_RIGHT);
    // Asks for more than half of the way to the target, not an exact point, so small changes in
    // the easing do not break the test.
    EXPECT_LT((manager->catPawsImage->transform()->position() - target).Magnitude(),
              (pawsAt - target).Magnitude() / 2);
    // At 4.75 s the cat is at about its 20th peaks frame; by then the four letters are lit and the
    // paws are back within 0.01 of where they started.
    StepTo(3.80 + 0.95);
    for (auto* letter : letters) EXPECT_EQ(letter->color, Engine::Color::white());
    EXPECT_EQ(manager->catPawsImage->sprite->name, CompanySplashManager::PAWS);
    EXPECT_LT((manager->catPawsImage->transform()->position() - pawsAt).Magnitude(), 0.01f);
}

TEST_F(SplashTest, FirstLaunchIgnoresTapsOnTheCompanySplash) {
    Launches(1);
    Load("CompanySplash");
    StepTo(0.2);
    TapScreen();
    StepTo(1.5);
    TapScreen();
    EXPECT_EQ(Active(), "CompanySplash");
    EXPECT_TRUE(loads.empty());
    // Unprompted, this voice comes at 4.00 s, so by about 1.5 s nothing but a tap could have
    // started it.
    for (const auto& s : sounds) EXPECT_NE(s.second, "LUMO_Voice_8");
}

TEST_F(SplashTest, LaterLaunchIgnoresAVeryEarlyTapAndTakesOneAtAFifthOfASecond) {
    Launches(2);
    Load("CompanySplash");
    StepTo(0.05);
    // Calls the handler directly, because TapScreen needs two frames and would blur the moment
    // being tested. The step after it gives a wrongly accepted request time to load Home.
    Company()->MoveToTheNextScreen();
    Engine::Application::Step(1);
    EXPECT_EQ(Active(), "CompanySplash");
    StepTo(0.2);
    TapScreen();
    EXPECT_EQ(loads, std::vector<std::string>{"Home"});
    EXPECT_EQ(Active(), "Home");
    ASSERT_FALSE(sounds.empty());
    EXPECT_EQ(sounds.back().second, "LUMO_Voice_8");
    // The voice of the tap is expected on channel 0.
    EXPECT_EQ(channels.back(), 0);
    EXPECT_GE(SoundManager::instance->KeptReferenceCount(), 1u);
}

TEST_F(SplashTest, ATapAfterTheSplashEndedLoadsNothingMoreButStillSpeaks) {
    Launches(3);
    Load("CompanySplash");
    StepTo(1.0);
    CompanySplashManager* manager = Company();
    manager->LoadNextScene();  // the splash's own end; Home comes at the end of the frame
    // Drops the clips of the first second, so the one entry left must come from the call below.
    // The manager is still valid here, since no frame has run since the load was requested.
    sounds.clear();
    manager->MoveToTheNextScreen();
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(sounds[0].second, "LUMO_Voice_8");
    Engine::Application::Step(1);
    // Both calls ask to move on, yet Home must be loaded once.
    EXPECT_EQ(loads, std::vector<std::string>{"Home"});
}

TEST_F(SplashTest, AMissingFrameLeavesTheCatEmptyAndTheSplashGoesOn) {
    Launches(1);
    Load("CompanySplash");
    CompanySplashManager* manager = Company();
    // Before the first cat frame at 0.90 s, so the swap below affects the whole animation.
    StepTo(0.5);
    // The atlas is in by now; an atlas without frames stands for missing ones.
    manager->cateAtlas = std::make_shared<Engine::Skeletal::Atlas>();
    StepTo(1.0);
    // On schedule the third peaking frame would show at 1.00 s. Without it the image must be empty
    // and also switched off.
    EXPECT_EQ(manager->catImage->sprite, nullptr);
    EXPECT_FALSE(manager->catImage->enabled());
    // Just past the regular end at 6.00 s: missing frames must not delay or stop the change to
    // Home.
    StepTo(6.1);
    EXPECT_EQ(loads, std::vector<std::string>{"Home"});
}

// ---------------------------------------------------------------- short splash

class MiniSplashTest : public SplashTest {
protected:
    static LumoMiniSplash::LumoMiniSplashManager* Mini() { return LumoMiniSplash::LumoMiniSplashManager::Instance(); }
    // Gives -1 when there is no manager, a value that no real alpha takes, so a cover that is gone
    // is not mistaken for a transparent one.
    static float CoverAlpha() { return Mini() ? Mini()->_whiteCover->color.a : -1; }
};

TEST_F(MiniSplashTest, NaturalEndFreezesThenFadesAfterTwoSecondsAndGoesHome) {
    Launches(1);
    Load("LumoMiniSplash");
    ASSERT_NE(Mini(), nullptr);
    StepTo(0.1);
    // 0.03 s after the splash starts, in the first frame after its load.
    ASSERT_EQ(sounds.size(), 2u);
    EXPECT_EQ(sounds[0], (Timed{0.04, "Lumo Mini Splash"}));
    EXPECT_EQ(sounds[1], (Timed{0.04, "Lumo Mini Openning Clip"}));

    Engine::GameObject* characterObject = Engine::GameObject::Find("LumoMiniSplashSkeleton");
    ASSERT_NE(characterObject, nullptr);
    auto* character = characterObject->GetComponent<LumoMiniSplash::LumoMiniSplashSkeleton>();
    ASSERT_NE(character, nullptr);
    Engine::Skeletal::SkeletonAnimation* skeleton = character->SkeletalAnimation();
    ASSERT_NE(skeleton, nullptr);
    // Read from the shipped skeleton, so the checks below follow the animation if its length
    // changes.
    const float duration = skeleton->skeletonData()->FindAnimation("Open_Scene")->duration;
    // Brackets the start of the character's move: still at the origin at 3.8 s, away from it at
    // 3.9 s.
    StepTo(3.8);
    EXPECT_EQ(character->transform()->position(), Engine::Vector3{});
    StepTo(3.9);
    EXPECT_NE(character->transform()->position(), Engine::Vector3{});
    StepTo(duration + 0.05);
    // A time scale of 0 holds the skeleton on its last pose while the cover waits to fade in.
    EXPECT_FLOAT_EQ(skeleton->timeScale(), 0.0f);
    EXPECT_TRUE(Mini()->IsSceneEnded());
    EXPECT_NEAR(character->transform()->position().x, -2.5f, 1e-3f);
    EXPECT_NEAR(character->transform()->localScale().x, 0.9f, 1e-3f);
    // The cover is still clear 1.95 s after the end and partly opaque at 2.2 s, which puts the
    // start of the fade near 2 s. Home must be loaded by 3.05 s, so fade and load together take
    // about one second.
    StepTo(duration + 1.95);
    EXPECT_FLOAT_EQ(CoverAlpha(), 0.0f);
    StepTo(duration + 2.2);
    EXPECT_GT(CoverAlpha(), 0.05f);
    EXPECT_LT(CoverAlpha(), 1.0f);
    EXPECT_TRUE(loads.empty());
    StepTo(duration + 3.05);
    EXPECT_EQ(loads, std::vector<std::string>{"Home"});
}

TEST_F(MiniSplashTest, FirstSessionIgnoresTapsALaterOneFadesAtOnce) {
    Launches(1);
    Load("LumoMiniSplash");
    StepTo(1.0);
    TapScreen();
    StepTo(1.5);
    EXPECT_FALSE(Mini()->IsSceneEnded());

    // Goes on in the same test as a second session: the count is raised first, then Load builds
    // the scene again and restarts the clock at zero.
    Launches(2);
    Load("LumoMiniSplash");
    ASSERT_FALSE(Mini()->IsFirstSession());
    StepTo(1.0);
    TapScreen();
    EXPECT_TRUE(Mini()->IsSceneEnded());
    // Half a second after the tap the cover is already well visible, so the two seconds of waiting
    // after a natural end do not apply here.
    StepTo(1.5);
    EXPECT_GT(CoverAlpha(), 0.3f);
    StepTo(2.1);
    EXPECT_EQ(loads, std::vector<std::string>{"Home"});
}

TEST_F(MiniSplashTest, ASecondEndStartsNoSecondFade) {
    Launches(2);
    Load("LumoMiniSplash");
    StepTo(1.0);
    // Ends the splash by calling the handler, without waiting for the animation to run out.
    Mini()->OnAnimationEnd(0);
    StepTo(1.5);
    const float before = CoverAlpha();
    Mini()->OnAnimationEnd(0);
    Engine::Application::Step(1);
    // A restarted fade would throw the alpha back towards 0. It must not fall below the value read
    // before the second call.
    EXPECT_GE(CoverAlpha(), before);
    StepTo(2.1);
    EXPECT_EQ(loads, std::vector<std::string>{"Home"});
}

TEST_F(MiniSplashTest, TheFadeEndsWithItsSceneAndLoadsNothingLater) {
    Launches(2);
    Load("LumoMiniSplash");
    StepTo(1.0);
    Mini()->OnAnimationEnd(0);
    StepTo(1.4);
    // Leaves in the middle of the fade, about 0.4 s after it began.
    Engine::SceneManager::LoadScene("Other");
    // Far beyond the 2.1 s by which the neighbouring tests see Home loaded, so a fade that
    // outlived its scene would have added Home to the list.
    StepTo(3.0);
    EXPECT_EQ(loads, std::vector<std::string>{"Other"});
    EXPECT_EQ(Active(), "Other");
}

}  // namespace
