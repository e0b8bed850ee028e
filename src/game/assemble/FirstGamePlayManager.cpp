/*
 * Creates the level for the chosen letter under the level holder and connects the next button. The
 * level then runs itself through LetterBuilderManager; this class meets it again when the button
 * asks it to leave.
 */
#include "game/assemble/FirstGamePlayManager.h"

#include "engine/core/Core.h"
#include "engine/core/TestReset.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Selectable.h"
#include "engine/util/Log.h"
#include "game/GameData.h"
#include "game/assemble/LetterBuilderManager.h"
#include "game/assemble/LetterGameTools.h"

namespace FirstGamePlay {

void FirstGamePlayManager::OnCreated() {
    Instance = this;
    PieceGameManager::OnCreated();
}

void FirstGamePlayManager::OnDestroyed() {
    // Clears the pointer only if it is still this object's, so a newer manager stays registered.
    if (Instance == this) Instance = nullptr;
}

void FirstGamePlayManager::OnStarted() {
    if (_nextButton) {
        Engine::Ref<FirstGamePlayManager> self(this);
        _nextButton->onClick.Add([self] {
            if (self) self->LoadNextScene();
        });
    }
    StartRoutine(StartLevel());
}

Engine::Routine FirstGamePlayManager::StartLevel() {
    const std::string path = LEVEL_PREFIX + GameData::LetterText();
    // A missing template is logged and the scene goes on without a level.
    if (Engine::Templates::Exists(path)) {
        _level = Engine::Instantiate(path, _levelHolder.Get());
    } else {
        Engine::Log::Error("FirstGamePlay: no level " + path);
    }
    // The level writes LetterColor when it starts, so the colour is read after a wait rather than
    // straight after Instantiate.
    co_await Engine::Wait::Seconds(1);
    if (_pieceParticle) _pieceParticle->startColor = GameData::LetterColor;
}

void FirstGamePlayManager::LoadNextScene() {
    if (_nextButton) _nextButton->SetInteractable(false);
    // Repeated calls neither replay the sound nor ask for the scene again.
    if (_leaving) return;
    _leaving = true;
    LumoGame::LetterSound::Play("Blob");
    if (LetterBuilderManager* level = LetterBuilderManager::Instance) {
        level->NextScene();
    } else {
        // No level for this letter: the button still leads on.
        Engine::SceneManager::LoadScene(LetterBuilderManager::NEXT_SCENE);
    }
}

LUMO_TEST_RESET(Game, FirstGamePlayManager::ResetForTests);

}  // namespace FirstGamePlay
