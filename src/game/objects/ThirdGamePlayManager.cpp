/*
 * Chooses and creates the level for the current letter, and later loads the next scene. OnStarted
 * stores the drawn number in GameData before it instantiates the template, because
 * ObjectBuildManager reads it from there to name its sprites and sounds.
 * ObjectBuildManager::PlayEnd calls NextSceneLetter through Instance.
 */
#include "game/objects/ThirdGamePlayManager.h"

#include "engine/core/Core.h"
#include "engine/core/TestReset.h"
#include "engine/render/ParticleSystem.h"
#include "engine/util/Log.h"
#include "game/GameData.h"
#include "game/assemble/LetterGameTools.h"
#include "game/objects/ObjectBuildManager.h"

namespace ThirdGamePlay {

void ThirdGamePlayManager::OnCreated() {
    Instance = this;
    PieceGameManager::OnCreated();
}

void ThirdGamePlayManager::OnDestroyed() {
    if (Instance == this) Instance = nullptr;
}

void ThirdGamePlayManager::OnStarted() {
    const std::string letter = GameData::LetterText();
    GameData::ObjectNumber = LumoGame::GameRandom().Range(1, 4);
    std::string path = LEVEL_PREFIX + letter + std::to_string(GameData::ObjectNumber);
    // Some letters have two objects: for Q a draw of 3 finds no template, so the second draw picks
    // 1 or 2.
    if (!Engine::Templates::Exists(path)) {
        GameData::ObjectNumber = LumoGame::GameRandom().Range(1, 3);
        path = LEVEL_PREFIX + letter + std::to_string(GameData::ObjectNumber);
    }
    if (Engine::Templates::Exists(path)) {
        _level = Engine::Instantiate(path, _levelHolder.Get());
        auto* build = _level ? _level->GetComponent<ObjectBuildManager>() : nullptr;
        if (build && !build->IsPlayable()) {
            Engine::Log::Error("ThirdGamePlay: level " + path + " refused: more than 3 notes");
            Engine::Destroy(_level.Get());
            // Cleared so that _level doesn't keep the destroyed level.
            _level = nullptr;
        }
    } else {
        Engine::Log::Error("ThirdGamePlay: no level " + path);
    }
    if (_pieceParticle) _pieceParticle->startColor = GameData::LetterColor;
}

void ThirdGamePlayManager::NextSceneLetter() { Engine::SceneManager::LoadScene(NEXT_SCENE); }

LUMO_TEST_RESET(Game, ThirdGamePlayManager::ResetForTests);

}  // namespace ThirdGamePlay
