/*
 * Draws a mesh as separate triangles, moved to world space and flattened to x and y, checking each
 * one's indices before its vertices are read.
 */
#include "engine/render/Mesh.h"

#include "engine/core/Core.h"

namespace Engine {

bool Mesh::IsValidTriangle(size_t first) const {
    // Also refuses a trailing group of fewer than three indices.
    if (first + 2 >= triangles.size()) return false;
    for (size_t k = 0; k < 3; ++k) {
        int i = triangles[first + k];
        if (i < 0 || static_cast<size_t>(i) >= vertices.size()) return false;
    }
    return true;
}

void MeshRenderer::Draw(DrawContext& ctx) {
    if (!mesh) return;
    const Matrix4x4& m = transform()->localToWorldMatrix();
    for (size_t t = 0; t + 2 < mesh->triangles.size(); t += 3) {
        if (!mesh->IsValidTriangle(t)) continue;
        Vector2 w[3], uv[3], uv2[3];
        for (int k = 0; k < 3; ++k) {
            size_t i = static_cast<size_t>(mesh->triangles[t + k]);
            w[k] = m.MultiplyPoint3x4(mesh->vertices[i]).xy();
            uv[k] = i < mesh->uv.size() ? mesh->uv[i] : Vector2{};
            // A vertex without a second uv reuses its first, so a mesh with one set still works
            // with materials that read both.
            uv2[k] = i < mesh->uv2.size() ? mesh->uv2[i] : uv[k];
        }
        ctx.DrawTriangle(w, uv, uv2, texture.get(), color, sharedMaterial.get());
    }
}

}  // namespace Engine
