#pragma once
// Scene manager of the assembly game: loads the chosen letter's level,
// drives the sparkles under a dragged piece and the next button.
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "game/assemble/PieceGameManager.h"

namespace Engine {
class Button;
}  // namespace Engine

namespace FirstGamePlay {

class FirstGamePlayManager final : public LumoGame::PieceGameManager {
public:
    ENGINE_CLONEABLE(FirstGamePlayManager)
    static inline FirstGamePlayManager* Instance = nullptr;
    static constexpr const char* LEVEL_PREFIX = "LetterLevel/FirstScene/Letter";

    Engine::Ref<Engine::Button> _nextButton;

    void OnCreated() override;
    void OnStarted() override;
    void OnDestroyed() override;

    // The next button's click.
    void LoadNextScene();

    static void ResetForTests() { Instance = nullptr; }

private:
    Engine::Routine StartLevel();

    bool _leaving = false;
};

}  // namespace FirstGamePlay
