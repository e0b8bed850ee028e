#pragma once
// Triangle mesh with two uv sets; vertices may change every frame (the
// renderer reads them as they are when it draws).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector.h"
#include "engine/render/Renderer.h"

namespace Engine {

class Mesh {
public:
    std::string name;
    std::vector<Vector3> vertices;
    std::vector<Vector2> uv;
    std::vector<Vector2> uv2;
    std::vector<int> triangles;
    void Clear() { vertices.clear(); uv.clear(); uv2.clear(); triangles.clear(); }
    // A mesh whose vertices change often. The rasterizer reads every mesh afresh each
    // frame, so this only tells readers of the mesh what its owner does with it.
    void MarkDynamic() { _dynamic = true; }
    bool IsDynamic() const { return _dynamic; }
    // Vertices without uv read (0,0); indices outside the vertices are skipped.
    bool IsValidTriangle(size_t first) const;

private:
    bool _dynamic = false;
};

class MeshRenderer final : public Renderer {
public:
    ENGINE_CLONEABLE(MeshRenderer)
    std::shared_ptr<Mesh> mesh;
    std::shared_ptr<Texture2D> texture;  // the default material's main texture
    Color color = Color::white();
    void Draw(DrawContext& ctx) override;
};

}  // namespace Engine
