/*
 * Checks that BackgroundMusic picks its clip by the name of the scene being loaded, and that the
 * settings delivered with the game name clips that can be loaded. The fixture registers empty
 * scenes, creates the music object from its template and gives it clip, volume and pitch by scene
 * name. Tests load a scene, step a frame, and then read the audio source or measure the captured
 * output. The last test needs no scene: it points the resource system at the real assets and
 * restores it afterwards.
 */
#include <fstream>
#include <sstream>

#include "SoundFixture.h"

namespace SoundTests {
namespace {

using LumoCore::BackgroundMusic;
using Engine::SceneManager;

class BackgroundMusicTest : public SoundFixture {
protected:
    void SetUp() override {
        SoundFixture::SetUp();
        int index = 1;
        for (const char* name : {"Home", "Selection", "Game", "Overlay", "GameOver", "Broken"})
            Engine::SceneList::Register(index++, name, [](Engine::Scene&) {});
        Engine::GameObject* obj = Engine::Instantiate(BackgroundMusic::TEMPLATE_PATH);
        ASSERT_NE(obj, nullptr);
        music = obj->GetComponent<BackgroundMusic>();
        ASSERT_EQ(BackgroundMusic::instance, music);
        // Home, Selection and GameOver share a clip but differ in volume, which shows whether
        // settings are applied again. Overlay has no entry on purpose, and Broken names a clip
        // that cannot be found.
        music->AddAudio({{"Home", {"Music/Menu", 0.5f, 1.0f}},
                         {"Selection", {"Music/Menu", 0.8f, 1.2f}},
                         {"Game", {"Music/Game", 0.7f, 1.0f}},
                         {"GameOver", {"Music/Menu", 0.6f, 1.0f}},
                         {"Broken", {"Music/None", 1.0f, 1.0f}}});
    }

    void Load(const char* scene, Engine::LoadSceneMode mode = Engine::LoadSceneMode::Single) {
        SceneManager::LoadScene(scene, mode);
        Engine::Application::Step(1);
    }

    Engine::AudioSource* Source() { return music->audioSource(); }

