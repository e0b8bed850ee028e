#pragma once
// The assembly and object games in a clean world: the game scenes registered,
// a real sound manager on the game's clips (null output, so clip lengths are
// real), the narration recorded and the games' draws seeded.
#include <gtest/gtest.h>

#include "support/GameClips.h"

#include <string>
#include <vector>


#include "engine/audio/Audio.h"
#include "engine/core/Core.h"
#include "engine/util/Random.h"
#include "game/GameData.h"
#include "game/assemble/DragLetter.h"
#include "game/assemble/FirstGamePlayManager.h"
#include "game/assemble/FirstGamePlayScene.h"
#include "game/assemble/LetterBuilderManager.h"
#include "game/assemble/LetterGameTools.h"
#include "game/objects/Answer.h"
#include "game/objects/DragObject.h"
#include "game/objects/ObjectBuildManager.h"
#include "game/objects/ThirdGamePlayManager.h"
#include "game/objects/ThirdGamePlayScene.h"
#include "game/shared/GameTestFixture.h"
#include "presentation/sound/SoundManager.h"
#include "presentation/sound/SoundSetup.h"

namespace LetterGameTest {

class Fixture : public GameTest::Fixture {
protected:
    void SetUp() override {
        GameTest::Fixture::SetUp();
        LumoGame::gameRandom = &random;
        playedToken = LumoGame::LetterSound::played.Add([this](const std::string& clip, int channel) {
            played.push_back(clip);
            if (channel == 1) playedOnChannel1.push_back(clip);
        });
        Engine::Audio::UseNullOutput(48000, 2);
        LumoCore::RegisterSoundAndMusic();
        Engine::SceneList::Register(0, "Start", [](Engine::Scene&) {});
        Engine::SceneList::Register(4, "FirstGamePlay", BuildFirstGamePlayScene);
        Engine::SceneList::Register(5, "SecondGamePlay", [](Engine::Scene& s) { s.CreateGameObject("Tracing"); });
        Engine::SceneList::Register(6, "ThirdGamePlay", BuildThirdGamePlayScene);
        Engine::SceneManager::LoadScene("Start");
        Frames(1);
        MakeSoundManager();
    }
    void TearDown() override {
        LumoGame::LetterSound::played.Remove(playedToken);
        LumoGame::gameRandom = nullptr;
        GameTest::Fixture::TearDown();
    }

    void MakeSoundManager() {
        Engine::GameObject* go = Engine::Instantiate(LumoCore::SoundManager::TEMPLATE_PATH);
        ASSERT_NE(go, nullptr);
        sound = go->GetComponent<LumoCore::SoundManager>();
        ASSERT_NE(sound, nullptr);
        ASSERT_TRUE(TestGameClips::AddTo(*sound));
    }

    void Open(const std::string& scene, char16_t letter) {
        // The letter must be set before the load, because the scene chooses its level by it while
        // starting.
        GameData::LetterChoosed = letter;
        Engine::SceneManager::LoadScene(scene);
        Frames(2);  // the load completes, then the scene starts
        ASSERT_EQ(ActiveScene(), scene);
    }
    // Rounds to the nearest frame: 0.55 s gives 33 frames and 1.05 s gives 63.
    static void Seconds(float s) { Frames(static_cast<int>(s * 60.0f + 0.5f)); }
    // Steps until the condition holds; false when `limit` seconds pass first.
    static bool StepUntil(const std::function<bool()>& done, float limit) {
        // The condition is tested before each frame, so one that already holds costs no time, and
        // once more after the last frame. A limit of 8 means at most 480 frames.
        for (int i = 0; i < static_cast<int>(limit * 60); ++i) {
            if (done()) return true;
            Frames(1);
        }
        return done();
    }
    int Count(const std::string& clip) const { return static_cast<int>(std::count(played.begin(), played.end(), clip)); }
    // Clips played since index `from`.
    std::vector<std::string> PlayedSince(size_t from) const { return {played.begin() + static_cast<long>(from), played.end()}; }

    // A drag of a piece that ends with the piece at `world`, judged there.
    template <class Piece>
    static void DropAt(Piece* piece, Engine::Vector3 world) {
        // The piece is moved directly between the two calls, so the drop is judged at exactly this
        // point, with no pointer coordinates to convert.
        Engine::PointerEventData e;
        piece->OnBeginDrag(e);
        piece->transform()->SetPosition(world);
        piece->OnEndDrag(e);
    }

    Engine::Random random{20240611};
    LumoCore::SoundManager* sound = nullptr;
    std::vector<std::string> played;
    // A subset of `played`: clips on channel 1 are entered in both lists.
    std::vector<std::string> playedOnChannel1;
    Engine::EventToken playedToken{};
};

}  // namespace LetterGameTest
