/*
 * Plays the bunny mascot's two animation scripts on a real skeleton while simulated time is
 * stepped, and compares the order of started animations with an expected list. The fixture builds
 * the skeleton and records the Start events of its animation state; each test then attaches a
 * script and lets time run. The last test loads the real Home scene instead, reaches the mascot
 * through the manager's Instance, and follows a tap on the play button into the next scene.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/home/BunnyExplanation.h"
#include "game/home/BunnySkeletalAnimation.h"
#include "game/home/HomeManager.h"
#include "game/home/HomeScene.h"
#include "game/shared/GameTestFixture.h"

namespace {

class MascotTest : public GameTest::Fixture {
protected:
    void SetUp() override {
        Fixture::SetUp();
        Engine::GameObject* go = Engine::GameObject::Create("Bunny");
        skeleton = go->AddComponent<Engine::Skeletal::SkeletonAnimation>();
        skeleton->instance().skeletonDataPath = HOME_BUNNY_SKELETON;
        ASSERT_TRUE(skeleton->Initialize());
        // The listener is added after Initialize and before a test attaches its script, so the
        // first animation is recorded too. Each event adds one entry to both vectors, so equal
        // indexes describe the same start.
        skeleton->AnimationState()->Start.Add([this](Engine::Skeletal::TrackEntry& e) {
            started.push_back(e.name());
            loops.push_back(e.loop);
        });
    }
    Engine::Skeletal::SkeletonAnimation* skeleton = nullptr;
    std::vector<std::string> started;
    std::vector<bool> loops;
};

TEST_F(MascotTest, IdlesThreeTimesThenWavesThreeTimesEndlessly) {
    auto* bunny = skeleton->gameObject()->AddComponent<BunnySkeletalAnimation>();
    bunny->SetSkeleton(skeleton);
    auto* manager = Engine::GameObject::Create("HomeManager")->AddComponent<Home::HomeManager>();
    manager->SetBunnySkeleton(bunny);
    EXPECT_EQ(Home::HomeManager::Instance, manager);

    // Idle 2 s and Wave_Splash 1.6 s: two rounds take 21.6 s.
    Engine::Application::StepFor(22.0);
    const std::vector<std::string> round = {"Idle", "Idle", "Idle", "Wave_Splash", "Wave_Splash", "Wave_Splash"};
    std::vector<std::string> expected = round;
    expected.insert(expected.end(), round.begin(), round.end());
    // A round is 3 x 2 + 3 x 1.6 = 10.8 s. The third round's first Idle starts at 21.6 s and lasts
    // until 23.6 s, so at 22 s exactly one extra start is in the list.
    expected.push_back("Idle");
    EXPECT_EQ(started, expected);
    // Repeats come from starting the clip again, not from looping; a looping Idle would give one
    // Start event instead of three.
    for (bool loop : loops) EXPECT_FALSE(loop);

    Engine::Destroy(manager->gameObject());
    // The destruction gets a frame to take effect before Instance is checked.
    Frames(1);
    EXPECT_EQ(Home::HomeManager::Instance, nullptr);
}

TEST_F(MascotTest, ExplanationTalksThenIdlesForGood) {
    auto* explanation = skeleton->gameObject()->AddComponent<BunnyExplanation>();
    explanation->SetSkeleton(skeleton);
    explanation->Init();
    // Eight talks of 1.2 s, then idling.
    Engine::Application::StepFor(9.6 + 10.0);
    // Talk1 opens once, then Talk2 and Talk3 alternate up to the eighth talk. The 10 s that follow
    // are longer than several 2 s idles, so a single Idle at the end means it was started once and
    // loops.
    const std::vector<std::string> expected = {"Talk1", "Talk2", "Talk3", "Talk2", "Talk3",
                                               "Talk2", "Talk3", "Talk2", "Idle"};
    EXPECT_EQ(started, expected);
    // Stops the test on a wrong count, because back() on an empty vector is undefined.
    ASSERT_EQ(loops.size(), expected.size());
    EXPECT_TRUE(loops.back());
    EXPECT_EQ(skeleton->AnimationState()->GetCurrent(0)->name(), "Idle");
}

TEST_F(MascotTest, MascotWithoutSkeletonDoesNothing) {
    auto* bunny = Engine::GameObject::Create("Lonely")->AddComponent<BunnySkeletalAnimation>();
    // SetSkeleton is left out for both scripts, so Init and the frames after it must cope with
    // having none.
    bunny->Init();
    auto* explanation = Engine::GameObject::Create("Quiet")->AddComponent<BunnyExplanation>();
    explanation->Init();
    Frames(3);
    EXPECT_TRUE(started.empty());
}

TEST_F(MascotTest, HomeSceneHoldsTheMascotAndThePlayButton) {
    RegisterScenes({"Home", "SceneSelection"});
    Engine::SceneList::Register(1, "Home", BuildHomeScene);
    Engine::SceneManager::LoadScene("Home");
    Frames(3);
    ASSERT_EQ(ActiveScene(), "Home");
    ASSERT_NE(Home::HomeManager::Instance, nullptr);
    BunnySkeletalAnimation* bunny = Home::HomeManager::Instance->bunnySkeleton();
    ASSERT_NE(bunny, nullptr);
    ASSERT_NE(bunny->skeleton(), nullptr);
    EXPECT_TRUE(bunny->skeleton()->valid());
    EXPECT_EQ(bunny->skeleton()->AnimationState()->GetCurrent(0)->name(), "Idle");
    EXPECT_NE(TweenManager::Instance, nullptr);
    EXPECT_NE(ToolsManager::Instance, nullptr);

    Engine::GameObject* play = Engine::GameObject::Find(HOME_PLAY_BUTTON);
    ASSERT_NE(play, nullptr);
    ASSERT_NE(play->GetComponent<OpenSceneButton>(), nullptr);
    EXPECT_EQ(play->GetComponent<OpenSceneButton>()->sceneName(), "SceneSelection");
    // Its target is not Home: the back key on the home screen is left to the window manager.
    EXPECT_FALSE(LumoCore::WindowManager::OnBackButtonAction.Run());

    Engine::Vector3 p = play->transform()->position();
    Tap({p.x, p.y});
    Frames(1);
    EXPECT_EQ(ActiveScene(), "SceneSelection");
}

}  // namespace
