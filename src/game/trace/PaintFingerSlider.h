#pragma once
// The free-writing finger brush: it paints on the letter's canvas along the
// finger's way (every position of a drag, the dabs joined), so a fast stroke
// reads as a line. A finger put down anywhere on the letter takes it
// (FingerBrushCatch). It stays with the letter to the end, finished or not.
#include "engine/core/Object.h"
#include "engine/math/Vector.h"
#include "game/trace/Slider.h"

namespace LumoPaint {
class PaintableTexture;
}

namespace SecondGamePlay {

class PaintFingerSlider final : public Slider {
public:
    ENGINE_CLONEABLE(PaintFingerSlider)
    // Longest gap between two dabs along the brush's way, in world units (about a fifth of the dab).
    static constexpr float DAB_SPACING = 0.06f;

    Engine::Ref<LumoPaint::PaintableTexture> _paintableTextures;

    void OnBeginDragInternal() override;
    void OnDragInternal() override;
    void OnEndDragInternal() override;

    // A drag that began on the letter away from the brush: the brush jumps to
    // the finger and is dragged from there.
    void CatchAt(Engine::PointerEventData& e);

private:
    void PaintTo(Engine::Vector2 here);
    bool _hasDab = false;
    Engine::Vector2 _lastDab{};
};

// On the free-writing letter's catch area (a trigger over the letter): drags
// that start there go to the letter's brush while the letter is unfinished.
class FingerBrushCatch final : public Engine::Component,
                               public Engine::IInitializePotentialDragHandler,
                               public Engine::IBeginDragHandler,
                               public Engine::IDragHandler,
                               public Engine::IEndDragHandler {
public:
    ENGINE_CLONEABLE(FingerBrushCatch)
    Engine::Ref<PaintFingerSlider> brush;

    void OnInitializePotentialDrag(Engine::PointerEventData& e) override;
    void OnBeginDrag(Engine::PointerEventData& e) override;
    void OnDrag(Engine::PointerEventData& e) override;
    void OnEndDrag(Engine::PointerEventData& e) override;

private:
    bool Active() const;
    bool _dragging = false;
};

}  // namespace SecondGamePlay
