// The carousel's first-visit introduction in the real app: a child who leaves
// the carousel while the bunny introduces the game and comes straight back
// sees the introduction again; it is saved as seen only once it has played.
#include "support/AppFixture.h"

#include <string>

#include "engine/prefs/Prefs.h"
#include "game/home/HomeScene.h"
#include "game/selection/SceneSelectionManager.h"
#include "game/shared/GameSceneBuilder.h"

using SceneSelection::SceneSelectionManager;

namespace {

class CarouselIntroE2E : public AppTest::Fixture {
protected:
    static bool Introducing() {
        SceneSelectionManager* m = SceneSelectionManager::Instance;
        return m && m->bunny() && m->bunny()->activeSelf() && !m->canPlay;
    }
    static void OpenCarousel() {
        ASSERT_TRUE(StepUntil([] { return Engine::GameObject::Find(HOME_PLAY_BUTTON) != nullptr; }, 5));
        TapOn(HOME_PLAY_BUTTON);
        ASSERT_TRUE(StepUntil([] { return Active() == "SceneSelection"; }, 5)) << Active();
    }
};

TEST_F(CarouselIntroE2E, LeavingDuringTheIntroductionAndComingBackShowsItAgain) {
    const char* key = SceneSelectionManager::ENTER_TIMES_KEY;
    struct Leave {
        const char* how;
        int framesIn;
    };
    const Leave leaves[] = {{"home button", 30}, {"back key", 90}, {"home button", 200}, {"back key", 300}};
    for (const Leave& leave : leaves) {
        SCOPED_TRACE(std::string(leave.how) + " after " + std::to_string(leave.framesIn) + " frames");
        ASSERT_FALSE(Engine::Prefs::HasKey(key));
        OpenCarousel();
        ASSERT_TRUE(StepUntil(Introducing, 5));
        for (int i = 0; i < leave.framesIn && Introducing(); ++i) Engine::Application::Step(1);
        ASSERT_TRUE(Introducing()) << "the introduction ended before the child left";
        if (std::string(leave.how) == "back key") {
            Engine::TestInput::BackKey();
            Engine::Application::Step(1);
        } else {
            TapOn(LumoGame::HOME_BUTTON_OBJECT);
        }
        ASSERT_TRUE(StepUntil([] { return Active() == "Home"; }, 5)) << Active();
        EXPECT_FALSE(Engine::Prefs::HasKey(key));
        OpenCarousel();
        // The introduction of the left carousel never finished: it plays again.
        EXPECT_TRUE(StepUntil(Introducing, 5));
        EXPECT_FALSE(Engine::Prefs::HasKey(key));
        Engine::TestInput::BackKey();
        Engine::Application::Step(1);
        ASSERT_TRUE(StepUntil([] { return Active() == "Home"; }, 5)) << Active();
        Engine::Application::Step(600);  // whatever the left carousels left behind has time to run
        EXPECT_FALSE(Engine::Prefs::HasKey(key));
    }
    // Played to its end, it is saved once.
    OpenCarousel();
    ASSERT_TRUE(StepUntil([] { return SceneSelectionManager::Instance && SceneSelectionManager::Instance->canPlay; }, 30));
    EXPECT_EQ(Engine::Prefs::GetInt(key), 1);
}

}  // namespace
