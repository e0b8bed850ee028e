#pragma once
// What a renderer or a UI graphic draws through: world (or canvas) points are
// mapped to target pixels and queued as rasterizer items.
#include <vector>

#include "engine/math/Rect.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Rasterizer.h"

namespace Engine {

class DrawContext {
public:
    DrawContext(std::vector<DrawItem>& out, Affine2D worldToTarget) : _out(out), worldToTarget(worldToTarget) {}

    // Convex polygon (3..8 points) in world space. uv2 may be null (then uv is used).
    void DrawPolygon(const Vector2* world, const Vector2* uv, const Vector2* uv2, int n, const Texture2D* texture,
                     Color tint, const Material* material = nullptr);
    // Corners in order bottom-left, top-left, top-right, bottom-right; uv
    // rect mapped the same way.
    void DrawQuad(const Vector2 world[4], Rect uv, const Texture2D* texture, Color tint,
                  const Material* material = nullptr);
    void DrawTriangle(const Vector2 world[3], const Vector2 uv[3], const Vector2 uv2[3], const Texture2D* texture,
                      Color tint, const Material* material = nullptr) {
        DrawPolygon(world, uv, uv2, 3, texture, tint, material);
    }

    std::vector<DrawItem>& _out;
    Affine2D worldToTarget;
    // Scissor in target pixels (x0, y0, x1, y1, top-left origin).
    int clip[4] = {-1 << 28, -1 << 28, 1 << 28, 1 << 28};
    // Multiplied into every tint (canvas groups).
    float alpha = 1.0f;
    bool bilinear = true;
    // A picture whose alpha weights what is drawn (a UI Mask's graphic), with the map from
    // target pixels to its uv; none: nothing more than the clip. Items with their own
    // second texture (reveal, morph) keep it and only the clip applies to them.
    const Texture2D* shapeMask = nullptr;
    Affine2D targetToShapeUv;
    // Sets shapeMask from a quad's target corners (BL, TL, TR, BR) and its uv rect; false
    // (and no mask) when the quad has no area.
    bool SetShapeMask(const Texture2D* texture, const Vector2 targetCorners[4], Rect uv);
};

}  // namespace Engine
