/*
 * Runs the letter carousel from its real scene builder between stub scenes, and checks which tile
 * is centred on entry, when taps and drags are answered, and what is kept between visits. The
 * opening helpers load the scene and then fetch its manager, so the list and tile helpers work
 * only after one of them. Results are read from the recorded clips, the stored settings and the
 * name of the active scene. Three parameter tables cover the saved focus, the conditions that
 * block a tap, and the direction of a drag.
 */
#include <gtest/gtest.h>

#include "support/GameClips.h"
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>


#include "core/GlobalEvents.h"
#include "engine/audio/Audio.h"
#include "engine/prefs/Prefs.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Graphic.h"
#include "engine/util/Log.h"
#include "engine/ui/CircularScrollList.h"
#include "game/assemble/LetterGameTools.h"
#include "game/selection/SceneSelectionButton.h"
#include "game/selection/SceneSelectionManager.h"
#include "game/selection/SceneSelectionScene.h"
#include "game/shared/GameTestFixture.h"
#include "game/shared/LevelData.h"
#include "presentation/scenes/ScreenLoader.h"
#include "presentation/sound/SoundManager.h"
#include "presentation/sound/SoundSetup.h"

namespace fs = std::filesystem;
using SceneSelection::SceneSelectionButton;
using SceneSelection::SceneSelectionManager;

