#pragma once
// Software rasterizer: convex polygons with affine texture mapping, drawn in
// premultiplied alpha "over" blending. Every sprite, mesh triangle, UI quad
// and glyph goes through DrawBatch, so the headless frame and the window frame
// are the same pixels.
//
// Coordinates are target pixels, top-left origin; pixel (x, y) is covered
// when its centre (x + 0.5, y + 0.5) lies inside the polygon.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector.h"
#include "engine/render/RenderTarget.h"

namespace Engine {

class Texture2D;

enum class BlendShader : uint8_t {
    Default,  // texture * tint
    Reveal,   // texture * tint, alpha weighted by the mask texture's alpha
    Morph,    // lerp(from, to, t) * tint
};

struct DrawVertex {
    float x, y;    // target pixels
    float u, v;    // main uv (v up, as textures store row 0 at the bottom)
    float u2, v2;  // second uv set (mask)
};

// One polygon (3..8 vertices, convex) with its shading.
struct DrawItem {
    DrawVertex verts[8];
    uint8_t count = 0;
    BlendShader shader = BlendShader::Default;
    const Texture2D* texture = nullptr;  // null: solid white
    const Texture2D* texture2 = nullptr;  // mask (Reveal) or "to" (Morph)
    float param = 0;                      // morph time
    Color tint = Color::white();         // straight alpha
    bool bilinear = true;
    // Scissor in target pixels (x0, y0, x1, y1), top-left origin.
    int clip[4] = {-1 << 28, -1 << 28, 1 << 28, 1 << 28};
};

// Texture pixels as the rasterizer reads them: premultiplied, packed, kept
// in step with Texture2D::Apply (only the dirty rectangle is converted).
class SoftwareTexture;

class Rasterizer {
public:
    // threads == 0: pick from the machine.
    explicit Rasterizer(int threads = 0);
    ~Rasterizer();

    void Clear(RenderTarget& target, Color color);
    // Draws items in order. Rows are split between threads; each row sees
    // the items in order, so the result does not depend on the thread count.
    void DrawBatch(RenderTarget& target, const std::vector<DrawItem>& items);
    int threadCount() const;
    // Draws with the plain per-pixel kernel instead of the specialised span
    // kernels; the two give the same pixels (kept to check one against the other).
    void SetReferenceKernel(bool on) { _reference = on; }
    bool referenceKernel() const { return _reference; }

    // Makes sure a texture has current backend pixels (first use, or after
    // Apply); returns them.
    static const SoftwareTexture* Prepare(const Texture2D* texture);

private:
    struct Pool;
    std::unique_ptr<Pool> _pool;
    bool _reference = false;
};

// Installs the Texture2D upload path (called once by the renderer).
void InstallSoftwareTextureUpload();

}  // namespace Engine
