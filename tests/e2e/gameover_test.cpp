// Finish pressed in the tracing game: the end-of-play screen opens over it and
// its save button puts a picture of the game, without any buttons, into the gallery.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "android/Device.h"
#include "android/Gallery.h"
#include "core/Utils.h"
#include "engine/audio/Audio.h"
#include "engine/core/Core.h"
#include "engine/core/TestReset.h"
#include "engine/input/Input.h"
#include "engine/input/TestInput.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Graphics.h"
#include "engine/core/Screen.h"
#include "engine/render/Texture2D.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "game/GameData.h"
#include "game/LetterGameScenes.h"
#include "game/gameover/GameOverManager.h"
#include "game/gameover/GameOverScene.h"
#include "game/shared/GameSceneBuilder.h"
#include "game/shared/TweenManager.h"
#include "presentation/sound/SoundSetup.h"
#include "presentation/windows/WindowManager.h"
#include "support/RenderFixtures.h"

namespace fs = std::filesystem;

namespace {

// Ties a button's name to the colour the tests look for, so a button is recognised in a captured
// image by counting pixels and not by asking the scene.
struct Marker {
    const char* name;
    Engine::Color32 rgb;
};
// Any two of these colours differ by far more than 3 in at least one channel, the tolerance
// PixelsOf allows, so a pixel can count for one button only. A new entry has to keep that
// distance.
const Marker kButtons[] = {{"save", {233, 30, 99, 255}},   {"play again", {26, 188, 156, 255}},
                           {"close", {108, 92, 231, 255}},  {"finish", {231, 76, 60, 255}},
                           {"home", {255, 140, 26, 255}},   {"next", {46, 204, 113, 255}},
                           {"write again", {155, 89, 182, 255}}};
// The names are compared by content, not by pointer. A name that is not in the table gives the
// first entry, "save", so callers must spell it exactly as listed.
const Marker& MarkerOf(const char* name) {
    for (const Marker& m : kButtons)
        if (std::string(m.name) == name) return m;
    return kButtons[0];
}
// Averages red, green and blue over all pixels on the channels' own scale: a single pixel of 30,
// 60, 90 gives 180 / 3 = 60. The image must have at least one pixel, since its size is the
// divisor.
float MeanBrightness(const Engine::Texture2D& image) {
    double sum = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            Engine::Color32 p = image.GetPixel32(x, y);
            sum += p.r + p.g + p.b;
        }
    return static_cast<float>(sum / (3.0 * image.width() * image.height()));
}

// Counts pixels within 3 of the colour in each channel; alpha is not compared. For "save" (233,
// 30, 99), a pixel of 236, 27, 99 counts and one of 237, 30, 99 does not. A clearly dimmed button
// therefore counts as absent.
int PixelsOf(const Engine::Texture2D& image, Engine::Color32 c) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            Engine::Color32 p = image.GetPixel32(x, y);
            if (std::abs(p.r - c.r) <= 3 && std::abs(p.g - c.g) <= 3 && std::abs(p.b - c.b) <= 3) ++n;
        }
    return n;
}

