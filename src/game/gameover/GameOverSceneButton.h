#pragma once
#include "game/shared/OpenSceneButton.h"

namespace GameOver {

// The close button: back to the game beneath.
class CloseGameOverButton final : public LumoCore::ButtonBase {
public:
    ENGINE_CLONEABLE(CloseGameOverButton)
    void OnClick() override;
};

// The save button: asks the manager for a picture.
class SaveToGalleryButton final : public LumoCore::ButtonBase {
public:
    ENGINE_CLONEABLE(SaveToGalleryButton)
    void OnClick() override;
};

}  // namespace GameOver
