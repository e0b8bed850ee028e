#pragma once
// The toast: a short text banner on the window canvas. It pops in each time it
// becomes active, closes itself after 3 s and pops out.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Vector.h"
#include "engine/tween/Tween.h"

namespace Engine {
class Text;
}

namespace LumoCore {

class LumoNotification final : public Engine::Component {
public:
    ENGINE_CLONEABLE(LumoNotification)
    static constexpr float AUTO_CLOSE_SECONDS = 3.0f;
    static constexpr float SCALE_SECONDS = 0.5f;

    // Set by the template.
    Engine::Ref<Engine::Transform> window;
    Engine::Ref<Engine::Text> massage;
    Engine::Vector3 startScale{0, 0, 0};

    // The manager's OpenNotification: starts over when already showing.
    void Open(const std::string& text);
    void CloseWindow();
    bool IsClosing() const { return _isClosing; }

    void OnCreated() override;
    void OnActivated() override;
    void OnDeactivated() override;

private:
    void StopRunning();

    Engine::RoutineHandle _autoCloseRoutine;
    Engine::Tween _scaleTween;
    bool _isClosing = false;
};

}  // namespace LumoCore
