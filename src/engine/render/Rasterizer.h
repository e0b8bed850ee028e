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
#include "engine/math/Rect.h"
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

// The pixels a batch is limited to: per band of 8 rows, disjoint column
// ranges [x0, x1) in order. Built from a mask of 8x8 tiles.
class DrawRegion {
public:
    static constexpr int TILE_SHIFT = 3;
    static constexpr int TILE = 1 << TILE_SHIFT;
    struct Span {
        int x0, x1;
    };

    // An empty region over a target of the given size.
    void Reset(int width, int height);
    // Marks the tiles under a pixel rectangle [x0, x1) x [y0, y1) (clipped).
    void Add(int x0, int y0, int x1, int y1);
    void AddAll() { Add(0, 0, _width, _height); }
    // Turns the marked tiles into spans; call after the last Add.
    void Finish();

    bool Empty() const { return _spans.empty(); }
    bool Full() const { return _full; }
    int bands() const { return static_cast<int>(_bandStart.empty() ? 0 : _bandStart.size() - 1); }
    const Span* BandBegin(int band) const { return _spans.data() + _bandStart[band]; }
    const Span* BandEnd(int band) const { return _spans.data() + _bandStart[band + 1]; }
    bool BandEmpty(int band) const { return _bandStart[band] == _bandStart[band + 1]; }
    // Pixels covered.
    int64_t Area() const;
    // Some marked tile lies under the pixel rectangle [x0, x1) x [y0, y1).
    bool Touches(int x0, int y0, int x1, int y1) const;
    // The same pixels as rectangles (bands with the same spans joined).
    std::vector<RectInt> Rects() const;  // top-left origin

private:
    int _width = 0, _height = 0, _tilesX = 0, _tilesY = 0;
    bool _full = false;
    std::vector<uint8_t> _tiles;
    std::vector<uint32_t> _bandStart;
    std::vector<Span> _spans;
};

// One step of a frame: an optional clear, then items drawn in order.
struct RasterPass {
    bool clear = false;
    Color color;
    const DrawItem* items = nullptr;
    size_t count = 0;
};

// Texture pixels as the rasterizer reads them: premultiplied, packed, kept
// in step with Texture2D::Apply (only the dirty rectangle is converted).
class SoftwareTexture;

class Rasterizer {
public:
    // threads == 0: pick from the machine.
    explicit Rasterizer(int threads = 0);
    ~Rasterizer();

    // region (optional) limits the pixels written; inside it the pixels are
    // those of the unlimited call.
    void Clear(RenderTarget& target, Color color, const DrawRegion* region = nullptr);
    // Draws items in order. Rows are split between threads; each row sees
    // the items in order, so the result does not depend on the thread count.
    void DrawBatch(RenderTarget& target, const DrawItem* items, size_t count, const DrawRegion* region = nullptr);
    void DrawBatch(RenderTarget& target, const std::vector<DrawItem>& items, const DrawRegion* region = nullptr) {
        DrawBatch(target, items.data(), items.size(), region);
    }
    // Several passes in one go (one wake of the threads): the pixels are
    // those of running each pass's Clear and DrawBatch in order.
    void DrawPasses(RenderTarget& target, const RasterPass* passes, size_t count, const DrawRegion* region = nullptr);
    int threadCount() const;
    // Batches touching fewer pixels (counted with overdraw) than this run on
    // the calling thread alone; from there each further 3/8 of it adds a thread.
    void SetMinParallelWork(int64_t pixels) { _minParallelWork = pixels; }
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
    // Measured under load: the first worker costs about 45 us of CPU (its
    // wake and switch, the caller's wait for the last block, the weighing of
    // the blocks, rows drawn on a core whose cache does not hold them), each
    // further one about 20 us. At about 1 ns a pixel of work, a worker comes
    // only for some ten times its cost, so the threads add at most a tenth.
    int64_t _minParallelWork = 512 * 1024;
};

}  // namespace Engine
