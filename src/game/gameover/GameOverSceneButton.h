#pragma once
// A scene button of the end-of-play screen: lets the paused game beneath run
// again before it loads its target, so the scene transition can move.
#include "game/shared/OpenSceneButton.h"

namespace GameOver {

class GameOverSceneButton final : public OpenSceneButton {
public:
    ENGINE_CLONEABLE(GameOverSceneButton)
    void OnClick() override;
};

// The save button: asks the manager for a picture.
class SaveToGalleryButton final : public LumoCore::ButtonBase {
public:
    ENGINE_CLONEABLE(SaveToGalleryButton)
    void OnClick() override;
};

}  // namespace GameOver
