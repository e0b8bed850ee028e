// The end-of-play screen opened over a game that is still moving: the game
// holds still beneath it while everything outside the game runs on.
#include "game/assemble/LetterGameFixture.h"

#include "core/Utils.h"
#include "game/gameover/GameOverManager.h"
#include "game/gameover/GameOverScene.h"
#include "game/shared/EndSceneButton.h"
#include "game/shared/GameSceneBuilder.h"

namespace {

class UtilityHost final : public Engine::Component {
public:
    ENGINE_CLONEABLE(UtilityHost)
};

class GameBeneathTest : public LetterGameTest::Fixture {
protected:
    void SetUp() override {
        LetterGameTest::Fixture::SetUp();
        GameOver::GameOverManager::ResetForTests();
        Engine::SceneList::Register(7, "GameOver", BuildGameOverScene);
    }
    void TearDown() override {
        GameOver::GameOverManager::ResetForTests();
        LetterGameTest::Fixture::TearDown();
    }
    static void PressFinish() {
        Engine::GameObject* finish = Engine::GameObject::Find(LumoGame::FINISH_BUTTON_OBJECT);
        ASSERT_NE(finish, nullptr);
        finish->GetComponent<EndSceneButton>()->OnClick();
        Frames(2);
        ASSERT_NE(GameOver::GameOverManager::Instance, nullptr);
    }
};

TEST_F(GameBeneathTest, FinishDuringTheAssemblyIntroHoldsTheLetterWhole) {
    Engine::GameObject* hostObject = Engine::GameObject::Create("UtilityHost");
    Engine::DontDestroyOnLoad(hostObject);
    auto* host = hostObject->AddComponent<UtilityHost>();
    Open("FirstGamePlay", u'A');
    auto* level = FirstGamePlay::LetterBuilderManager::Instance;
    ASSERT_NE(level, nullptr);
    Seconds(0.5f);  // the letter is still sliding in
    PressFinish();
    // A timer of the framework's utilities, on a persistent host, on scaled time.
    bool timerFired = false;
    LumoCore::Utils::SetTimer(host, 3, [&timerFired] { timerFired = true; });
    const Engine::Vector3 letterAt = level->_letterObject->transform()->position();
    std::vector<Engine::Vector3> piecesAt;
    for (auto& piece : level->_piecesScripts) piecesAt.push_back(piece->transform()->localPosition());
    const size_t clips = played.size();
    Seconds(8);
    // The game beneath did not go on: no break-up, no narration, nothing to drag.
    EXPECT_EQ(level->_letterObject->transform()->position().x, letterAt.x);
    for (size_t i = 0; i < piecesAt.size(); ++i)
        EXPECT_EQ(level->_piecesScripts[i]->transform()->localPosition(), piecesAt[i]) << "piece " << i;
    EXPECT_FALSE(level->ifCanBeDrag);
    EXPECT_EQ(PlayedSince(clips), std::vector<std::string>{});
    // Outside the game, time ran as usual.
    EXPECT_EQ(Engine::Time::timeScale, 1.0f);
    EXPECT_TRUE(timerFired);
}

}  // namespace