class GameOverE2E : public ::testing::Test {
protected:
    void SetUp() override {
        // The saved picture is later expected to measure exactly this 320 by 240.
        RenderTest::ResetWorld(320, 240, true);
        Engine::Resources::SetRoot(LUMO_ASSETS_DIR);
        // The process id keeps test processes that run at the same time in separate directories;
        // whatever an earlier process with the same id left there is removed first.
        dir = fs::temp_directory_path() / ("lumo_gameover_e2e_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        // A fatal failure in SetUp skips the test body, but TearDown still runs.
        ASSERT_TRUE(Android::Device::Open((dir / "device").string()));
        ASSERT_TRUE(Engine::Prefs::Open((dir / "prefs.sqlite").string()));
        Engine::Audio::UseNullOutput(48000, 2);
        LumoCore::RegisterSoundAndMusic();
        Engine::SceneList::Register(0, "Start", [](Engine::Scene&) {});
        Engine::SceneList::Register(3, "SceneSelection", [](Engine::Scene& s) { s.CreateGameObject("Carousel"); });
        Engine::SceneList::Register(5, "SecondGamePlay", LumoGame::SecondGamePlayBuilder());
        Engine::SceneList::Register(7, "GameOver", LumoGame::GameOverBuilder());
        Engine::SceneManager::LoadScene("Start");
        Engine::Application::Step(1);
        // The back key reaches the scenes through the window manager.
        LumoCore::WindowManager::OnBackButtonAction.Clear();
        Engine::GameObject* windows = Engine::GameObject::Create("WindowManager");
        // The tests replace scenes several times, and the back key must still find this object
        // afterwards.
        Engine::DontDestroyOnLoad(windows);
        windows->AddComponent<LumoCore::WindowManager>()->AddNameBackScene(
            LumoCore::Name_Back_Scene{{"SecondGamePlay", {"SceneSelection", false}}});
    }
    void TearDown() override {
        // The engine's objects go first, while the preferences and the device are still open; the
        // directory goes last, once nothing holds files in it.
        Engine::TestReset::All();
        Engine::SceneList::Clear();
        Engine::Prefs::Close();
        Android::Device::Close();
        // The time scale is global, so a changed value would carry over into the next test of this
        // process.
        Engine::Time::timeScale = 1;
        fs::remove_all(dir);
    }
    static void TapOn(Engine::GameObject* go) {
        ASSERT_NE(go, nullptr);
        Engine::Vector3 p = go->transform()->position();
        Engine::TestInput::Press({p.x, p.y});
        Engine::Application::Step(1);
        Engine::TestInput::Release({p.x, p.y});
        Engine::Application::Step(1);
    }
    // Looks only in the GameOver scene, so an object of the same name in the game beneath is not
    // picked up. Gives null when nothing matches, which TapOnUi reports as a failure.
    static Engine::GameObject* FindInScene(const std::string& name) {
        for (Engine::GameObject* root : Engine::SceneManager::GetSceneByName("GameOver").GetRootGameObjects())
            for (auto* t : root->GetComponentsInChildren<Engine::Transform>(true))
                if (t->gameObject()->name == name) return t->gameObject();
        return nullptr;
    }
    // The tracing game skipped to its end, so that its next and write-again buttons show.
    void PlayTracingToItsButtons() {
        // The letter is set before the load so that it is already there when the scene is built.
        GameData::LetterChoosed = u'A';
        Engine::SceneManager::LoadScene("SecondGamePlay");
        Engine::Application::Step(2);
        ASSERT_EQ(Engine::SceneManager::GetActiveScene().name(), "SecondGamePlay");
        Engine::GameObject* skip = Engine::GameObject::Find("SkipButton");
        Engine::GameObject* next = Engine::GameObject::Find("NextButton");
        ASSERT_NE(skip, nullptr);
        ASSERT_NE(next, nullptr);
        auto* skipButton = skip->GetComponent<Engine::Button>();
        // Waits at most 1200 frames for the button to accept taps and to have grown to nearly full
        // size. Running out of frames does not fail here; it shows in the check on the next
        // button's scale below.
        for (int i = 0; i < 60 * 20 && !(skipButton->IsInteractable() && skip->transform()->localScale().x > 0.99f); ++i)
            Engine::Application::Step(1);
        TapOnUi(skip);
        for (int i = 0; i < 60 * 20 && next->transform()->localScale().x < 0.99f; ++i) Engine::Application::Step(1);
        ASSERT_GT(next->transform()->localScale().x, 0.99f);
        Engine::Application::Step(30);
    }
    void Finish() {
        TapOnUi(Engine::GameObject::Find(LumoGame::FINISH_BUTTON_OBJECT));
        Engine::Application::Step(2);
        // A failed ASSERT in a helper ends that helper only; the calling test records the failure
        // and carries on.
        ASSERT_NE(GameOver::GameOverManager::Instance, nullptr);
    }
    // A UI object's centre in screen pixels.
    static void TapOnUi(Engine::GameObject* go) {
        ASSERT_NE(go, nullptr);
        auto* canvas = go->GetComponentInParent<Engine::Canvas>();
        Engine::Vector3 c[4];
        dynamic_cast<Engine::RectTransform*>(go->transform())->GetWorldCorners(c);
        // Corners 0 and 2 lie diagonally opposite, so their midpoint is the centre.
        const Engine::Vector2 centre = ((c[0] + c[2]) * 0.5f).xy();
        // Inverts ScreenToWorld by sampling two pixels, which holds as long as the mapping is a
        // plain scale and offset on each axis. With w0 = (-4, -3) and 0.025 units per pixel, a
        // centre at (0, 0) gives 4 / 0.025 = 160 and 3 / 0.025 = 120.
        const Engine::Vector2 w0 = canvas->ScreenToWorld({0, 0}), w1 = canvas->ScreenToWorld({1, 1});
        const Engine::Vector2 p{(centre.x - w0.x) / (w1.x - w0.x), (centre.y - w0.y) / (w1.y - w0.y)};
        // Press and release fall in separate frames, so the interface sees the button go down
        // before it comes up.
        Engine::TestInput::Press(p);
        Engine::Application::Step(1);
        Engine::TestInput::Release(p);
        Engine::Application::Step(1);
    }
    // The short way to the end screen: the finish button is pressed after 45 frames, with no skip
    // and no wait for the next button.
    void PlayTracingAndFinish() {
        GameData::LetterChoosed = u'A';
        Engine::SceneManager::LoadScene("SecondGamePlay");
        Engine::Application::Step(45);
        ASSERT_EQ(Engine::SceneManager::GetActiveScene().name(), "SecondGamePlay");
        Finish();
    }
    // A missing album gives an empty list. Directory order is unspecified, so an index is
    // meaningful only when there is exactly one picture.
    std::vector<fs::path> Pictures() const {
        std::vector<fs::path> out;
        const fs::path album = dir / "device" / "Pictures" / GameOver::GameOverManager::DEFAULT_ALBUM;
        if (fs::exists(album))
            for (auto& e : fs::directory_iterator(album)) out.push_back(e.path());
        return out;
    }
    fs::path dir;
};

TEST_F(GameOverE2E, FinishThenSaveWritesAPictureOfTheGameWithoutButtons) {
    PlayTracingToItsButtons();
    // The reference image: both the dimming of the live screen and the content of the saved
    // picture are measured against it.
    auto game = Engine::Graphics::CaptureScreenshotAsTexture();
    ASSERT_NE(game, nullptr);
    // The game shows its own buttons before the end-of-play screen opens.
    EXPECT_GT(PixelsOf(*game, MarkerOf("next").rgb), 50);
    EXPECT_GT(PixelsOf(*game, MarkerOf("home").rgb), 50);
    Finish();
    EXPECT_EQ(Engine::Prefs::GetInt(LumoCore::Utils::FINISH_GAME_KEY), 1);
    // The end screen is loaded beside the game, which stays the active scene.
    EXPECT_EQ(Engine::SceneManager::GetActiveScene().name(), "SecondGamePlay");
    auto live = Engine::Graphics::CaptureScreenshotAsTexture();
    ASSERT_NE(live, nullptr);
    // The screen: its buttons on a card over the dimmed game, whose own buttons are dimmed with it.
    EXPECT_GT(PixelsOf(*live, MarkerOf("save").rgb), 50);
    EXPECT_GT(PixelsOf(*live, MarkerOf("play again").rgb), 50);
    EXPECT_EQ(PixelsOf(*live, MarkerOf("close").rgb), 0) << "no close button of its own";
    EXPECT_EQ(PixelsOf(*live, MarkerOf("next").rgb), 0);
    for (const char* name : {LumoGame::HOME_BUTTON_OBJECT, LumoGame::FINISH_BUTTON_OBJECT}) {
        Engine::GameObject* button = Engine::GameObject::Find(name);
        ASSERT_NE(button, nullptr) << name;
        EXPECT_TRUE(button->activeInHierarchy()) << name << ": the game's buttons are not hidden for the screen";
    }
    // With a game averaging 200, the screen has to come out below 160.
    EXPECT_LT(MeanBrightness(*live), MeanBrightness(*game) * 0.8f);

    TapOnUi(FindInScene(GameOver::SAVE_BUTTON_OBJECT));
    Engine::Application::Step(2);

    const auto pictures = Pictures();
    // Fatal, because the first element is read right after.
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_EQ(pictures[0].extension(), ".png");
    auto png = Engine::Texture2D::LoadImageFile(pictures[0].string());
    ASSERT_NE(png, nullptr);
    EXPECT_EQ(png->width(), 320);
    EXPECT_EQ(png->height(), 240);
    // Neither the screen's buttons nor its backdrop; the game's own buttons are there as they were.
    for (const char* name : {"save", "play again", "close"}) EXPECT_EQ(PixelsOf(*png, MarkerOf(name).rgb), 0) << name;
    for (const char* name : {"home", "next"}) EXPECT_GT(PixelsOf(*png, MarkerOf(name).rgb), 50) << name;
    // The game beneath is in the picture, not dimmed: away from its buttons it is the game as it was.
    int same = 0, total = 0;
    // Samples every fourth pixel inside a 10 pixel margin: 55 rows of 75 points, 4125 in total.
    for (int y = 10; y < 230; y += 4)
        for (int x = 10; x < 310; x += 4) {
            Engine::Color32 a = png->GetPixel32(x, y), b = game->GetPixel32(x, y);
            ++total;
            if (std::abs(a.r - b.r) <= 2 && std::abs(a.g - b.g) <= 2 && std::abs(a.b - b.b) <= 2) ++same;
        }
    // Multiplying before dividing keeps the integer limit right: 4125 * 7 / 10 is 2887, so at
    // least 2888 points must match. The rest leaves room for parts that moved between the two
    // captures.
    EXPECT_GT(same, total * 7 / 10);

    // A second visit counts again.
    Engine::SceneManager::LoadScene("SecondGamePlay");
    Engine::Application::Step(2);
    // Loading the game anew has to take the end screen away and leave time running at normal
    // speed.
    EXPECT_EQ(GameOver::GameOverManager::Instance, nullptr);
    EXPECT_EQ(Engine::Time::timeScale, 1.0f);
    PlayTracingAndFinish();
    EXPECT_EQ(Engine::Prefs::GetInt(LumoCore::Utils::FINISH_GAME_KEY), 2);
}

// The screen has no close of its own: it lives on until the scene beneath is replaced. The back
// key does what the back-scene table gives the game beneath (the game's home button lies under the
// screen and takes no part), and the screen goes with the game; play again replaces the game too.
TEST_F(GameOverE2E, TheScreenLivesUntilTheSceneBeneathIsReplaced) {
    // The loop below expects both ways out to end in the same scene, which holds only while this
    // constant and the back-scene entry from SetUp agree.
    ASSERT_STREQ(GameOver::PLAY_AGAIN_SCENE, "SceneSelection");
    // Both rounds share one SetUp; the second starts from the scene the first ended in and loads
    // the game afresh.
    for (const char* way : {"back key", "play again"}) {
        SCOPED_TRACE(way);
        PlayTracingAndFinish();
        EXPECT_EQ(FindInScene("CloseButton"), nullptr);
        Engine::Scene game = Engine::SceneManager::GetSceneByName("SecondGamePlay");
        EXPECT_TRUE(Engine::SceneManager::IsScenePaused(game));  // the game holds under the screen
        Engine::Application::Step(10 * 60);
        ASSERT_NE(GameOver::GameOverManager::Instance, nullptr) << "nothing of its own ends the screen";
        if (std::string(way) == "back key") {
            Engine::TestInput::BackKey();
            Engine::Application::Step(1);
        } else {
            TapOnUi(FindInScene(GameOver::PLAY_AGAIN_BUTTON_OBJECT));
        }
        const char* next = "SceneSelection";  // the table's entry and the play-again button's target alike
        // Allows up to 300 frames for the change; a timeout surfaces in the active scene check
        // after the loop. The condition inside reads as an implication: whenever GameOver is
        // loaded, the game must be loaded too, so the screen never outlasts it.
        for (int i = 0; i < 5 * 60 && Engine::SceneManager::GetActiveScene().name() != next; ++i) {
            // Up to the moment the game goes, the screen is there over it.
            ASSERT_TRUE(Engine::SceneManager::GetSceneByName("SecondGamePlay").isLoaded() ||
                        !Engine::SceneManager::GetSceneByName("GameOver").isLoaded());
            Engine::Application::Step(1);
        }
        // Two more frames let the old scenes finish unloading before their absence is checked.
        Engine::Application::Step(2);
        EXPECT_EQ(Engine::SceneManager::GetActiveScene().name(), next);
        EXPECT_EQ(GameOver::GameOverManager::Instance, nullptr);
        EXPECT_FALSE(Engine::SceneManager::GetSceneByName("GameOver").isLoaded());
        EXPECT_FALSE(Engine::SceneManager::GetSceneByName("SecondGamePlay").isLoaded());
    }
}

}  // namespace
