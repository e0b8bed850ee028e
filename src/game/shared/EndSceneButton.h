#pragma once
// The finish button of a game scene: opens the end-of-play screen over it.
#include "engine/core/Event.h"
#include "presentation/buttons/ButtonBase.h"

class EndSceneButton : public LumoCore::ButtonBase {
public:
    ENGINE_CLONEABLE(EndSceneButton)
    static constexpr const char* GAME_OVER_SCENE = "GameOver";

    static inline Engine::Event<> OnEndSceneAction;

    // Raises OnEndSceneAction, plays "Blob", loads "GameOver" additively.
    void OnClick() override;
};
