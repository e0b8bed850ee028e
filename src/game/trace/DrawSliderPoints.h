#pragma once
// The stroke-end marker of a guided stroke: a 2D trigger that reports the
// stroke done when its knob arrives, then flies into the progress bar.
#include <cstdint>

#include "engine/core/Component.h"

namespace SecondGamePlay {

class DrawSliderPoints final : public Engine::Component {
public:
    ENGINE_CLONEABLE(DrawSliderPoints)
    enum class Points : int { stage2Piece1 = 0, stage2Piece2 = 1, stage2Piece3 = 2, stage2Piece4 = 3, stage3 = 4, stage4 = 5 };

    // Alternates the stroke-end praise for the whole app run.
    static inline int32_t SoundNum = 1;

    Points points = Points::stage2Piece1;
    bool isTouched = false;

    void OnOverlapEnter(Engine::Collider2D& other) override;

    bool IsFlying() const { return _flying; }

private:
    void FlyToBar();
    bool _flying = false;
};

}  // namespace SecondGamePlay
