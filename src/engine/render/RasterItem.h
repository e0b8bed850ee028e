#pragma once
// Rasterizer internals shared by its row kernels: packed-pixel arithmetic,
// texture sampling and the per-item setup made once per batch.
#include <atomic>
#include <cstdint>
#include <memory>

#include "engine/render/Rasterizer.h"

namespace Engine::RasterDetail {

inline uint32_t MulPacked(uint32_t c, uint32_t k) {  // k in 0..256
    uint32_t rb = ((c & 0x00FF00FFu) * k >> 8) & 0x00FF00FFu;
    uint32_t ag = (((c >> 8) & 0x00FF00FFu) * k >> 8) & 0x00FF00FFu;
    return rb | (ag << 8);
}

inline uint32_t LerpPacked(uint32_t a, uint32_t b, uint32_t k) {  // k in 0..256: 0 = a
    return MulPacked(a, 256 - k) + MulPacked(b, k);
}

inline uint32_t Tint(uint32_t c, const uint32_t t[4]) {
    uint32_t r = ((c & 0xFF) * t[0]) >> 8;
    uint32_t g = (((c >> 8) & 0xFF) * t[1]) >> 8;
    uint32_t b = (((c >> 16) & 0xFF) * t[2]) >> 8;
    uint32_t a = ((c >> 24) * t[3]) >> 8;
    return r | (g << 8) | (b << 16) | (a << 24);
}

inline void BlendOver(uint32_t& d, uint32_t s) {
    uint32_t sa = s >> 24;
    if (sa == 255) {
        d = s;
        return;
    }
    if (s == 0) return;
    uint32_t ia = 255 - sa;
    d = s + MulPacked(d, ia + (ia >> 7));
}

struct Sampler {
    const uint32_t* px = nullptr;
    int w = 1, h = 1;
    bool repeat = false;
    bool bilinear = true;

