#pragma once
#include "game/shared/OpenSceneButton.h"

namespace GameOver {

// The save button: asks the manager for a picture.
class SaveToGalleryButton final : public LumoCore::ButtonBase {
public:
    ENGINE_CLONEABLE(SaveToGalleryButton)
    void OnClick() override;
};

}  // namespace GameOver

namespace Engine {
class RectTransform;
}

namespace GameOver {

// With the end-session cards below it, the card with the buttons moves up and
// shrinks to the upper part of the screen, whatever its shape.
class MakeRoomForCards final : public Engine::Component {
public:
    ENGINE_CLONEABLE(MakeRoomForCards)
    static constexpr float TOP_MARGIN = 0.035f;      // of the screen's height
    static constexpr float MAX_HEIGHT_SHARE = 0.40f;  // of the screen's height
    static constexpr float MAX_WIDTH_SHARE = 0.92f;
    void OnLateFrame() override;
};

}  // namespace GameOver
