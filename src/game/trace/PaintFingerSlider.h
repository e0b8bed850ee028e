#pragma once
// The free-writing finger brush: each drag event paints one dab on the
// letter's canvas where the brush is.
#include "engine/core/Object.h"
#include "game/trace/Slider.h"

namespace LumoPaint {
class PaintableTexture;
}

namespace SecondGamePlay {

class PaintFingerSlider final : public Slider {
public:
    ENGINE_CLONEABLE(PaintFingerSlider)
    Engine::Ref<LumoPaint::PaintableTexture> _paintableTextures;

    void OnBeginDragInternal() override;
    void OnDragInternal() override;
    void OnEndDragInternal() override;
};

}  // namespace SecondGamePlay
