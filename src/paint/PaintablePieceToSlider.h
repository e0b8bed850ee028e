#pragma once
// The paint-revealed piece of the guided strokes; it also logs the size of
// the texture behind its sprite.
#include "paint/PaintablePiece.h"

namespace Paint {

class PaintablePieceToSlider final : public PaintablePiece {
public:
    using PaintablePiece::PaintablePiece;

protected:
    void OnSpriteSize(int width, int height) override;
};

}  // namespace Paint
