#pragma once
// The entry button of the parents' area: the birth-year gate first; a right
// answer opens the area, a wrong one nothing more.
#include "presentation/buttons/ButtonBase.h"

namespace Engine {
class Transform;
}

namespace LumoCore::ForParents {

class OpenForParentsButton final : public ButtonBase {
public:
    static constexpr const char* OBJECT_NAME = "OpenForParentsButton";
    static constexpr const char* ART = "Art/UI/Buttons/ForParents";

    void OnClick() override;
    ENGINE_CLONEABLE(OpenForParentsButton)

    // The button in a scene's canvas at an anchor, a position from it and a size.
    static OpenForParentsButton* Create(Engine::Transform* parent, Engine::Vector2 anchor, Engine::Vector2 position, float size);
};

}  // namespace LumoCore::ForParents
