// The carousel driven by a finger on a fresh device: the introduction plays,
// a swipe brings "A" to the centre, a tap on it opens the assembly game.
#include <gtest/gtest.h>

#include "support/RenderFixtures.h"

#include "support/GameClips.h"
#include <unistd.h>

#include <filesystem>


#include "engine/audio/Audio.h"
#include "engine/core/Core.h"
#include "engine/input/Input.h"
#include "engine/input/TestInput.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Graphics.h"
#include "engine/render/Screen.h"
#include "engine/resources/Resources.h"
#include "engine/ui/CircularScrollList.h"
#include "game/GameData.h"
#include "game/LetterGameScenes.h"
#include "game/selection/SceneSelectionButton.h"
#include "game/selection/SceneSelectionManager.h"
#include "game/shared/TweenManager.h"
#include "presentation/sound/SoundManager.h"
#include "presentation/sound/SoundSetup.h"

namespace fs = std::filesystem;
using SceneSelection::SceneSelectionManager;

namespace {

class CarouselE2E : public ::testing::Test {
protected:
    void SetUp() override {
        RenderTest::ResetWorld(640, 360, false);
        Engine::Resources::SetRoot(LUMO_ASSETS_DIR);
        GameData::ResetForTests();
        TweenManager::ResetForTests();
        SceneSelectionManager::ResetForTests();
        dir = fs::temp_directory_path() / ("lumo_carousel_e2e_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        ASSERT_TRUE(Engine::Prefs::Open((dir / "prefs.sqlite").string()));
        Engine::Audio::UseNullOutput(48000, 2);
        LumoCore::RegisterSoundAndMusic();
        Engine::SceneList::Register(0, "Start", [](Engine::Scene&) {});
        Engine::SceneList::Register(2, "Home", LumoGame::HomeSceneBuilder());
        Engine::SceneList::Register(3, "SceneSelection", LumoGame::SceneSelectionBuilder());
        Engine::SceneList::Register(4, "FirstGamePlay", LumoGame::FirstGamePlayBuilder());
        Engine::SceneManager::LoadScene("Start");
        Engine::Application::Step(1);
        Engine::GameObject* go = Engine::Instantiate(LumoCore::SoundManager::TEMPLATE_PATH);
        ASSERT_NE(go, nullptr);
        Engine::DontDestroyOnLoad(go);
        auto* sound = go->GetComponent<LumoCore::SoundManager>();
        ASSERT_TRUE(TestGameClips::AddTo(*sound));
    }
    void TearDown() override {
        Engine::Application::ResetForTests();
        Engine::SceneList::Clear();
        LumoCore::SoundManager::ResetForTests();
        SceneSelectionManager::ResetForTests();
        Engine::Prefs::Close();
        fs::remove_all(dir);
    }
    static Engine::Vector2 ScreenOf(Engine::Component* c) {
        Engine::Vector3 p = c->transform()->position();
        return {p.x, p.y};
    }
    fs::path dir;
};

TEST_F(CarouselE2E, SwipeToATapItOpensTheAssemblyGame) {
    Engine::SceneManager::LoadScene("SceneSelection");
    Engine::Application::Step(2);
    SceneSelectionManager* manager = SceneSelectionManager::Instance;
    ASSERT_NE(manager, nullptr);
    Engine::CircularScrollList* list = manager->circularList();
    // A fresh device centres the last tile and introduces the game first.
    ASSERT_EQ(list->CenteredIndex(), 25);
    for (int i = 0; i < 60 * 10 && !manager->canPlay; ++i) Engine::Application::Step(1);
    ASSERT_TRUE(manager->canPlay);

    // "A" waits right of "Z": drag the finger left by one tile.
    auto* z = manager->buttons()[25].Get();
    auto* a = manager->buttons()[0].Get();
    const Engine::Vector2 from = ScreenOf(z);
    const float tile = ScreenOf(a).x - from.x;
    ASSERT_GT(tile, 20);
    Engine::TestInput::Press(from);
    Engine::Application::Step(1);
    for (int i = 1; i <= 15; ++i) {
        Engine::TestInput::Move({from.x - tile * i / 15.0f, from.y});
        Engine::Application::Step(1);
    }
    Engine::Application::Step(15);
    Engine::TestInput::Release({from.x - tile, from.y});
    for (int i = 0; i < 120 && list->isMoving(); ++i) Engine::Application::Step(1);
    ASSERT_EQ(list->CenteredIndex(), 0);
    EXPECT_EQ(GameData::LetterChoosed, 0);

    const Engine::Vector2 centre = ScreenOf(a);
    Engine::TestInput::Press(centre);
    Engine::Application::Step(1);
    Engine::TestInput::Release(centre);
    Engine::Application::Step(1);
    EXPECT_TRUE(manager->isLetterClicked());
    for (int i = 0; i < 60 * 5 && Engine::SceneManager::GetActiveScene().name() != "FirstGamePlay"; ++i)
        Engine::Application::Step(1);
    EXPECT_EQ(Engine::SceneManager::GetActiveScene().name(), "FirstGamePlay");
    EXPECT_EQ(GameData::LetterChoosed, u'A');
}

}  // namespace