namespace {

// The real carousel scene on a settings file, with a real sound manager on the
// game's clips (null output, so clip lengths are real).
class SceneSelectionTest : public GameTest::Fixture {
protected:
    // The settings are opened before any scene loads, because the carousel reads them on entry.
    // The sound manager comes last, once the first scene is running.
    void SetUp() override {
        GameTest::Fixture::SetUp();
        // The process id keeps test processes that run side by side out of each other's settings,
        // and the removal clears what an earlier process with the same id may have left.
        dir = fs::temp_directory_path() / ("lumo_selection_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        OpenPrefs();
        // Clips are recorded as name and channel, such as "SelectLetter@0", so a test can tell the
        // same clip on two channels apart. The callback holds this fixture and has to be removed
        // before the fixture goes.
        playedToken = LumoGame::LetterSound::played.Add([this](const std::string& clip, int channel) {
            played.push_back(clip + "@" + std::to_string(channel));
        });
        Engine::Audio::UseNullOutput(48000, 2);
        LumoCore::RegisterSoundAndMusic();
        // Only the carousel uses its real builder. The other scenes are stubs, just enough for a
        // scene change to have somewhere to go.
        Engine::SceneList::Register(0, "Start", [](Engine::Scene&) {});
        Engine::SceneList::Register(2, "Home", [](Engine::Scene& s) { s.CreateGameObject("HomeContent"); });
        Engine::SceneList::Register(3, "SceneSelection", BuildSceneSelectionScene);
        Engine::SceneList::Register(4, "FirstGamePlay", [](Engine::Scene& s) { s.CreateGameObject("Game"); });
        Engine::SceneManager::LoadScene("Start");
        Frames(1);
        MakeSoundManager();
    }
    // The listener goes first, so that nothing played during the teardown reaches this object. The
    // settings are closed before their folder is deleted.
    void TearDown() override {
        LumoGame::LetterSound::played.Remove(playedToken);
        GameTest::Fixture::TearDown();
        Engine::Prefs::Close();
        fs::remove_all(dir);
    }
    void OpenPrefs() { ASSERT_TRUE(Engine::Prefs::Open((dir / "prefs.sqlite").string())); }
    // The manager is kept across scene loads, so sound stays valid when a test leaves the carousel
    // and comes back.
    void MakeSoundManager() {
        Engine::GameObject* go = Engine::Instantiate(LumoCore::SoundManager::TEMPLATE_PATH);
        ASSERT_NE(go, nullptr);
        Engine::DontDestroyOnLoad(go);
        sound = go->GetComponent<LumoCore::SoundManager>();
        ASSERT_TRUE(TestGameClips::AddTo(*sound));
    }
    // Opens the carousel and runs its first frames (start sequence begun).
    void OpenCarousel() {
        // Each visit builds a new manager, so the pointer is fetched again here. One kept from an
        // earlier visit would point to a destroyed object.
        Engine::SceneManager::LoadScene("SceneSelection");
        Frames(2);
        ASSERT_EQ(ActiveScene(), "SceneSelection");
        manager = SceneSelectionManager::Instance;
        ASSERT_NE(manager, nullptr);
    }
    // A later visit: the introduction was seen before.
    void OpenReadyCarousel() {
        // A stored count of 1 is enough to skip the introduction. It has to be written before the
        // scene loads, and canPlay then turns true within the 0.2 seconds that follow.
        Engine::Prefs::SetInt(SceneSelectionManager::ENTER_TIMES_KEY, 1);
        OpenCarousel();
        Seconds(0.2f);
        ASSERT_TRUE(manager->canPlay);
    }
    // The added half rounds to the nearest frame. A product of 11.9999 for 0.2 seconds gives 12
    // frames, where plain truncation would give 11.
    static void Seconds(float s) { Frames(static_cast<int>(s * 60.0f + 0.5f)); }
    Engine::CircularScrollList* List() const { return manager->circularList(); }
    // The index follows the list's box order, where 0 is Z and 25 is A. It must lie between 0 and
    // 25, so callers wrap it first.
    SceneSelectionButton* Tile(int index) const { return manager->buttons()[static_cast<size_t>(index)].Get(); }
    SceneSelectionButton* CentredTile() const { return Tile(List()->CenteredIndex()); }
    int Count(const std::string& clipAtChannel) const {
        return static_cast<int>(std::count(played.begin(), played.end(), clipAtChannel));
    }
    bool Played(const std::string& clipAtChannel) const { return Count(clipAtChannel) > 0; }
    // Screen point (bottom-left origin) of a tile's centre.
    Engine::Vector2 ScreenOf(SceneSelectionButton* tile) const {
        // The position is used without conversion, which holds as long as the canvas is laid out
        // in screen pixels.
        Engine::Vector3 p = tile->transform()->position();
        return {p.x, p.y};
    }

    fs::path dir;
    LumoCore::SoundManager* sound = nullptr;
    SceneSelectionManager* manager = nullptr;
    std::vector<std::string> played;
    Engine::EventToken playedToken{};
};

// With saved false the key is left unset and value is not used. centred is the box expected in the
// middle, savedAfter the number stored for the next visit.
struct FocusCase {
    const char* name;
    bool saved;
    int value;
    int centred;
    int savedAfter;
};
// GoogleTest prints a parameter through this function, so a failure shows the case's name and not
// the bytes of the struct.
void PrintTo(const FocusCase& c, std::ostream* os) { *os << c.name; }

class FocusIndexTable : public SceneSelectionTest, public ::testing::WithParamInterface<FocusCase> {};

// A saved number past the end wraps, so 30 gives 30 - 26 = 4, a negative one counts as 0, and a
// missing one gives 25. Entry then stores the box before the centred one: 4 leaves 3, and 0 wraps
// to 25.
TEST_P(FocusIndexTable, CentresTheSavedBoxAndSavesTheOneBefore) {
    const FocusCase& c = GetParam();
    if (c.saved) Engine::Prefs::SetInt(SceneSelectionManager::FOCUS_INDEX_KEY, c.value);
    OpenCarousel();
    EXPECT_EQ(List()->boxCount(), 26);
    EXPECT_EQ(List()->CenteredIndex(), c.centred);
    // Box 25 is 'Z' - 25 = 'A', and box 4 is 'V'.
    EXPECT_EQ(CentredTile()->MyLetter(), static_cast<char16_t>(u'Z' - c.centred));  // boxes run Z to A
    // The default of -99 is no possible box, so a key that was never written cannot pass for a
    // saved one.
    EXPECT_EQ(Engine::Prefs::GetInt(SceneSelectionManager::FOCUS_INDEX_KEY, -99), c.savedAfter);
}

INSTANTIATE_TEST_SUITE_P(SceneSelection, FocusIndexTable,
                         ::testing::Values(FocusCase{"Absent", false, 0, 25, 24}, FocusCase{"Zero", true, 0, 0, 25},
                                           FocusCase{"Thirty", true, 30, 4, 3}, FocusCase{"Negative", true, -7, 0, 25},
                                           FocusCase{"Last", true, 25, 25, 24}, FocusCase{"Twelve", true, 12, 12, 11}),
                         [](const ::testing::TestParamInfo<FocusCase>& info) { return std::string(info.param.name); });

// Going to Home between visits destroys the carousel, so each visit has to take its focus from the
// settings.
TEST_F(SceneSelectionTest, VisitsStepTheFocusDownAndWrap) {
    std::vector<int> centred;
    for (int visit = 0; visit < 3; ++visit) {
        OpenCarousel();
        centred.push_back(List()->CenteredIndex());
        Engine::SceneManager::LoadScene("Home");
        Frames(2);
    }
    EXPECT_EQ(centred, (std::vector<int>{25, 24, 23}));
    // Jumping straight to 0 tests the wrap without 23 more visits.
    Engine::Prefs::SetInt(SceneSelectionManager::FOCUS_INDEX_KEY, 0);
    OpenCarousel();
    EXPECT_EQ(List()->CenteredIndex(), 0);
    Engine::SceneManager::LoadScene("Home");
    Frames(2);
    OpenCarousel();
    EXPECT_EQ(List()->CenteredIndex(), 25);
}

// The mascot and the dark panel must be up, and taps blocked, until the first line has been
// spoken. Only then do the second line and the tiles come in.
TEST_F(SceneSelectionTest, FirstVisitIntroducesOnceAcrossARestart) {
    OpenCarousel();
    EXPECT_FALSE(manager->bunny()->activeSelf());
    Seconds(0.2f);
    // The mascot is in, and the centred tile does not answer yet.
    EXPECT_TRUE(manager->bunny()->activeSelf());
    EXPECT_TRUE(manager->darkPanel()->activeSelf());
    Tap(ScreenOf(CentredTile()));
    EXPECT_FALSE(Played("SelectLetter@0"));
    EXPECT_FALSE(manager->canPlay);
    Seconds(1.5f);
    EXPECT_TRUE(Played("gameintroduction_2@0"));
    // The length is taken from the clip itself, so the waits below stay right for a recording of
    // another length.
    const float line = sound->GetSoundLength("gameintroduction_2");
    ASSERT_GT(line, 0.5f);
    // At this point the next line must still be waiting. It has to start within the 0.4 seconds
    // after it, so the two checks close in on the pause from both sides.
    Seconds(line + 0.6f);
    EXPECT_FALSE(Played("gameintroduction_3@0"));
    EXPECT_FALSE(manager->canPlay);
    Seconds(0.4f);
    EXPECT_TRUE(Played("gameintroduction_3@0"));
    EXPECT_TRUE(manager->canPlay);
    EXPECT_FALSE(manager->bunny()->activeSelf());
    EXPECT_FALSE(manager->darkPanel()->activeSelf());
    // The visit is counted once the introduction is over, and this count is what keeps it from
    // running again.
    EXPECT_EQ(Engine::Prefs::GetInt(SceneSelectionManager::ENTER_TIMES_KEY), 1);

    // A restart: the settings come back from the file; no second introduction.
    Engine::SceneManager::LoadScene("Home");
    Frames(2);
    // Closing and opening again forces the values to be read from the file, as after a real
    // restart.
    Engine::Prefs::Close();
    OpenPrefs();
    played.clear();
    OpenCarousel();
    EXPECT_EQ(manager->enterTime(), 1);
    Seconds(0.2f);
    EXPECT_FALSE(manager->bunny()->activeSelf());
    EXPECT_TRUE(manager->canPlay);
    EXPECT_TRUE(manager->isIndroductionSoundPlay);
    // On a later visit the line plays on channel 1, where the introduction used channel 0.
    // Comparing the whole list also shows that nothing else was played.
    EXPECT_EQ(played, std::vector<std::string>{"gameintroduction_3@1"});
    // Waiting well past the line shows that a later visit does not raise the count.
    Seconds(8);
    EXPECT_EQ(Engine::Prefs::GetInt(SceneSelectionManager::ENTER_TIMES_KEY), 1);
}

TEST_F(SceneSelectionTest, TapStopsTheIntroductionLineAtOnce) {
    OpenReadyCarousel();
    ASSERT_TRUE(sound->IsPlaying(1));
    // The index wraps, so with box 25 in the middle the tile beside it is box 0. No frame runs
    // before the check: the tap itself must stop the line.
    Tile((List()->CenteredIndex() + 1) % 26)->OnClick();
    EXPECT_FALSE(sound->IsPlaying(1));
}

// Each value is a state in which a tap may arrive: nothing in the way, the introduction running, a
// scene change under way, or a letter already chosen. All but the first must block the tap
// completely.
enum class Gate { None, Introduction, Transition, AlreadyChosen };
// A tap either chooses the centred tile or scrolls to one at the side, so chooses and scrolls are
// never both true. A blocked tap has both false.
struct TapCase {
    const char* name;
    Gate gate;
    int offset;  // from the centred tile
    bool chooses;
    bool scrolls;
};
void PrintTo(const TapCase& c, std::ostream* os) { *os << c.name; }

class TapTable : public SceneSelectionTest, public ::testing::WithParamInterface<TapCase> {};

TEST_P(TapTable, TapsAreGated) {
    const TapCase& c = GetParam();
    OpenReadyCarousel();
    if (c.gate == Gate::Introduction) manager->canPlay = false;
    if (c.gate == Gate::AlreadyChosen) manager->SetLetterClicked(true);
    // A real loader is started here, since a running scene change is what should block the tap.
    // The assertion makes sure it is still loading when the tap comes.
    if (c.gate == Gate::Transition) {
        auto* loaderObject = Engine::GameObject::Create("ScreenLoader");
        Engine::DontDestroyOnLoad(loaderObject);
        auto* loader = loaderObject->AddComponent<LumoCore::ScreenLoader>();
        loader->MoveToScene("Home", LumoCore::ScreenTransitionDirection::Right, 0.5f, LumoCore::ScreenTransition::None);
        ASSERT_TRUE(loader->IsLoadingScreen());
    }
    const int centred = List()->CenteredIndex();
    played.clear();
    // C++ keeps the sign in a remainder, so 26 is added first: box 0 with offset -3 gives 23 and
    // not -3.
    Tile((centred + c.offset + 26) % 26)->OnClick();
    EXPECT_EQ(Played("SelectLetter@0"), c.chooses);
    EXPECT_EQ(List()->isMoving(), c.scrolls);
    // A blocked tap must not make any sound at all, which is stricter than not playing the
    // selection clip.
    if (c.gate != Gate::None) {
        EXPECT_EQ(played, std::vector<std::string>{});
    }
    // The scene change under way would soon take the list and its tiles with it, so this case ends
    // before more time passes.
    if (c.gate == Gate::Transition) return;
    Seconds(1.2f);
    // A tap at the side only brings the tile to the middle. The letter stays unset until a centred
    // tile is tapped.
    if (c.scrolls) {
        EXPECT_EQ(List()->CenteredIndex(), (centred + c.offset + 26) % 26);
        EXPECT_EQ(GameData::LetterChoosed, 0);
    }
    if (c.chooses) {
        EXPECT_EQ(GameData::LetterChoosed, static_cast<char16_t>(u'Z' - centred));
    }
}

INSTANTIATE_TEST_SUITE_P(
    SceneSelection, TapTable,
    ::testing::Values(TapCase{"CentreReady", Gate::None, 0, true, false},
                      TapCase{"SideRight", Gate::None, 1, false, true},
                      TapCase{"SideFarLeft", Gate::None, -3, false, true},
                      TapCase{"DuringIntroduction", Gate::Introduction, 0, false, false},
                      TapCase{"SideDuringIntroduction", Gate::Introduction, 2, false, false},
                      TapCase{"DuringTransition", Gate::Transition, 0, false, false},
                      TapCase{"WhileOpening", Gate::AlreadyChosen, 0, false, false},
                      TapCase{"SideWhileOpening", Gate::AlreadyChosen, 1, false, false}),
    [](const ::testing::TestParamInfo<TapCase>& info) { return std::string(info.param.name); });

// This one goes through simulated touches and not through OnClick, so it also proves that the tile
// can be hit on the screen.
TEST_F(SceneSelectionTest, CentredTileOpensItsGameAfterTheStartClip) {
    Engine::Prefs::SetInt(SceneSelectionManager::FOCUS_INDEX_KEY, 25);
    OpenReadyCarousel();
    SceneSelectionButton* a = CentredTile();
    ASSERT_EQ(a->MyLetter(), u'A');
    Tap(ScreenOf(a));
    EXPECT_TRUE(Played("SelectLetter@0"));
    EXPECT_TRUE(manager->isLetterClicked());
    // The way home is shut as soon as a letter is chosen, or a tap there could start a second
    // scene change.
    EXPECT_FALSE(manager->homeButton()->interactable());
    // A second tap while it opens does nothing.
    Tap(ScreenOf(a));
    EXPECT_EQ(Count("SelectLetter@0"), 1);
    // The pulse: up to 1, then down to 0.85, then the letter and "startgame".
    Seconds(0.25f);
    // The tolerance is wider here because the scale is caught in mid-pulse. The end value below is
    // at rest and is checked more closely.
    EXPECT_NEAR(a->transform()->localScale().x, 1.0f, 0.05f);
    EXPECT_FALSE(Played("startgame@0"));
    Seconds(0.3f);
    EXPECT_NEAR(a->transform()->localScale().x, SceneSelectionButton::PULSE_END_SCALE, 0.01f);
    EXPECT_TRUE(Played("startgame@0"));
    EXPECT_EQ(GameData::LetterChoosed, u'A');
    const float startClip = sound->GetSoundLength("startgame");
    ASSERT_GT(startClip, 0.1f);
    // The game must wait for the start clip: about 0.1 seconds before its end the carousel is
    // still there, and 0.3 seconds later the game is open.
    Seconds(startClip - 0.1f);
    EXPECT_EQ(ActiveScene(), "SceneSelection");
    Seconds(0.3f);
    EXPECT_EQ(ActiveScene(), "FirstGamePlay");
}

struct DragCase {
    const char* name;
    float dx;
    const char* clip;
};
void PrintTo(const DragCase& c, std::ostream* os) { *os << c.name; }
class DragSoundTable : public SceneSelectionTest, public ::testing::WithParamInterface<DragCase> {};

// Only the sign of the horizontal movement counts: above zero is right, and zero falls to left
// with the negative values. The vertical 3 is there to show that it has no say.
TEST_P(DragSoundTable, DragDirectionPicksTheSound) {
    OpenReadyCarousel();
    played.clear();
    Engine::PointerEventData e;
    e.delta = {GetParam().dx, 3};
    manager->OnLoopScrollBeginDrag(e);
    EXPECT_EQ(played, std::vector<std::string>{GetParam().clip});
    // Once a letter is chosen, drags are silent.
    manager->SetLetterClicked(true);
    manager->OnLoopScrollBeginDrag(e);
    // The count is still 1 from the first drag, so the second one added nothing.
    EXPECT_EQ(played.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(SceneSelection, DragSoundTable,
                         ::testing::Values(DragCase{"Right", 12, "Scroll Right@0"}, DragCase{"Left", -12, "Scroll Left@0"},
                                           DragCase{"Straight", 0, "Scroll Left@0"}),
                         [](const ::testing::TestParamInfo<DragCase>& info) { return std::string(info.param.name); });

TEST_F(SceneSelectionTest, FingerSwipeScrollsWithItsSound) {
    OpenReadyCarousel();
    const int centred = List()->CenteredIndex();
    played.clear();
    // Finger from the centre to the left by about one tile, then held and lifted: the next letter,
    // the box before in the list's order, comes in from the right.
    const int next = (centred + 25) % 26;
    // Both points are taken before the finger goes down, because the tiles move along with the
    // drag.
    const Engine::Vector2 from = ScreenOf(CentredTile());
    const float tile = ScreenOf(Tile(next)).x - from.x;
    ASSERT_GT(tile, 10);
    Engine::TestInput::Press(from);
    Frames(1);
    // The distance is covered in 20 equal steps, one per frame, so the list sees a steady drag and
    // not a single jump.
    for (int i = 1; i <= 20; ++i) {
        Engine::TestInput::Move({from.x - tile * i / 20.0f, from.y});
        Frames(1);
    }
    // Holding still before the release takes the speed out of the gesture, so the list settles on
    // the next tile and is not thrown past it.
    Frames(20);
    Engine::TestInput::Release({from.x - tile, from.y});
    Frames(1);
    EXPECT_EQ(played, std::vector<std::string>{"Scroll Left@0"});
    Seconds(1.5f);
    EXPECT_EQ(List()->CenteredIndex(), next);
    // The box order runs from Z to A, so one box back is one letter on: from A at 25 to B at 24.
    EXPECT_EQ(CentredTile()->MyLetter(), static_cast<char16_t>(Tile(centred)->MyLetter() + 1));
    // The drag was not a tap on the tile it started on.
    EXPECT_FALSE(Played("SelectLetter@0"));
}

// Canvas and camera must go off together while another scene lies on top, and come back together
// when it closes.
TEST_F(SceneSelectionTest, OverlayScenesTurnTheCarouselOffAndOn) {
    OpenReadyCarousel();
    LumoCore::GlobalEvents::OnCoreSceneOpen.Raise("Library");
    EXPECT_FALSE(manager->canvas()->enabled());
    EXPECT_FALSE(manager->camera()->enabled());
    LumoCore::GlobalEvents::OnCoreSceneClose.Raise("Library");
    EXPECT_TRUE(manager->canvas()->enabled());
    EXPECT_TRUE(manager->camera()->enabled());
    // Gone with its scene: the events reach nothing.
    Engine::SceneManager::LoadScene("Home");
    Frames(2);
    EXPECT_EQ(SceneSelectionManager::Instance, nullptr);
    // There is nothing to compare after this call. It passes if raising the event does not reach
    // the destroyed manager.
    LumoCore::GlobalEvents::OnCoreSceneOpen.Raise("Library");
}

// Both carousel keys are removed, the focus as well as the visit count, while a key of another
// part stays.
TEST_F(SceneSelectionTest, DeleteEnterTimesKeepsOtherSettings) {
    Engine::Prefs::SetInt(SceneSelectionManager::ENTER_TIMES_KEY, 3);
    Engine::Prefs::SetInt(SceneSelectionManager::FOCUS_INDEX_KEY, 7);
    Engine::Prefs::SetString("LumoCore_DeviceId", "kept");
    SceneSelectionManager::DeleteEnterTimes();
    EXPECT_FALSE(Engine::Prefs::HasKey(SceneSelectionManager::ENTER_TIMES_KEY));
    EXPECT_FALSE(Engine::Prefs::HasKey(SceneSelectionManager::FOCUS_INDEX_KEY));
    EXPECT_EQ(Engine::Prefs::GetString("LumoCore_DeviceId"), "kept");
}

// The manager gets a list without boxes and none of its other parts. With a box count of 0 there
// is nothing to wrap the saved index by, so the saved 5 must stay as it is and the current item
// must be null.
TEST_F(SceneSelectionTest, NoTilesIsNotADivisionByZero) {
    auto* go = Engine::GameObject::Create<Engine::RectTransform>("EmptyList");
    auto* list = go->AddComponent<Engine::CircularScrollList>();
    list->Init();
    auto* m = Engine::GameObject::Create("M")->AddComponent<SceneSelectionManager>();
    SceneSelectionManager::Parts parts;
    parts.circularList = list;
    m->SetParts(parts);
    Engine::Prefs::SetInt(SceneSelectionManager::FOCUS_INDEX_KEY, 5);
    m->ShowEnterSceneTween();
    EXPECT_EQ(Engine::Prefs::GetInt(SceneSelectionManager::FOCUS_INDEX_KEY), 5);
    EXPECT_EQ(m->GetCurrentListItem(), nullptr);
}

}  // namespace

// A letter whose level file is refused stays on the carousel greyed out, and a
// tap on it starts nothing; the refusal is one error naming the file and field.
TEST_F(SceneSelectionTest, ALetterWithBadLevelDataIsGreyedOutAndDoesNotStart) {
    // The test needs one altered level file, so it builds its own asset folder. Everything but
    // LetterData is linked to save copying. The level files are real copies, because writing
    // through a link would change the originals.
    const fs::path assets = dir / "assets";
    fs::create_directories(assets / "LetterData");
    for (auto& e : fs::directory_iterator(LUMO_ASSETS_DIR))
        if (e.path().filename() != "LetterData") fs::create_directory_symlink(e.path(), assets / e.path().filename());
    for (auto& e : fs::directory_iterator(fs::path(LUMO_ASSETS_DIR) / "LetterData"))
        fs::copy_file(e.path(), assets / "LetterData" / e.path().filename());
    {
        std::ifstream in(assets / "LetterData" / "LetterA.json");
        nlohmann::json a = nlohmann::json::parse(in);
        // The field needs two numbers and gets one, which leaves valid JSON that breaks only the
        // level's own rules.
        a["assembly"]["pieces"][0]["separatedPosition"] = {1.5};
        std::ofstream(assets / "LetterData" / "LetterA.json", std::ios::trunc) << a.dump();
    }
    Engine::Resources::SetRoot(assets.string());
    // The results of earlier level checks are dropped after the root has changed, so that the
    // altered file is really examined.
    LumoGame::ResetLevelChecks();
    // The capture must start before the carousel opens, because the refusal is logged while it
    // opens.
    Engine::ScopedLogCapture capture;
    OpenReadyCarousel();
    const std::string refused =
        "Level data refused: LetterData/LetterA.json: assembly.pieces[0].separatedPosition: must hold 2 entries, has 1";
    EXPECT_TRUE(capture->Contains(refused));
    SceneSelectionButton* a = Tile(25);
    SceneSelectionButton* b = Tile(24);
    ASSERT_EQ(a->MyLetter(), u'A');
    EXPECT_FALSE(a->playable);
    // The neighbour B shows that one bad file greys out its own letter and no other.
    EXPECT_TRUE(b->playable);
    EXPECT_LT(a->GetComponent<Engine::Image>()->color.r, 0.6f);
    EXPECT_EQ(b->GetComponent<Engine::Image>()->color.r, 1.0f);
    // The game's own loader refuses the level too, without a second line for it.
    EXPECT_EQ(LumoGame::LoadLetterData("LetterData/LetterA"), nullptr);
    const std::vector<std::string> texts = capture->Texts();
    // Both the carousel and the loader have met the bad file by now, so a count of 1 proves that
    // the error is not repeated.
    EXPECT_EQ(std::count(texts.begin(), texts.end(), refused), 1);
    // Centred and tapped: nothing starts.
    List()->MoveToIndex(25, false);
    Frames(1);
    ASSERT_EQ(CentredTile(), a);
    a->OnClick();
    Seconds(2);
    EXPECT_EQ(ActiveScene(), "SceneSelection");
    EXPECT_FALSE(manager->isLetterClicked());
    // The refusal of A belongs to this test's folder and must not be remembered when a later test
    // uses the normal assets.
    LumoGame::ResetLevelChecks();
}
