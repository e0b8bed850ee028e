// A game scene waiting for the child with nothing moving costs nothing to
// draw: once its opening has played, frames redraw no pixels at all.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "app/AppMain.h"
#include "engine/audio/Audio.h"
#include "engine/core/Core.h"
#include "engine/render/Graphics.h"
#include "engine/render/Rasterizer.h"
#include "engine/core/Screen.h"
#include "game/GameData.h"
#include "game/assemble/LetterBuilderManager.h"
#include "game/gameover/GameOverManager.h"
#include "game/objects/ObjectBuildManager.h"
#include "game/selection/SceneSelectionManager.h"
#include "game/trace/LetterLevelManager.h"
#include "support/AppFixture.h"

namespace fs = std::filesystem;

namespace {

class StillScenesE2E : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir = fs::temp_directory_path() / ("lumo_still_e2e_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        started = AppTest::StartApp(
            AppTest::HeadlessOptions((dir / "device").string(), 160, 90));  // small: these frames are drawn
        Engine::Audio::UseNullOutput(48000, 2);
    }
    static void TearDownTestSuite() {
        if (started) LumoApp::ShutDown();
        fs::remove_all(dir);
    }
    static bool StepUntil(const std::function<bool()>& done, float seconds) {
        return AppTest::StepUntil(done, seconds);
    }
    // Frames of the next `n` that redrew anything.
    static int RedrawnFrames(int n) {
        int redrawn = 0;
        for (int i = 0; i < n; ++i) {
            Engine::Application::Step(1);
            redrawn += !Engine::Graphics::damage().Empty();
        }
        return redrawn;
    }
    static inline fs::path dir;
    static inline bool started = false;
};

TEST_F(StillScenesE2E, WaitingGameScenesRedrawNothing) {
    ASSERT_TRUE(started);
    Engine::Graphics::renderingEnabled = true;
    struct Case {
        const char* scene;
        std::function<bool()> waiting;  // the scene waits for the child
        float settle;                   // seconds for what was moving to come to rest
    };
    // Instance is tested for null first because polling starts right after the load, and the size
    // test guards the index into _stages. The object game's condition only says that its manager
    // exists, so its settle time is the longest, 480 frames.
    const Case cases[] = {
        {"SceneSelection", [] { return SceneSelection::SceneSelectionManager::Instance &&
                                       SceneSelection::SceneSelectionManager::Instance->canPlay; }, 1.0f},
        {"FirstGamePlay", [] { return FirstGamePlay::LetterBuilderManager::Instance &&
                                      FirstGamePlay::LetterBuilderManager::Instance->ifCanBeDrag; }, 1.0f},
        {"SecondGamePlay", [] { return SecondGamePlay::LetterLevelManager::Instance &&
                                       SecondGamePlay::LetterLevelManager::Instance->_stages.size() > 1 &&
                                       SecondGamePlay::LetterLevelManager::Instance->_stages[1]->activeInHierarchy(); }, 3.0f},
        {"ThirdGamePlay", [] { return ThirdGamePlay::ObjectBuildManager::Instance != nullptr; }, 8.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        GameData::LetterChoosed = u'A';
        Engine::SceneManager::LoadScene(c.scene);
        ASSERT_TRUE(StepUntil(c.waiting, 15));
        Engine::Application::Step(static_cast<int>(c.settle * 60));
        EXPECT_EQ(RedrawnFrames(60), 0);
    }
    // The end-of-play screen over the waiting object game, once its card has slid in (0.5 s + 1.2 s).
    Engine::SceneManager::LoadScene("GameOver", Engine::LoadSceneMode::Additive);
    ASSERT_TRUE(StepUntil([] { return GameOver::GameOverManager::Instance != nullptr; }, 1));
    // 150 frames are 2.5 s, against the 1.7 s (102 frames) the card needs.
    Engine::Application::Step(150);
    EXPECT_EQ(RedrawnFrames(60), 0);
}

}  // namespace
