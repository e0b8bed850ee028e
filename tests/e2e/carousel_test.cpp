// The carousel driven by a finger on a fresh device: it starts at A, holds
// still while the introduction plays, a swipe brings "B" to the centre and a
// tap on it opens the assembly game; later visits move on letter by letter.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "engine/audio/Audio.h"
#include "engine/core/Core.h"
#include "engine/core/TestReset.h"
#include "engine/input/Input.h"
#include "engine/input/TestInput.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Graphics.h"
#include "engine/core/Screen.h"
#include "engine/resources/Resources.h"
#include "engine/ui/CircularScrollList.h"
#include "engine/ui/Text.h"
#include "game/GameData.h"
#include "game/LetterGameScenes.h"
#include "game/selection/SceneSelectionButton.h"
#include "game/selection/SceneSelectionManager.h"
#include "game/shared/TweenManager.h"
#include "presentation/sound/SoundManager.h"
#include "presentation/sound/SoundSetup.h"
#include "support/GameClips.h"
#include "support/RenderFixtures.h"

namespace fs = std::filesystem;
using SceneSelection::SceneSelectionManager;

namespace {

// Builds only what the carousel needs instead of starting the whole app: assets, an empty
// preferences store, silent audio, four scenes and the sound manager.
class CarouselE2E : public ::testing::Test {
protected:
    void SetUp() override {
        RenderTest::ResetWorld(640, 360, false);
        Engine::Resources::SetRoot(LUMO_ASSETS_DIR);
        dir = fs::temp_directory_path() / ("lumo_carousel_e2e_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        // The store lives in a folder just emptied, which makes the first carousel load of every
        // test a first visit.
        ASSERT_TRUE(Engine::Prefs::Open((dir / "prefs.sqlite").string()));
        Engine::Audio::UseNullOutput(48000, 2);
        LumoCore::RegisterSoundAndMusic();
        // An empty scene gives the sound manager somewhere to be created before a real scene
        // loads.
        Engine::SceneList::Register(0, "Start", [](Engine::Scene&) {});
        Engine::SceneList::Register(2, "Home", LumoGame::HomeSceneBuilder());
        Engine::SceneList::Register(3, "SceneSelection", LumoGame::SceneSelectionBuilder());
        Engine::SceneList::Register(4, "FirstGamePlay", LumoGame::FirstGamePlayBuilder());
        Engine::SceneManager::LoadScene("Start");
        Engine::Application::Step(1);
        Engine::GameObject* go = Engine::Instantiate(LumoCore::SoundManager::TEMPLATE_PATH);
        ASSERT_NE(go, nullptr);
        // Without this the manager would go away with Start as soon as a test loads the carousel.
        Engine::DontDestroyOnLoad(go);
        auto* sound = go->GetComponent<LumoCore::SoundManager>();
        ASSERT_TRUE(TestGameClips::AddTo(*sound));
    }
    void TearDown() override {
        Engine::TestReset::All();
        Engine::SceneList::Clear();
        // The store is closed before the folder that holds its file is deleted.
        Engine::Prefs::Close();
        fs::remove_all(dir);
    }
    // Takes the world position as screen pixels; the results go straight into TestInput as finger
    // positions.
    static Engine::Vector2 ScreenOf(Engine::Component* c) {
        Engine::Vector3 p = c->transform()->position();
        return {p.x, p.y};
    }
    fs::path dir;
};

// Matches the box the list reports as current against each button's own box. Answers null when no
// button owns it, so callers check before they read a letter.
SceneSelection::SceneSelectionButton* CentredTile(SceneSelectionManager* manager) {
    Engine::CircularScrollListBox* box = manager->GetCurrentListItem();
    for (auto& ref : manager->buttons())
        if (ref && ref->MyListItem() == box) return ref.Get();
    return nullptr;
}

// Drags the finger `dx` screen pixels from `from`, in 15 frames, holds it, lifts it.
void Drag(Engine::Vector2 from, float dx) {
    Engine::TestInput::Press(from);
    Engine::Application::Step(1);
    for (int i = 1; i <= 15; ++i) {
        // Equal steps: with dx = -150 the finger moves 10 pixels left a frame and is at the full
        // distance on the 15th.
        Engine::TestInput::Move({from.x + dx * i / 15.0f, from.y});
        Engine::Application::Step(1);
    }
    // The finger rests before it lifts, so the release carries no speed and the distance alone
    // counts.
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
        // The buttons are stored from Z to A: A is at 25, B at 24 and D at 22, though on screen
        // they run left to right.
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
    // Button 24 is B, so this is the distance from one tile to the next. The check below rules out
    // a distance too small to be a real swipe.
    const float tile = ScreenOf(manager->buttons()[24].Get()).x - from.x;
    ASSERT_GT(tile, 20);
    // The same drag is repeated once the introduction is over and then moves the list, which shows
    // that the introduction is what held it here.
    Drag(from, -tile);
    for (int i = 0; i < 60; ++i) Engine::Application::Step(1);
    EXPECT_FALSE(list->isMoving());
    // 25 is also A's index in the buttons, so the list still rests on A.
    EXPECT_FLOAT_EQ(list->scrollPosition(), 25.0f);
    EXPECT_EQ(ScreenOf(a).x, from.x);

    for (int i = 0; i < 60 * 10 && !manager->canPlay; ++i) Engine::Application::Step(1);
    ASSERT_TRUE(manager->canPlay);
    EXPECT_FALSE(manager->darkPanel()->activeInHierarchy());

    // "B" waits right of "A": a finger drawn left by one tile brings it to the middle.
    Drag(from, -tile);
    for (int i = 0; i < 120 && list->isMoving(); ++i) Engine::Application::Step(1);
    ASSERT_EQ(CentredTile(manager)->MyLetter(), u'B');
    // Swiping a letter to the centre does not choose it; the value changes only after the tap.
    EXPECT_EQ(GameData::LetterChoosed, 0);

    const Engine::Vector2 centre = ScreenOf(CentredTile(manager));
    Engine::TestInput::Press(centre);
    Engine::Application::Step(1);
    Engine::TestInput::Release(centre);
    Engine::Application::Step(1);
    // The click is registered in the release frame, while the game scene may take up to 300 more
    // frames to become active.
    EXPECT_TRUE(manager->isLetterClicked());
    for (int i = 0; i < 60 * 5 && Engine::SceneManager::GetActiveScene().name() != "FirstGamePlay"; ++i)
        Engine::Application::Step(1);
    EXPECT_EQ(Engine::SceneManager::GetActiveScene().name(), "FirstGamePlay");
    EXPECT_EQ(GameData::LetterChoosed, u'B');
}

TEST_F(CarouselE2E, EachVisitCentresTheNextLetter) {
    const char16_t expected[] = {u'A', u'B', u'C'};
    for (char16_t letter : expected) {
        // Two frames a visit are enough: the next letter is already centred when the carousel
        // opens, without playing anything in between.
        Engine::SceneManager::LoadScene("SceneSelection");
        Engine::Application::Step(2);
        ASSERT_NE(SceneSelectionManager::Instance, nullptr);
        ASSERT_NE(CentredTile(SceneSelectionManager::Instance), nullptr);
        EXPECT_EQ(CentredTile(SceneSelectionManager::Instance)->MyLetter(), letter);
    }
}

// Relative luminance of an sRGB colour (0..1 channels).
double Luminance(double r, double g, double b) {
    // Undoes the sRGB curve, which is a straight line near black and a power above it. The weights
    // below add up to 1, so white gives 1 and black 0.
    auto lin = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * lin(r) + 0.7152 * lin(g) + 0.0722 * lin(b);
}

TEST_F(CarouselE2E, TheTitleStandsOutFromWhatIsBehindIt) {
    // The frames are compared pixel by pixel below, so they have to be really drawn.
    Engine::Graphics::renderingEnabled = true;
    for (int visit = 0; visit < 2; ++visit) {  // the second visit has no introduction over it
        Engine::SceneManager::LoadScene("SceneSelection");
        Engine::Application::Step(3);
    }
    Engine::GameObject* title = Engine::GameObject::Find("Title");
    ASSERT_NE(title, nullptr);
    const Engine::Color colour = title->GetComponent<Engine::Text>()->color;
    // A copy, because the next step draws a new frame. The second frame can stay a reference, as
    // no step follows it.
    const Engine::RenderTarget with = Engine::Graphics::frame();
    title->SetActive(false);
    Engine::Application::Step(1);
    const Engine::RenderTarget& without = Engine::Graphics::frame();
    // Wherever the title draws, its colour against the pixel behind it.
    double worst = 1e9;
    int drawn = 0;
    for (int y = 0; y < with.height(); ++y)
        for (int x = 0; x < with.width(); ++x) {
            const Engine::Color32 a = with.GetPixel(x, y), b = without.GetPixel(x, y);
            // A pixel that is the same with and without the title is not part of it.
            if (a.r == b.r && a.g == b.g && a.b == b.b) continue;
            ++drawn;
            const double br = b.r / 255.0, bg = b.g / 255.0, bb = b.b / 255.0;
            // Blends the title's full colour over the background rather than reading the drawn
            // pixel, whose softened glyph edges would give a lower contrast than the letters have.
            // With alpha 1 this is the title's colour itself.
            const double tr = colour.a * colour.r + (1 - colour.a) * br, tg = colour.a * colour.g + (1 - colour.a) * bg,
                         tb = colour.a * colour.b + (1 - colour.a) * bb;
            const double l1 = Luminance(tr, tg, tb), l2 = Luminance(br, bg, bb);
            // The contrast ratio, lighter over darker: white on black gives 1.05 / 0.05 = 21,
            // equal colours give 1. The lowest over the title is kept.
            worst = std::min(worst, (std::max(l1, l2) + 0.05) / (std::min(l1, l2) + 0.05));
        }
    // With no title pixels the worst value would stay at 1e9 and pass the next check.
    ASSERT_GT(drawn, 200);
    // 4.5 is the WCAG minimum contrast for normal text.
    EXPECT_GE(worst, 4.5);
}

}  // namespace
