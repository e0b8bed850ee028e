/*
 * Turns a sprite's local rectangle into four world corners, which serve both the bounds and the
 * drawn quad. The base class's layer lookup and material copy are defined here too.
 */
#include "engine/render/SpriteRenderer.h"

#include <algorithm>

#include "engine/core/Core.h"
#include "engine/render/SortingLayer.h"

namespace Engine {

int Renderer::sortingLayerID() const { return SortingLayer::GetLayerValueFromName(sortingLayerName); }

// A use count above 1 means someone else shares the material, so it is cloned before the caller
// can change it. Once this renderer is the sole owner, later calls return the same object.
Material* Renderer::material() {
    if (!sharedMaterial) sharedMaterial = Material::Create(MaterialType::Sprite);
    else if (sharedMaterial.use_count() > 1) sharedMaterial = sharedMaterial->Clone();
    return sharedMaterial.get();
}

bool SpriteRenderer::WorldCorners(Vector2 out[4]) const {
    if (!sprite) return false;
    Rect b = sprite->localBounds();
    Vector2 local[4] = {{b.xMin(), b.yMin()}, {b.xMin(), b.yMax()}, {b.xMax(), b.yMax()}, {b.xMax(), b.yMin()}};
    const Matrix4x4& m = transform()->localToWorldMatrix();
    for (int i = 0; i < 4; ++i) {
        Vector2 p = local[i];
        // Negating around the local origin mirrors about the pivot: with pivot x 0 and width 2,
        // the sprite moves from 0..2 to -2..0. The corner order is kept, so the picture mirrors
        // with it.
        if (flipX) p.x = -p.x;
        if (flipY) p.y = -p.y;
        out[i] = m.MultiplyPoint3x4(Vector3(p)).xy();
    }
    return true;
}

Rect SpriteRenderer::bounds() const {
    Vector2 c[4];
    if (!WorldCorners(c)) return {};
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (auto p : c) {
        x0 = std::min(x0, p.x); x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y); y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

void SpriteRenderer::Draw(DrawContext& ctx) {
    Vector2 c[4];
    if (!WorldCorners(c)) return;
    ctx.DrawQuad(c, sprite->uvRect(), sprite->texture().get(), color, sharedMaterial.get());
}

}  // namespace Engine
