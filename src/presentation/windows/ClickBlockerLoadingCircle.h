#pragma once
// The spinning circle of the input blocker: starts upright each time it shows
// and turns clockwise at 100 degrees per second.
#include "engine/core/Component.h"

namespace LumoCore {

class ClickBlockerLoadingCircle final : public Engine::Component {
public:
    static constexpr float DEGREES_PER_SECOND = -100.0f;
    ENGINE_CLONEABLE(ClickBlockerLoadingCircle)
    void OnActivated() override;
    void OnFrame() override;
};

}  // namespace LumoCore
