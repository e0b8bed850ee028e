/*
 * Turns world-space polygons into DrawItems with target-pixel vertices and appends them to the
 * caller's list. Quads and triangles end up in DrawPolygon, which also applies the context's
 * alpha, clip and filtering and the material's inputs.
 */
#include "engine/render/DrawContext.h"

namespace Engine {

void DrawContext::DrawPolygon(const Vector2* world, const Vector2* uv, const Vector2* uv2, int n,
                              const Texture2D* texture, Color tint, const Material* material) {
    // Polygons outside 3 to 8 points are dropped without a message.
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
    if (material) {
        tint = tint * material->color;
        switch (material->type()) {
        case MaterialType::Sprite:
            break;
        case MaterialType::Reveal:
            item.shader = BlendShader::Reveal;
            // The item holds a raw pointer, so the texture has to outlive the queued item.
            item.texture2 = material->GetTexture("_MaskTex").get();
            break;
        case MaterialType::Morph:
            item.shader = BlendShader::Morph;
            // Morph takes both textures from the material and ignores the texture argument.
            item.texture = material->GetTexture("_FromTex").get();
            item.texture2 = material->GetTexture("_ToTex").get();
            item.param = material->GetFloat("_MorphTime");
            break;
        }
    }
    item.tint = tint;
    item.bilinear = bilinear;
    // Clip is copied, so later changes to the context affect only later items.
    for (int i = 0; i < 4; ++i) item.clip[i] = clip[i];
    _out.push_back(item);
}

void DrawContext::DrawQuad(const Vector2 world[4], Rect uv, const Texture2D* texture, Color tint,
                           const Material* material) {
    Vector2 uvs[4] = {{uv.xMin(), uv.yMin()}, {uv.xMin(), uv.yMax()}, {uv.xMax(), uv.yMax()}, {uv.xMax(), uv.yMin()}};
    DrawPolygon(world, uvs, nullptr, 4, texture, tint, material);
}

}  // namespace Engine