    BackgroundMusic* music = nullptr;
};

TEST_F(BackgroundMusicTest, SceneMusicStartsLoopsAndIsHeard) {
    Load("Home");
    ASSERT_NE(Source()->clip(), nullptr);
    EXPECT_EQ(Source()->clip()->name(), "Menu");
    EXPECT_FLOAT_EQ(Source()->volume(), 0.5f);
    Engine::Application::Step(90);  // longer than the 1 s clip
    EXPECT_TRUE(Source()->isPlaying());
    // The loudness of the output scales with the volume, so half the tone's level is expected at
    // volume 0.5.
    EXPECT_NEAR(Engine::Rms(Capture(3)), TONE_RMS * 0.5, 0.02);
}

TEST_F(BackgroundMusicTest, SameClipKeepsRunningWithItsEarlierSettings) {
    Load("Home");
    Engine::Application::Step(20);
    const float before = Source()->time();
    Load("Selection");
    EXPECT_GT(Source()->time(), before);  // not restarted
    EXPECT_FLOAT_EQ(Source()->volume(), 0.5f);
    EXPECT_FLOAT_EQ(Source()->pitch(), 1.0f);
}

TEST_F(BackgroundMusicTest, SceneWithoutEntryKeepsTheMusicAndAdditiveLoadsChangeIt) {
    Load("Game");
    Engine::Application::Step(10);
    const float before = Source()->time();
    Load("Overlay", Engine::LoadSceneMode::Additive);
    EXPECT_EQ(Source()->clip()->name(), "Game");
    EXPECT_GT(Source()->time(), before);
    Load("GameOver", Engine::LoadSceneMode::Additive);
    EXPECT_EQ(Source()->clip()->name(), "Menu");
    EXPECT_FLOAT_EQ(Source()->volume(), 0.6f);
    // A change of clip starts from the beginning, so the position falls below the one reached in
    // the Game music.
    EXPECT_LT(Source()->time(), before);
}

TEST_F(BackgroundMusicTest, MissingClipIsLoggedAndTheMusicGoesOn) {
    Load("Home");
    Engine::ScopedLogCapture log;
    // The clip is looked up before the running one is given up, so a failed lookup leaves the Menu
    // music playing.
    Load("Broken");
    EXPECT_TRUE(log->Contains("Asset of type[AudioClip] is null for path[Music/None]"));
    EXPECT_EQ(Source()->clip()->name(), "Menu");
    EXPECT_TRUE(Source()->isPlaying());
}

TEST_F(BackgroundMusicTest, GameMuteSilencesTheMusic) {
    Load("Home");
    LumoCore::Utils::SetGameSoundMute(true);
    EXPECT_TRUE(Source()->mute());
    EXPECT_EQ(Engine::Rms(Capture(2)), 0.0);
    // Unmuting the music object alone is enough to make it heard again.
    music->SetMute(false);
    EXPECT_GT(Engine::Rms(Capture(2)), 0.1);
}

TEST_F(BackgroundMusicTest, SecondCopyRemovesItselfAndOnlyOneListens) {
    Engine::GameObject* second = Engine::Instantiate(BackgroundMusic::TEMPLATE_PATH);
    Engine::Ref<Engine::GameObject> ref(second);
    Load("Home");
    EXPECT_TRUE(ref.IsNull());
    EXPECT_EQ(BackgroundMusic::instance, music);
    // With the first object gone, the instance must be cleared as well, or the next load would
    // work with a destroyed object.
    Engine::Destroy(music->gameObject());
    Engine::Application::Step(1);
    EXPECT_EQ(BackgroundMusic::instance, nullptr);
    Load("Game");  // no listener left to touch freed objects
}

// The shipped settings: every configured clip path and scene music decodes.
TEST(ShippedSoundSettings, ClipPathsAndMusicResolveToDecodableClips) {
    std::ifstream in(std::string(LUMO_ASSETS_DIR) + "/Config/GameExtraSettings.json");
    ASSERT_TRUE(in.good());
    std::stringstream text;
    text << in.rdbuf();
    auto json = Engine::Json::ParseText(text.str());
    // The resource root and cache are global. Both are put back before the final checks, and the
    // cache is cleared each time so that assets loaded under one root are not served under the
    // other.
    const std::string oldRoot = Engine::Resources::Root();
    Engine::Resources::SetRoot(LUMO_ASSETS_DIR);
    Engine::Resources::ClearCache();
    Engine::AudioClip::RegisterResourceLoader();

    LumoCore::AudioClipPaths paths;
    Engine::Json::Read(json["audiolClipPaths"], paths, "audiolClipPaths");
    LumoCore::Name_Audio musics;
    Engine::Json::Read(json["backgroundMusics"], musics, "backgroundMusics");
    LumoCore::Name_AudioEvent events;
    // This section is optional. It is read to check that it parses, and its contents are not
    // examined further.
    if (json.contains("audioEvents")) Engine::Json::Read(json["audioEvents"], events, "audioEvents");
    std::vector<std::string> missing;
    for (const auto& p : paths.paths) {
        auto clip = Engine::Resources::Load<Engine::AudioClip>(p.path);
        // Listed clips must load and also have a length above zero, while the scene music below
        // just has to load.
        if (!clip || clip->length() <= 0) missing.push_back(p.path);
    }
    for (const auto& [scene, config] : musics)
        if (!Engine::Resources::Load<Engine::AudioClip>(config.audioClip)) missing.push_back(config.audioClip);
    Engine::Resources::SetRoot(oldRoot);
    Engine::Resources::ClearCache();
    EXPECT_FALSE(paths.paths.empty());
    // The message is built only if the check fails, so front() is never called on an empty list.
    EXPECT_TRUE(missing.empty()) << missing.size() << " unresolved, first: " << missing.front();
}

}  // namespace
}  // namespace SoundTests
