/*
 * Drives the end-of-play screen over a small game and checks what it holds still, hides, saves and
 * brings back. The fixture loads a game scene with a ticking routine; OpenGameOver then adds the
 * screen on top and sets the manager pointer that Find and the tests read. Pictures go to an
 * in-memory gallery whose flags choose the answer, so a test sets them before it saves and steps a
 * frame to see the outcome. Time is stepped frames or a replaced clock, which is shared state and
 * must be put back. Two tests work without the fixture, on tick arithmetic and on the card's art.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "android/JavaException.h"
#include "core/GlobalEvents.h"
#include "core/Utils.h"
#include <nlohmann/json.hpp>

#include "engine/prefs/Prefs.h"
#include "engine/render/Font.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/util/Clock.h"
#include "game/gameover/GameOverManager.h"
#include "game/gameover/GameOverScene.h"
#include "game/shared/GameSceneBuilder.h"
#include "game/shared/GameTestFixture.h"
#include "promotions/EndSessionLayout.h"

using LumoCore::EndSession::EndSessionLayout;

using GameOver::GameOverManager;
using GameOver::PictureGallery;

namespace {

// Counts its timed steps; a game's closing sequence in miniature.
class TimedSequence final : public Engine::Component {
public:
    ENGINE_CLONEABLE(TimedSequence)
    static inline int steps = 0;
    void OnStarted() override { StartRoutine(Run()); }

private:
    // The loop has no end of its own and counts one step each half second. A count that stands
    // still over many frames therefore shows that the scene is held.
    Engine::Routine Run() {
        for (;;) {
            co_await Engine::Wait::Seconds(0.5f);
            // Counted after the wait, so the count is still 0 during the first half second.
            ++steps;
        }
    }
};

class GameOverTest : public GameTest::Fixture {
protected:
    void SetUp() override {
        GameTest::Fixture::SetUp();
        // The session count is kept in the prefs, so without this the expected 1 and 2 would
        // depend on the tests that ran before.
        Engine::Prefs::DeleteAll();
        // Static, so it would otherwise carry over from the last test.
        TimedSequence::steps = 0;
        Engine::SceneList::Register(0, "Start", [](Engine::Scene&) {});
        Engine::SceneList::Register(1, "SceneSelection", [](Engine::Scene& s) { s.CreateGameObject("Carousel"); });
        // The real builder supplies the canvas and the home button that the screen meets in a
        // game; the sequence beside them shows whether the scene's time runs.
        Engine::SceneList::Register(2, "Game", [](Engine::Scene& s) {
            LumoGame::BuildGameScene(s, {});
            s.CreateGameObject("Sequence")->AddComponent<TimedSequence>();
        });
        Engine::SceneList::Register(3, "GameOver", BuildGameOverScene);
        Engine::SceneManager::LoadScene("Game");
        Frames(1);
        // Handed over by pointer, so flags that a test changes later take effect at the next save.
        PictureGallery::Install(&gallery);
    }
    void TearDown() override {
        // A test may install a provider that refers to one of its own locals, so the clock is put
        // back before the base class tears the world down.
        Engine::Clock::SetNowProvider(nullptr);
        Engine::Clock::SetUtcOffsetProvider(nullptr);
        GameTest::Fixture::TearDown();
        // Global to the engine; a value left over would change the speed of the next test.
        Engine::Time::timeScale = 1;
    }
    void OpenGameOver() {
        // Additive, so the game stays loaded underneath. A plain load would replace it and leave
        // the screen nothing to hold.
        Engine::SceneManager::LoadScene("GameOver", Engine::LoadSceneMode::Additive);
        Frames(2);
        // Each opening makes a new manager, so a test that loads the game again must come through
        // here before it uses `manager` or Find.
        manager = GameOverManager::Instance;
        ASSERT_NE(manager, nullptr);
    }
    // Any object of the end-of-play scene by name, shown or not.
    Engine::GameObject* Find(const char* name) {
        // Only the screen's own scene is searched, so an object of the same name in the game
        // beneath is not picked up. The `true` takes in inactive objects, which the hidden buttons
        // and the white cover need.
        for (Engine::GameObject* root : manager->gameObject()->scene().GetRootGameObjects())
            for (auto* t : root->GetComponentsInChildren<Engine::Transform>(true))
                if (t->gameObject()->name == name) return t->gameObject();
        ADD_FAILURE() << "no " << name;
        return nullptr;
    }
    // Rounds to the nearest frame at 60 a second: 0.7 s is 42 frames.
    static void RealSeconds(float s) { Frames(static_cast<int>(s * 60 + 0.5f)); }

    // Records each save and answers as told: refused, not written, or throwing.
    struct TestGallery final : PictureGallery {
        std::vector<std::string> saves, albums;
        std::vector<Engine::Vector2> sizes;
        bool granted = true, written = true;
        const char* throwText = nullptr;
        Android::GallerySaveResult Save(const Engine::Texture2D& image, const std::string& album,
                                        const std::string& fileName) override {
            // Recorded before any throw, so a failed try counts in `saves` too.
            saves.push_back(fileName);
            albums.push_back(album);
            sizes.push_back({static_cast<float>(image.width()), static_cast<float>(image.height())});
            if (throwText) throw Android::JavaException(throwText);
            Android::GallerySaveResult r;
            r.permissionGranted = granted;
            // Without permission nothing counts as written, so a test that refuses a save can
            // leave `written` at true.
            r.fileWritten = granted && written;
            return r;
        }
    };

    GameOverManager* manager = nullptr;
    TestGallery gallery;  // installed until the reset
};

// A tick is 100 ns, so the milliseconds are multiplied by 10 000 and added to the ticks at 1970:
// 17040672000000000 + 621355968000000000 = 638396640000000000.
TEST(GameOverTicks, LocalTimeTicksFromAFixedClock) {
    // 2024-01-01 00:00:00 UTC is 638396640000000000 ticks.
    EXPECT_EQ(GameOver::LocalTimeTicks(1704067200000LL, 0), 638396640000000000LL);
    // Zero milliseconds leaves just the constant part, the ticks from the start of year 1 to 1970.
    EXPECT_EQ(GameOver::LocalTimeTicks(0, 0), 621355968000000000LL);
    // Local time: the zone's offset is added; milliseconds count 10 000 ticks each.
    EXPECT_EQ(GameOver::LocalTimeTicks(1704067200123LL, 3600), 638396640000000000LL + 36000000000LL + 1230000LL);
    // West of UTC the offset is negative: 18 000 s at 10 000 000 ticks each are taken off.
    EXPECT_EQ(GameOver::LocalTimeTicks(1704067200000LL, -5 * 3600), 638396640000000000LL - 180000000000LL);
    Engine::Clock::SetNowProvider([] { return int64_t{1704067200000LL}; });
    Engine::Clock::SetUtcOffsetProvider([] { return 7200; });
    // Takes both the time and the offset from the clock; two hours add 72 000 000 000 ticks.
    EXPECT_EQ(GameOver::LocalTimeTicksNow(), 638396640000000000LL + 72000000000LL);
    // A plain TEST has no TearDown to put the clock back, so it is done here.
    Engine::Clock::SetNowProvider(nullptr);
    Engine::Clock::SetUtcOffsetProvider(nullptr);
}

TEST_F(GameOverTest, OpeningCountsTheSessionAndTakesTheGameCanvases) {
    OpenGameOver();
    EXPECT_EQ(Engine::Prefs::GetInt(LumoCore::Utils::FINISH_GAME_KEY), 1);
    // Just the game's canvas is taken. The screen's own must not be in the list, although it is
    // loaded by now.
    ASSERT_EQ(manager->activeSceneCanvases().size(), 1u);
    EXPECT_EQ(manager->activeSceneCanvases()[0]->gameObject()->name, LumoGame::SCENE_CANVAS_OBJECT);
    // The paused game's own buttons stay where they are, under the screen's backdrop.
    Engine::GameObject* home = Engine::GameObject::Find(LumoGame::HOME_BUTTON_OBJECT);
    ASSERT_NE(home, nullptr);
    EXPECT_TRUE(home->activeInHierarchy());
    // This load replaces the game and the screen together, so the next opening counts as a second
    // session.
    Engine::SceneManager::LoadScene("Game");
    Frames(2);
    OpenGameOver();
    EXPECT_EQ(Engine::Prefs::GetInt(LumoCore::Utils::FINISH_GAME_KEY), 2);
}

TEST_F(GameOverTest, TheGameBeneathHoldsUntilTheScreenGoes) {
    // 70 frames are about 1.17 s, enough for two half-second steps, so the count is known to run
    // before it is expected to stop.
    Frames(70);
    const int before = TimedSequence::steps;
    EXPECT_GE(before, 2);
    OpenGameOver();
    // Three seconds, in which a running game would add about six steps.
    Frames(180);
    EXPECT_EQ(TimedSequence::steps, before);
    EXPECT_TRUE(Engine::SceneManager::IsScenePaused(Engine::SceneManager::GetActiveScene()));
    // Play again: the game stays held until its scene is replaced.
    Engine::GameObject* again = Find(GameOver::PLAY_AGAIN_BUTTON_OBJECT);
    ASSERT_NE(again, nullptr);
    again->GetComponent<OpenSceneButton>()->OnClick();
    // The hold works on the scene and not on the global time scale, which stays 1 throughout.
    EXPECT_EQ(Engine::Time::timeScale, 1.0f);
    // After the click the old scene lives for one more frame and must not take a step in it; the
    // second frame brings the new scene.
    Frames(1);
    EXPECT_EQ(TimedSequence::steps, before);
    Frames(1);
    EXPECT_EQ(ActiveScene(), "SceneSelection");
    EXPECT_EQ(GameOverManager::Instance, nullptr);
    EXPECT_EQ(Engine::Time::timeScale, 1.0f);
}

// No close of its own: the screen goes only with the scene beneath, whichever way that is replaced.
TEST_F(GameOverTest, TheScreenLivesUntilTheSceneBeneathIsReplaced) {
    struct Case {
        const char* name;
        // Run only after the screen is open, because Find needs the current manager.
        std::function<void()> replace;
        const char* next;
    };
    const Case cases[] = {
        {"play again", [this] { Find(GameOver::PLAY_AGAIN_BUTTON_OBJECT)->GetComponent<OpenSceneButton>()->OnClick(); },
         "SceneSelection"},
        {"a load in place of the game", [] { Engine::SceneManager::LoadScene("SceneSelection"); }, "SceneSelection"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The case before ended in SceneSelection, so each one starts from a fresh game.
        Engine::SceneManager::LoadScene("Game");
        Frames(2);
        OpenGameOver();
        for (const char* name : {"CloseButton", "Close"})
            for (Engine::GameObject* root : manager->gameObject()->scene().GetRootGameObjects())
                for (auto* t : root->GetComponentsInChildren<Engine::Transform>(true))
                    EXPECT_NE(t->gameObject()->name, name) << "the screen has no close of its own";
        // Nothing of its own ends it: not time, not the overlay coming and going.
        RealSeconds(20);
        LumoCore::GlobalEvents::OnCoreSceneOpen.Raise("Library");
        LumoCore::GlobalEvents::OnCoreSceneClose.Raise("Library");
        Frames(2);
        // Compared with the pointer from the opening, so a screen that had closed and come back
        // would fail as well.
        ASSERT_EQ(GameOverManager::Instance, manager);
        EXPECT_TRUE(Engine::SceneManager::GetSceneByName("GameOver").isLoaded());
        c.replace();
        Frames(3);
        EXPECT_EQ(ActiveScene(), c.next);
        EXPECT_EQ(GameOverManager::Instance, nullptr);
        EXPECT_FALSE(Engine::SceneManager::GetSceneByName("GameOver").isLoaded());
    }
}

TEST_F(GameOverTest, OverlayTurnsTheScreenCardsAndGameOffAndOn) {
    OpenGameOver();
    auto* layout = EndSessionLayout::Instance;
    ASSERT_NE(layout, nullptr);
    // Both canvases are switched as components, so enabled() is read here and not the activity of
    // their objects. The pointers are taken before the overlay opens and stay good while it comes
    // and goes.
    Engine::Canvas* game = manager->activeSceneCanvases()[0].Get();
    Engine::Canvas* own = Find(GameOver::CANVAS_OBJECT)->GetComponent<Engine::Canvas>();
    LumoCore::GlobalEvents::OnCoreSceneOpen.Raise("Library");
    EXPECT_FALSE(own->enabled());
    EXPECT_FALSE(game->enabled());
    EXPECT_FALSE(layout->shown());
    LumoCore::GlobalEvents::OnCoreSceneClose.Raise("Library");
    EXPECT_TRUE(own->enabled());
    EXPECT_TRUE(game->enabled());
    EXPECT_TRUE(layout->shown());
}

struct ScreenRect {
    float left, bottom, right, top;
    float CentreX() const { return (left + right) / 2; }
    float CentreY() const { return (bottom + top) / 2; }
};

// Corners 0 and 2 are opposite each other, lower left and upper right, so two of the four are
// enough. The object must have a RectTransform, or the cast gives null.
ScreenRect RectOf(Engine::GameObject* go) {
    Engine::Vector3 c[4];
    dynamic_cast<Engine::RectTransform*>(go->transform())->GetWorldCorners(c);
    return {c[0].x, c[0].y, c[2].x, c[2].y};
}

TEST_F(GameOverTest, ButtonsAreCentredAndTheCardStaysBalancedAfterASave) {
    OpenGameOver();
    const ScreenRect screen = RectOf(Find(GameOver::CANVAS_OBJECT));
    const ScreenRect save = RectOf(Find(GameOver::SAVE_BUTTON_OBJECT));
    const ScreenRect again = RectOf(Find(GameOver::PLAY_AGAIN_BUTTON_OBJECT));
    // The pair is centred as a whole: with centres at 300 and 500 the screen's centre must be 400.
    EXPECT_NEAR((save.CentreX() + again.CentreX()) / 2, screen.CentreX(), 0.5f);
    EXPECT_NEAR(save.CentreY(), screen.CentreY(), 0.5f);
    EXPECT_NEAR(again.CentreY(), screen.CentreY(), 0.5f);
    manager->SaveScreenToGallery();
    Frames(2);
    Engine::GameObject* tick = nullptr;
    // Only active objects are searched, so a tick that exists but is hidden does not count. rfind
    // with position 0 tests whether the name begins with "Tick".
    for (auto* t : Find(GameOver::CANVAS_OBJECT)->GetComponentsInChildren<Engine::Transform>(false))
        if (t->gameObject()->name.rfind("Tick", 0) == 0) tick = t->gameObject();
    ASSERT_NE(tick, nullptr);
    // The tick takes the save button's place, clear of the play-again button.
    const ScreenRect mark = RectOf(tick);
    EXPECT_NEAR(mark.CentreX(), save.CentreX(), 0.5f);
    EXPECT_NEAR(mark.CentreY(), save.CentreY(), 0.5f);
    EXPECT_LT(mark.right, again.left);
    // When it goes, the play-again button is alone on the card, in its middle.
    RealSeconds(GameOverManager::TICK_SECONDS + GameOverManager::CENTRE_SECONDS + 0.2f);
    EXPECT_EQ(manager->vIcon(), nullptr);
    // Measured again, because `again` holds the numbers from before the move.
    const ScreenRect centred = RectOf(Find(GameOver::PLAY_AGAIN_BUTTON_OBJECT));
    EXPECT_NEAR(centred.CentreX(), screen.CentreX(), 0.5f);
    EXPECT_NEAR(centred.CentreY(), screen.CentreY(), 0.5f);
}

TEST_F(GameOverTest, SuccessfulSaveHidesTheButtonShowsTheTickAndFlashes) {
    OpenGameOver();
    Engine::GameObject* save = Find(GameOver::SAVE_BUTTON_OBJECT);
    Engine::GameObject* again = Find(GameOver::PLAY_AGAIN_BUTTON_OBJECT);
    Engine::GameObject* cover = Find(GameOver::WHITE_COVER_OBJECT);
    manager->SaveScreenToGallery();
    // Hidden for the frame that is read back, with the cards.
    EXPECT_FALSE(save->activeSelf());
    EXPECT_FALSE(again->activeSelf());
    EXPECT_FALSE(EndSessionLayout::Instance->shown());
    // One frame is enough for the picture to be read back, saved and answered.
    Frames(1);
    ASSERT_EQ(gallery.saves.size(), 1u);
    EXPECT_EQ(gallery.albums[0], GameOverManager::DEFAULT_ALBUM);
    // The picture covers the whole screen, not just the card.
    EXPECT_EQ(gallery.sizes[0].x, screenW);
    EXPECT_EQ(gallery.sizes[0].y, screenH);
    EXPECT_TRUE(again->activeSelf());
    EXPECT_TRUE(EndSessionLayout::Instance->shown());
    // Play again and the cards return after the capture, but the save button stays hidden because
    // the picture is already saved.
    EXPECT_FALSE(save->activeSelf());
    ASSERT_NE(manager->vIcon(), nullptr);
    EXPECT_TRUE(cover->activeSelf());
    // The flash is over by now while the tick still stands, so the two run on separate times.
    RealSeconds(0.7f);
    EXPECT_FALSE(cover->activeSelf());
    EXPECT_NE(manager->vIcon(), nullptr);
    RealSeconds(2.5f);  // the tick goes after 3 s of real time, though the game is paused
    EXPECT_EQ(manager->vIcon(), nullptr);
    // The end of the tick does not bring the save button back.
    EXPECT_FALSE(save->activeSelf());
}

// A null `exception` means that the gallery does not throw, and a null `logged` that no log text
// is asked for.
struct FailCase {
    const char* name;
    bool granted;
    bool written;
    const char* exception;
    const char* logged;
};
// GoogleTest finds this by argument type and prints the case's name instead of the bytes of the
// struct.
void PrintTo(const FailCase& c, std::ostream* os) { *os << c.name; }
class SaveFailures : public GameOverTest, public ::testing::WithParamInterface<FailCase> {};

TEST_P(SaveFailures, NoTickNoFlashAndTheButtonComesBack) {
    const FailCase& c = GetParam();
    // Set before the save, because the gallery reads its flags when it is called.
    gallery.granted = c.granted;
    gallery.written = c.written;
    gallery.throwText = c.exception;
    OpenGameOver();
    manager->SaveScreenToGallery();
    Frames(1);
    ASSERT_EQ(gallery.saves.size(), 1u);
    // Unlike after a success, the save button returns with play again, so the player can try once
    // more.
    EXPECT_TRUE(Find(GameOver::SAVE_BUTTON_OBJECT)->activeSelf());
    EXPECT_TRUE(Find(GameOver::PLAY_AGAIN_BUTTON_OBJECT)->activeSelf());
    EXPECT_EQ(manager->vIcon(), nullptr);
    EXPECT_FALSE(Find(GameOver::WHITE_COVER_OBJECT)->activeSelf());
    if (c.logged) {
        EXPECT_TRUE(Log().ContainsSubstring(c.logged));
    }
    // The log must carry the exception's own text, here "Gallery Fail: disk full".
    if (c.exception) {
        EXPECT_TRUE(Log().Contains(std::string("Gallery Fail: ") + c.exception));
    }
}

// Each case fails for one reason. The exception case has both flags true, so only the throw can
// cause its failure, and the refused case asks for no log line.
INSTANTIATE_TEST_SUITE_P(GameOver, SaveFailures,
                         ::testing::Values(FailCase{"PermissionRefused", false, false, nullptr, nullptr},
                                           FailCase{"NotWritten", true, false, nullptr, "Gallery Fail: "},
                                           FailCase{"Exception", true, true, "disk full", nullptr}),
                         [](const ::testing::TestParamInfo<FailCase>& info) { return std::string(info.param.name); });

TEST_F(GameOverTest, TwoSavesInARowTakeNewNames) {
    int64_t now = 1704067200000LL;
    // Captured by reference, so moving `now` on later moves the clock.
    Engine::Clock::SetNowProvider([&now] { return now; });
    Engine::Clock::SetUtcOffsetProvider([] { return 0; });
    OpenGameOver();
    gallery.granted = false;  // the first try is refused, so the button comes back
    manager->SaveScreenToGallery();
    Frames(1);
    ASSERT_TRUE(Find(GameOver::SAVE_BUTTON_OBJECT)->activeSelf());
    gallery.granted = true;
    // 1500 ms are 15 000 000 ticks, which is the difference between the two file names below.
    now += 1500;
    manager->SaveScreenToGallery();
    Frames(1);
    // The refused try is in the list as well, so the second entry is the first picture that was
    // written.
    ASSERT_EQ(gallery.saves.size(), 2u);
    EXPECT_EQ(gallery.saves[0], "638396640000000000");
    EXPECT_EQ(gallery.saves[1], "638396640015000000");
    EXPECT_FALSE(Find(GameOver::SAVE_BUTTON_OBJECT)->activeSelf());
    // A save while one is being taken is not started twice.
    Find(GameOver::SAVE_BUTTON_OBJECT)->SetActive(true);
    // The button was shown again by hand, so it cannot be what stops the second call. The first
    // call is still waiting for its frame, and the count goes from 2 to 3, not to 4.
    manager->SaveScreenToGallery();
    manager->SaveScreenToGallery();
    Frames(1);
    EXPECT_EQ(gallery.saves.size(), 3u);
}

}  // namespace

// The title sits in the card's sunny band, clear of its stars, and the title of
// every language fits its rect at full size in its script's font.
TEST(GameOverCardArt, TheTitleRectIsPlainBandAndEveryLanguagesTitleFitsIt) {
    auto card = Engine::Texture2D::LoadImageFile(std::string(LUMO_ASSETS_DIR) + "/Art/UI/EndPanel.png");
    ASSERT_NE(card, nullptr);
    // Art pixels and layout units must be the same size, because the layout constants below are
    // used directly as pixel positions.
    ASSERT_EQ(card->width(), static_cast<int>(GameOver::PANEL_WIDTH));
    const int left = static_cast<int>(GameOver::TITLE_SIDE_MARGIN);
    const int right = static_cast<int>(GameOver::PANEL_WIDTH - GameOver::TITLE_SIDE_MARGIN);
    // The title's rect in art pixels from the top, below the rim's soft inner edge.
    const int top = 14, bottom = top + static_cast<int>(GameOver::PANEL_BAND_HEIGHT);
    // The top four rows of the rect are left out, so the scan starts at row 18 from the top.
    const int firstPlainRow = top + 4;
    // Pixel rows count from the bottom, so a row counted from the top is turned over with height -
    // 1 - y. The colour to match is taken from the middle column at row 24.
    const Engine::Color32 band = card->GetPixel32(card->width() / 2, card->height() - 1 - (top + 10));
    int other = 0;
    for (int y = firstPlainRow; y < bottom; ++y)
        for (int x = left; x < right; ++x) {
            const Engine::Color32 p = card->GetPixel32(x, card->height() - 1 - y);
            // A pixel counts as foreign when a single channel is more than 6 away, which leaves
            // room for slight shading. With a band red of 250, a red of 244 passes and 243 does
            // not.
            if (std::abs(p.r - band.r) > 6 || std::abs(p.g - band.g) > 6 || std::abs(p.b - band.b) > 6) ++other;
        }
    EXPECT_EQ(other, 0) << "the title's rect holds a star or leaves the band";

    struct Case {
        const char* languageKey;
        const char* font;
        Engine::FontStyle style;
    };
    for (const Case& c : {Case{"localizedText_en", "Quicksand-Bold", Engine::FontStyle::Normal},
                          Case{"localizedText_de", "Quicksand-Bold", Engine::FontStyle::Normal},
                          Case{"localizedText_es", "Quicksand-Bold", Engine::FontStyle::Normal},
                          Case{"localizedText_fr", "Quicksand-Bold", Engine::FontStyle::Normal},
                          Case{"localizedText_he", "DejaVuSans", Engine::FontStyle::Bold},
                          Case{"localizedText_ru", "DejaVuSans", Engine::FontStyle::Bold}}) {
        std::ifstream in(std::string(LUMO_ASSETS_DIR) + "/Localization/" + c.languageKey + ".json");
        ASSERT_TRUE(in) << c.languageKey;
        const nlohmann::json document = nlohmann::json::parse(in);
        std::string title;
        // The file holds a list of key and value pairs, so the title is found by a walk through
        // it. If the key is missing, the title stays empty.
        for (const auto& item : document["items"])
            if (item["key"] == "gameover_well_done") title = item["value"].get<std::string>();
        // An empty title would have width 0 and pass the width check below, so it is ruled out
        // first.
        ASSERT_FALSE(title.empty()) << c.languageKey;
        auto font = Engine::Font::Load(c.font);
        ASSERT_NE(font, nullptr);
        float width = 0;
        // Decoded to code points first, so a Hebrew or Cyrillic letter of two bytes counts as one
        // character. The width is the sum of the advances at size 90, in the style the case names.
        for (char32_t ch : Engine::DecodeUtf8(title)) width += font->GetAdvance(ch, 90, c.style);
        // Leaves more than 40 pixels of the rect's width free.
        EXPECT_LT(width, right - left - 40) << c.languageKey << ": " << title;
        // The line may be taller than the band, by less than 10 pixels.
        EXPECT_LT(font->LineHeight(90, c.style), bottom - top + 10) << c.languageKey;
    }
}
