#pragma once
#include <memory>

#include "engine/math/Rect.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"

namespace Engine {

class SpriteRenderer final : public Renderer {
public:
    ENGINE_CLONEABLE(SpriteRenderer)
    std::shared_ptr<Sprite> sprite;
    Color color = Color::white();
    bool flipX = false, flipY = false;

    // World corners of the sprite (bottom-left, top-left, top-right, bottom-right).
    bool WorldCorners(Vector2 out[4]) const;
    // World axis-aligned bounds; empty without a sprite.
    Rect bounds() const;
    void Draw(DrawContext& ctx) override;
};

}  // namespace Engine
