/*
 * Builds rasterizer items from polygons and appends them to the caller's list, with DrawQuad
 * feeding DrawPolygon. Clip, alpha, filtering and shape mask are copied into each item as it is
 * queued, so later changes affect only later draws. Items hold bare texture pointers, so the
 * textures must outlive the use of the list.
 */
#include "engine/render/DrawContext.h"

#include <cmath>

namespace Engine {

void DrawContext::DrawPolygon(const Vector2* world, const Vector2* uv, const Vector2* uv2, int n,
                              const Texture2D* texture, Color tint, const Material* material) {
    if (n < 3 || n > 8) return;
    DrawItem item;
    item.count = static_cast<uint8_t>(n);
    for (int i = 0; i < n; ++i) {
        Vector2 p = worldToTarget.Apply(world[i]);
        Vector2 t = uv ? uv[i] : Vector2{};
        Vector2 t2 = uv2 ? uv2[i] : t;
        item.verts[i] = {p.x, p.y, t.x, t.y, t2.x, t2.y};
    }
    tint.a *= alpha;
    item.texture = texture;
    // The mask takes the second texture slot and overwrites any uv2 passed in. Its coordinates
    // come from the mapped target pixels, not from world points.
    if (shapeMask && (!material || material->type() == MaterialType::Sprite)) {
        item.shader = BlendShader::Reveal;
        item.texture2 = shapeMask;
        for (int i = 0; i < n; ++i) {
            const Vector2 m = targetToShapeUv.Apply({item.verts[i].x, item.verts[i].y});
            item.verts[i].u2 = m.x;
            item.verts[i].v2 = m.y;
        }
    }
    if (material) {
        tint = tint * material->color;
        switch (material->type()) {
        case MaterialType::Sprite:
            break;
        case MaterialType::Reveal:
            item.shader = BlendShader::Reveal;
            item.texture2 = material->GetTexture("_MaskTex").get();
            break;
        // Both pictures come from the material here; the texture argument is dropped.
        case MaterialType::Morph:
            item.shader = BlendShader::Morph;
            item.texture = material->GetTexture("_FromTex").get();
            item.texture2 = material->GetTexture("_ToTex").get();
            item.param = material->GetFloat("_MorphTime");
            break;
        }
    }
    item.tint = tint;
    item.bilinear = bilinear;
    for (int i = 0; i < 4; ++i) item.clip[i] = clip[i];
    _out.push_back(item);
}

// Reads only three corners, so the quad is taken as a parallelogram. With p[0] (100, 200), p[3]
// (300, 200), p[1] (100, 100) and a 0..1 uv rect, det is -20000 and the map is u = 0.005x - 0.5, v
// = -0.01y + 2; the centre (200, 150) gives (0.5, 0.5).
bool DrawContext::SetShapeMask(const Texture2D* texture, const Vector2 p[4], Rect uv) {
    shapeMask = nullptr;
    // p[0] is uv (xMin, yMin), p[3] (xMax, yMin), p[1] (xMin, yMax): solve for the inverse map.
    const Vector2 ex{p[3].x - p[0].x, p[3].y - p[0].y}, ey{p[1].x - p[0].x, p[1].y - p[0].y};
    const float det = ex.x * ey.y - ex.y * ey.x;
    if (!texture || std::fabs(det) < 1e-6f) return false;
    // alpha = ((q - p0) x ey) / det along ex, beta = (ex x (q - p0)) / det along ey.
    const float du = uv.width / det, dv = uv.height / det;
    Affine2D m;
    m.a = ey.y * du;
    m.b = -ey.x * du;
    m.c = uv.x - (m.a * p[0].x + m.b * p[0].y);
    m.d = -ex.y * dv;
    m.e = ex.x * dv;
    m.f = uv.y - (m.d * p[0].x + m.e * p[0].y);
    targetToShapeUv = m;
    shapeMask = texture;
    return true;
}

void DrawContext::DrawQuad(const Vector2 world[4], Rect uv, const Texture2D* texture, Color tint,
                           const Material* material) {
    // Listed in the corner order of `world`, so both must change together.
    Vector2 uvs[4] = {{uv.xMin(), uv.yMin()}, {uv.xMin(), uv.yMax()}, {uv.xMax(), uv.yMax()}, {uv.xMax(), uv.yMin()}};
    DrawPolygon(world, uvs, nullptr, 4, texture, tint, material);
}

}  // namespace Engine
