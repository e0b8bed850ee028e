#pragma once
// Scene manager of the object game: draws the object number, loads the
// level for the letter and number, drives the sparkles and the way on.
#include <string>

#include "game/assemble/PieceGameManager.h"

namespace ThirdGamePlay {

class ThirdGamePlayManager final : public LumoGame::PieceGameManager {
public:
    ENGINE_CLONEABLE(ThirdGamePlayManager)
    static inline ThirdGamePlayManager* Instance = nullptr;
    static constexpr const char* LEVEL_PREFIX = "LetterLevel/ThirdScene/Letter";
    static constexpr const char* NEXT_SCENE = "FirstGamePlay";

    void OnCreated() override;
    void OnStarted() override;
    void OnDestroyed() override;

    void NextSceneLetter();

    static void ResetForTests() { Instance = nullptr; }
};

}  // namespace ThirdGamePlay
