#pragma once
// The pop-up animation of a window with a cat: fits the panel to the screen
// shape, scales it in and out and lets the cat enter and leave meanwhile.
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Vector.h"
#include "engine/core/Screen.h"
#include "engine/tween/Tween.h"

namespace Engine {
class RectTransform;
}

namespace LumoCore {

class BottomCat;

class WindowWithCat final : public Engine::Component {
public:
    ENGINE_CLONEABLE(WindowWithCat)
    static constexpr float SCALE_SECONDS = 0.5f;

    // Set by the template.
    Engine::Ref<Engine::RectTransform> _window;
    Engine::Ref<BottomCat> _bottomCat;
    bool _fitToScreen = true;

    // The holder calls it at its creation.
    void Init();
    void FitToScreen();
    void PlayOpenAnimation();
    void PlayCloseAnimation(std::function<void()> onFinish);
    // An open or close animation runs; the holder ignores its buttons meanwhile.
    bool IsTweenInProgress() const { return _isTweenInProgress; }
    Engine::Vector3 StartScale() const { return _startScale; }

    void OnDestroyed() override { _screenHandler.Reset(); }

private:
    // A new screen shape fits the panel again from its authored place, as an opening in that shape would.
    void OnScreenChanged();

    Engine::Vector3 _startScale{1, 1, 1};
    Engine::Vector3 _authoredScale{1, 1, 1};
    Engine::Vector2 _authoredPosition;
    Engine::ScreenSizeHandler _screenHandler;
    Engine::Tween _tween;
    bool _isTweenInProgress = false;
};

}  // namespace LumoCore
