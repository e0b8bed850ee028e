// The carousel driven by a finger on a fresh device: it starts at A, holds
// still while the introduction plays, a swipe brings "B" to the centre and a
// tap on it opens the assembly game; later visits move on letter by letter.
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

// Plays the letter carousel through simulated touches and whole application frames, from a first
// visit to the opened game. The fixture gives every test empty preferences, a null audio output
// and a small scene list, so the visit count starts afresh. The tests load the selection scene,
// step it until its manager exists, and then find the centred letter by matching the list's
// current box to a button. Input takes effect only as frames are stepped, so every press, move and
// release is followed by a step.
class CarouselE2E : public ::testing::Test {
protected:
    // Static state is reset before any scene loads, and the preferences open on an emptied
    // directory named after the process id, so parallel runs don't share it. The sound manager is
    // instantiated after its registration and marked to survive loads, because the tests replace
    // the Start scene.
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
    // The world goes first, while the preferences are still open; they are closed before their
    // directory is deleted.
    void TearDown() override {
        Engine::Application::ResetForTests();
        Engine::SceneList::Clear();
        LumoCore::SoundManager::ResetForTests();
        SceneSelectionManager::ResetForTests();
        Engine::Prefs::Close();
        fs::remove_all(dir);
    }
    // Uses the world position directly as screen pixels, so it suits only objects whose canvas
    // maps one unit to one pixel.
    static Engine::Vector2 ScreenOf(Engine::Component* c) {
        Engine::Vector3 p = c->transform()->position();
        return {p.x, p.y};
    }
    fs::path dir;
};

// Returns null when no live button belongs to the current box, which is why callers assert on it
// before reading the letter.
SceneSelection::SceneSelectionButton* CentredTile(SceneSelectionManager* manager) {
    Engine::CircularScrollListBox* box = manager->GetCurrentListItem();
    for (auto& ref : manager->buttons())
        if (ref && ref->MyListItem() == box) return ref.Get();
    return nullptr;
}

// Drags the finger `dx` screen pixels from `from`, in 15 frames, holds it, lifts it.
void Drag(Engine::Vector2 from, float dx) {
    // With dx = -150 the finger moves 10 pixels left per frame. The 15 still frames before the
    // release keep the lift apart from the movement.
    Engine::TestInput::Press(from);
    Engine::Application::Step(1);
    for (int i = 1; i <= 15; ++i) {
        Engine::TestInput::Move({from.x + dx * i / 15.0f, from.y});
        Engine::Application::Step(1);
    }
    Engine::Application::Step(15);
    Engine::TestInput::Release({from.x + dx, from.y});
    Engine::Application::Step(1);
}

TEST_F(CarouselE2E, FirstVisitCentresAHoldsStillUnderTheIntroductionThenASwipeBringsB) {
    Engine::SceneManager::LoadScene("SceneSelection");
    Engine::Application::Step(2);
    SceneSelectionManager* manager = SceneSelectionManager::Instance;
    ASSERT_NE(manager, nullptr);
    Engine::CircularScrollList* list = manager->circularList();
    ASSERT_EQ(list->boxCount(), 26);
    // A fresh device starts at A, the letters reading A to Z from left to right.
    ASSERT_NE(CentredTile(manager), nullptr);
    EXPECT_EQ(CentredTile(manager)->MyLetter(), u'A');
    float lastX = -1e9f;
    for (int k = 0; k < 4; ++k) {  // A, B, C, D in a row to the right
        // The buttons are stored in reverse: index 25 holds A, 24 holds B, 23 holds C and 22 holds
        // D.
        auto* tile = manager->buttons()[static_cast<size_t>(25 - k)].Get();
        EXPECT_EQ(tile->MyLetter(), static_cast<char16_t>(u'A' + k));
        EXPECT_GT(ScreenOf(tile).x, lastX);
        lastX = ScreenOf(tile).x;
    }

    // The introduction's panel is up: a swipe moves nothing.
    for (int i = 0; i < 30 && !manager->darkPanel()->activeInHierarchy(); ++i) Engine::Application::Step(1);
    ASSERT_TRUE(manager->darkPanel()->activeInHierarchy());
    auto* a = CentredTile(manager);
    const Engine::Vector2 from = ScreenOf(a);
    // One tile's width is measured as the distance from A to B, so the swipe length follows the
    // actual layout.
    const float tile = ScreenOf(manager->buttons()[24].Get()).x - from.x;
    ASSERT_GT(tile, 20);
    Drag(from, -tile);
    for (int i = 0; i < 60; ++i) Engine::Application::Step(1);
    EXPECT_FALSE(list->isMoving());
    // The scroll position is still A's index, 25, so the blocked swipe left no offset behind.
    EXPECT_FLOAT_EQ(list->scrollPosition(), 25.0f);
    EXPECT_EQ(ScreenOf(a).x, from.x);

    // Waits at most 600 frames and stops as soon as play is allowed.
    for (int i = 0; i < 60 * 10 && !manager->canPlay; ++i) Engine::Application::Step(1);
    ASSERT_TRUE(manager->canPlay);
    EXPECT_FALSE(manager->darkPanel()->activeInHierarchy());

    // "B" waits right of "A": a finger drawn left by one tile brings it to the middle.
    Drag(from, -tile);
    for (int i = 0; i < 120 && list->isMoving(); ++i) Engine::Application::Step(1);
    ASSERT_EQ(CentredTile(manager)->MyLetter(), u'B');
    // The swipe began on a tile, yet it must not count as choosing a letter.
    EXPECT_EQ(GameData::LetterChoosed, 0);

    const Engine::Vector2 centre = ScreenOf(CentredTile(manager));
    Engine::TestInput::Press(centre);
    Engine::Application::Step(1);
    // Pressed and released at the same point on successive frames, this is a tap rather than a
    // drag.
    Engine::TestInput::Release(centre);
    Engine::Application::Step(1);
    EXPECT_TRUE(manager->isLetterClicked());
    // The scene changes some frames after the tap, so the loop polls the active scene for up to
    // 300 frames and no longer touches the manager, which belongs to the scene being left.
    for (int i = 0; i < 60 * 5 && Engine::SceneManager::GetActiveScene().name() != "FirstGamePlay"; ++i)
        Engine::Application::Step(1);
    EXPECT_EQ(Engine::SceneManager::GetActiveScene().name(), "FirstGamePlay");
    EXPECT_EQ(GameData::LetterChoosed, u'B');
}

// Reloading the scene counts as a new visit, with no swipe or tap between. The manager is fetched
// again after every load, since the earlier one went with its scene.
TEST_F(CarouselE2E, EachVisitCentresTheNextLetter) {
    const char16_t expected[] = {u'A', u'B', u'C'};
    for (char16_t letter : expected) {
        Engine::SceneManager::LoadScene("SceneSelection");
        Engine::Application::Step(2);
        ASSERT_NE(SceneSelectionManager::Instance, nullptr);
        ASSERT_NE(CentredTile(SceneSelectionManager::Instance), nullptr);
        EXPECT_EQ(CentredTile(SceneSelectionManager::Instance)->MyLetter(), letter);
    }
}

}  // namespace
