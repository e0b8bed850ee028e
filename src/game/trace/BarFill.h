#pragma once
// The progress bar's fill, grown from the bar's left end up to the knob: it
// shows the left part of the full fill picture, so the fill's rounded start
// stays as drawn and the knob covers its cut end. It changes only when the
// knob has moved.
#include <memory>

#include "engine/core/Core.h"

namespace Engine {
class Sprite;
}

namespace SecondGamePlay {

class BarFill final : public Engine::Component {
public:
    ENGINE_CLONEABLE(BarFill)
    // The knob whose world x ends the fill; the renderer's sprite is the full fill.
    void Setup(Engine::GameObject* knob);
    void OnLateFrame() override { Apply(); }
    void Apply();
    // World x of the fill's right end (the bar's left end while empty).
    float FillEndX() const;

private:
    Engine::Ref<Engine::GameObject> _knob;
    std::shared_ptr<Engine::Sprite> _full;
    float _shownTo = -1e30f;
};

}  // namespace SecondGamePlay
