// Finish pressed in the tracing game: the end-of-play screen opens over it and
// its save button puts a picture of the game, without any buttons, into the gallery.
#include <gtest/gtest.h>

#include "support/RenderFixtures.h"
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "android/Device.h"
#include "android/Gallery.h"
#include "core/Utils.h"
#include "engine/audio/Audio.h"
#include "engine/core/Core.h"
#include "engine/input/Input.h"
#include "engine/input/TestInput.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Graphics.h"
#include "engine/render/Screen.h"
#include "engine/render/Texture2D.h"
#include "engine/resources/Resources.h"
#include "game/GameData.h"
#include "game/LetterGameScenes.h"
#include "game/gameover/GameOverManager.h"
#include "game/gameover/GameOverScene.h"
#include "game/shared/GameSceneBuilder.h"
#include "game/shared/TweenManager.h"
#include "presentation/sound/SoundSetup.h"

namespace fs = std::filesystem;

namespace {

struct Marker {
    const char* name;
    Engine::Color32 rgb;
};
const Marker kButtons[] = {{"save", {233, 30, 99, 255}},
                           {"play again", {26, 188, 156, 255}},
                           {"finish", {231, 76, 60, 255}},
                           {"home", {255, 140, 26, 255}}};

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
        RenderTest::ResetWorld(320, 240, true);
        Engine::Resources::SetRoot(LUMO_ASSETS_DIR);
        GameData::ResetForTests();
        TweenManager::ResetForTests();
        GameOver::GameOverManager::ResetForTests();
        dir = fs::temp_directory_path() / ("lumo_gameover_e2e_" + std::to_string(::getpid()));
        fs::remove_all(dir);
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
    }
    void TearDown() override {
        GameOver::GameOverManager::ResetForTests();
        Engine::Application::ResetForTests();
        Engine::SceneList::Clear();
        Engine::Prefs::Close();
        Android::Device::Close();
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
    void PlayTracingAndFinish() {
        GameData::LetterChoosed = u'A';
        Engine::SceneManager::LoadScene("SecondGamePlay");
        Engine::Application::Step(45);
        ASSERT_EQ(Engine::SceneManager::GetActiveScene().name(), "SecondGamePlay");
        TapOn(Engine::GameObject::Find(LumoGame::FINISH_BUTTON_OBJECT));
        Engine::Application::Step(2);
        ASSERT_NE(GameOver::GameOverManager::Instance, nullptr);
    }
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
    PlayTracingAndFinish();
    EXPECT_EQ(Engine::Prefs::GetInt(LumoCore::Utils::FINISH_GAME_KEY), 1);
    EXPECT_EQ(Engine::SceneManager::GetActiveScene().name(), "SecondGamePlay");
    auto live = Engine::Graphics::CaptureScreenshotAsTexture();
    ASSERT_NE(live, nullptr);
    // The probes see the end-of-play buttons on the live screen.
    EXPECT_GT(PixelsOf(*live, kButtons[0].rgb), 50);
    EXPECT_GT(PixelsOf(*live, kButtons[1].rgb), 50);

    Engine::GameObject* save = nullptr;
    for (Engine::GameObject* root : GameOver::GameOverManager::Instance->gameObject()->scene().GetRootGameObjects())
        for (auto* t : root->GetComponentsInChildren<Engine::Transform>(true))
            if (t->gameObject()->name == GameOver::SAVE_BUTTON_OBJECT) save = t->gameObject();
    TapOn(save);
    Engine::Application::Step(2);

    const auto pictures = Pictures();
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_EQ(pictures[0].extension(), ".png");
    auto png = Engine::Texture2D::LoadImageFile(pictures[0].string());
    ASSERT_NE(png, nullptr);
    EXPECT_EQ(png->width(), 320);
    EXPECT_EQ(png->height(), 240);
    for (const Marker& m : kButtons) EXPECT_EQ(PixelsOf(*png, m.rgb), 0) << m.name;
    // The game beneath is in the picture: away from the buttons it is the live frame (the game is paused).
    int same = 0, total = 0;
    for (int y = 10; y < 230; y += 4)
        for (int x = 10; x < 310; x += 4) {
            Engine::Color32 a = png->GetPixel32(x, y), b = live->GetPixel32(x, y);
            ++total;
            if (std::abs(a.r - b.r) <= 2 && std::abs(a.g - b.g) <= 2 && std::abs(a.b - b.b) <= 2) ++same;
        }
    EXPECT_GT(same, total * 7 / 10);

    // A second visit counts again.
    Engine::SceneManager::LoadScene("SecondGamePlay");
    Engine::Application::Step(2);
    EXPECT_EQ(GameOver::GameOverManager::Instance, nullptr);
    EXPECT_EQ(Engine::Time::timeScale, 1.0f);
    PlayTracingAndFinish();
    EXPECT_EQ(Engine::Prefs::GetInt(LumoCore::Utils::FINISH_GAME_KEY), 2);
}

}  // namespace