    bool Bind(const Texture2D* tex, bool wantBilinear);
    inline int WrapX(int x) const {
        if (repeat) { x %= w; return x < 0 ? x + w : x; }
        return x < 0 ? 0 : (x >= w ? w - 1 : x);
    }
    inline int WrapY(int y) const {
        if (repeat) { y %= h; return y < 0 ? y + h : y; }
        return y < 0 ? 0 : (y >= h ? h - 1 : y);
    }
    // s, t: texel coordinates in 16.16 fixed point, texel centres at integers.
    inline uint32_t Fetch(int32_t s, int32_t t) const {
        if (!bilinear) {
            int x = WrapX((s + 0x8000) >> 16), y = WrapY((t + 0x8000) >> 16);
            return px[static_cast<size_t>(y) * w + x];
        }
        int x0 = s >> 16, y0 = t >> 16;
        uint32_t fx = (static_cast<uint32_t>(s) >> 8) & 0xFF, fy = (static_cast<uint32_t>(t) >> 8) & 0xFF;
        int xa = WrapX(x0), xb = WrapX(x0 + 1), ya = WrapY(y0), yb = WrapY(y0 + 1);
        const uint32_t* r0 = px + static_cast<size_t>(ya) * w;
        const uint32_t* r1 = px + static_cast<size_t>(yb) * w;
        uint32_t top = LerpPacked(r0[xa], r0[xb], fx + (fx >> 7));
        uint32_t bot = LerpPacked(r1[xa], r1[xb], fx + (fx >> 7));
        return LerpPacked(top, bot, fy + (fy >> 7));
    }
};

struct Gradient {
    float dx = 0, dy = 0, c = 0;  // value = dx * x + dy * y + c
    float At(float x, float y) const { return dx * x + dy * y + c; }
};

// Where one row of one item starts and how its uv sets step per pixel
// (16.16 texels). Steps are added with unsigned wrap-around. Left
// uninitialised (the set-up writes every field; a block's eight are made
// for every block of every item).
struct SpanStart {
    int x0, x1;
    uint32_t s, t, s2, t2;      // at pixel x0's centre
    uint32_t ds, dt, ds2, dt2;  // per pixel
};

struct PreparedItem;
// Draws pixels [x0, x1) of a row for one item.
using SpanKernel = void (*)(const PreparedItem& p, uint32_t* row, const SpanStart& span);

struct PreparedItem {
    const DrawItem* item;
    Sampler s1, s2;
    bool hasTex1 = false, hasTex2 = false;
    Gradient gs, gt, gs2, gt2;
    uint32_t tint[4];
    bool whiteTint = true;
    uint32_t solid = 0;  // premultiplied tint, for untextured items
    uint32_t morphK = 0;
    int y0 = 0, y1 = 0;  // row range, end exclusive
    bool valid = false;
    bool partialTail = true;      // SetPartialTails when the item was prepared
    SpanKernel kernel = nullptr;  // null: nothing shows
    // Per-pixel steps of s, t, s2, t2 (16.16), and the gradients of the four
    // side by side; 0 for a missing texture.
    alignas(16) uint32_t step[4] = {0, 0, 0, 0};
    alignas(16) float gdx[4], gdy[4], gc[4];
    // Polygon edges a -> b, padded to a multiple of four: a.x, a.y, b.y, b.x - a.x, b.y - a.y.
    alignas(16) float eax[8], eay[8], eby[8], eex[8], eey[8];
    int edgeCount = 0;
    // The rows cut at the vertices' heights into bands: rows with
    // bandY[k] <= yc < bandY[k + 1] cross the same two edges, bandEdge[k].
    // bands 0: the item's rows go through the whole edge table.
    // bandEdges[k]: a.x, a.y, b.x - a.x, b.y - a.y of the two edges, as
    // lanes (first, second, first, second).
    int bands = 0;
    float bandY[8];
    alignas(16) float bandEdges[7][4][4];
};

// How a span kernel reads one texture.
enum class Tap : uint8_t { None, PointClamp, PointRepeat, LinearClamp, LinearRepeat };

inline Tap TapOf(const Sampler& s, bool has) {
    if (!has) return Tap::None;
    if (s.bilinear) return s.repeat ? Tap::LinearRepeat : Tap::LinearClamp;
    return s.repeat ? Tap::PointRepeat : Tap::PointClamp;
}

inline int ClampTo(int v, int hi) { return v < 0 ? 0 : (v > hi ? hi : v); }
inline int WrapTo(int v, int n) {
    if (static_cast<unsigned>(v) < static_cast<unsigned>(n)) return v;
    v %= n;
    return v < 0 ? v + n : v;
}

// The row blocks of a batch as one contiguous run per thread, split by an
// estimate of each block's work: neighbouring rows stay with one thread, so
// an item meets one or two threads (one setup, its texture in one cache).
// A thread takes blocks from the front of its own run, then from the far
// end of the run with the most left, until none is left anywhere.
class BlockRuns {
public:
    // Split and Range are for the caller between batches; the takes may
    // race with each other from any thread.
    void Split(const int64_t* work, int blocks, int parts);
    int parts() const { return _parts; }
    void Range(int part, int& begin, int& end) const;  // what is left of a run
    int TakeOwn(int part);  // -1: the run is used up
    int Steal();            // -1: every run is used up

private:
    // front in the low half, end in the high half, so both ends move by one CAS.
    struct alignas(64) Run {
        std::atomic<uint64_t> range{0};
    };
    std::unique_ptr<Run[]> _runs;
    int _parts = 0, _capacity = 0;
};

// Texel coordinates (texel centres at integers) of uv set 0 or 1 over the
// target, for a texture of w x h texels; false where the item is degenerate.
bool TexelPlanes(const DrawItem& it, int set, int w, int h, Gradient& gs, Gradient& gt);
// Makes the per-batch setup of one item (p.valid false: nothing to draw).
void PrepareItem(const DrawItem& it, int tw, int th, PreparedItem& p);
// The rows [rowBegin, rowEnd) PrepareItem gives the item; false where it
// draws nothing for certain (a valid range may still turn out to draw nothing).
bool ItemRows(const DrawItem& it, int th, int& rowBegin, int& rowEnd);
// Span [xl, xr) of the row through yc: from the vertices edge by edge, or
// from the prepared edge table; false when the row misses the polygon.
bool RowSpanScalar(const DrawItem& it, float yc, float& xl, float& xr);
bool RowSpan(const PreparedItem& p, float yc, float& xl, float& xr);

// The same span from the item's bands (where p.bands > 0).
bool RowSpanBands(const PreparedItem& p, float yc, float& xl, float& xr);

// Span of row y; false when the row misses the item. scalarEdges: walk the
// polygon's vertices one edge at a time (the reference kernel's way).
bool SetupSpan(const PreparedItem& p, int y, int tw, SpanStart& span, bool scalarEdges = false);

// How the rows' spans are set up (the same pixels each way; benchmarks
// compare them): RowByRow, each just before its pixels; BlockAhead, a row
// block's spans before its pixels, from the edge table; ItemBands (the
// default), ahead, from the two edges of each row's band.
enum class SpanSetup : uint8_t { RowByRow, BlockAhead, ItemBands };
void SetSpanSetup(SpanSetup setup);
SpanSetup CurrentSpanSetup();

// The plain per-pixel kernel (also the fallback where no vector kernel exists).
void DrawRowReference(const PreparedItem& p, uint32_t* row, int y, int tw);
void DrawSpanReference(const PreparedItem& p, uint32_t* row, const SpanStart& span);
// Picks the specialised span kernel for an item (after its setup is valid).
SpanKernel ChooseKernel(const PreparedItem& p);
// The eight-pixel kernels, for CPUs with AVX2 (Avx2Kernels() says whether
// this one has it; SetAvx2Kernels(false) keeps to the four-pixel ones).
bool Avx2Kernels();
void SetAvx2Kernels(bool allowed);
SpanKernel ChooseKernelAvx2(const PreparedItem& p);
// SetPartialTails(true) (the default): a span's last few pixels blend as one
// masked group where the kernels are eight wide; false: one by one, as
// before (the same pixels; benchmarks and tests compare the two).
void SetPartialTails(bool masked);
bool PartialTails();
// SetGatheredTaps(true): the eight-pixel sprite kernel reads its bilinear
// taps by gathers, as it did before the pair loads (benchmarks and tests
// compare the two); false (the default) for the pair loads.
void SetGatheredTaps(bool gathered);

}  // namespace Engine::RasterDetail
