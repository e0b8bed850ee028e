#pragma once
// A corner button that slides in and opens the "ConnectDevices" window.
#include <optional>

#include "engine/core/Routine.h"
#include "engine/math/Vector.h"
#include "presentation/buttons/ButtonBase.h"

namespace Engine {
class CanvasGroup;
}

namespace LumoCore::LumoCloud {

class OpenConnectDevicesButton : public ButtonBase {
public:
    static constexpr float SLIDE_SECONDS = 0.25f;
    static constexpr float SLIDE_DELAY_SECONDS = 0.5f;

    // Where the button starts its slide from, relative to its place (scene data).
    Engine::Vector2 _animateInOffset;
    // Its place against its anchors, taken once it sits in the canvas (scene data).
    std::optional<Engine::Vector2> _anchoredPlace;

    void OnCreated() override;
    void OnStarted() override;
    void OnClick() override;
    ENGINE_CLONEABLE(OpenConnectDevicesButton)

private:
    Engine::Routine AnimateIn();
    Engine::CanvasGroup* Group();
};

}  // namespace LumoCore::LumoCloud
