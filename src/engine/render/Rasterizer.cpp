#include "engine/render/Rasterizer.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <thread>

#if defined(__linux__)
#include <linux/futex.h>
#include <sched.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/render/RasterItem.h"
#include "engine/render/SoftwareTexture.h"
#include "engine/render/Texture2D.h"

namespace Engine {

namespace RasterDetail {
namespace {

constexpr int CHUNK_SHIFT = 3;  // threads claim rows in blocks of 8
// A cleared pixel is a store; a drawn one reads, filters and blends: a
// clear counts as this fraction of its pixels when the threads are chosen.
constexpr int64_t CLEAR_SHARE = 8;

// Solves value = a x + b y + c through three vertices.
bool Plane(const DrawVertex* v, int n, float DrawVertex::*field, float scale, Gradient& g) {
    for (int i = 1; i + 1 < n; ++i) {
        const DrawVertex &p0 = v[0], &p1 = v[i], &p2 = v[i + 1];
        float det = (p1.x - p0.x) * (p2.y - p0.y) - (p2.x - p0.x) * (p1.y - p0.y);
        if (std::fabs(det) < 1e-6f) continue;
        float f0 = p0.*field * scale, f1 = p1.*field * scale, f2 = p2.*field * scale;
        g.dx = ((f1 - f0) * (p2.y - p0.y) - (f2 - f0) * (p1.y - p0.y)) / det;
        g.dy = ((f2 - f0) * (p1.x - p0.x) - (f1 - f0) * (p2.x - p0.x)) / det;
        g.c = f0 - g.dx * p0.x - g.dy * p0.y;
        return true;
    }
    return false;
}

// Rounds half away from zero, as lround does (the sum is exact in double),
// without branches.
inline int32_t ToFixed(float v) {
    v = std::min(std::max(v, -30000.0f), 30000.0f);
    double d = static_cast<double>(v * 65536.0f);
    return static_cast<int32_t>(d + std::copysign(0.5, d));
}

// ceil for values in int range, without a library call.
inline int CeilToInt(float x) {
    int i = static_cast<int>(x);
    return i + (static_cast<float>(i) < x);
}

}  // namespace

bool TexelPlanes(const DrawItem& it, int set, int w, int h, Gradient& gs, Gradient& gt) {
    if (!Plane(it.verts, it.count, set ? &DrawVertex::u2 : &DrawVertex::u, static_cast<float>(w), gs) ||
        !Plane(it.verts, it.count, set ? &DrawVertex::v2 : &DrawVertex::v, static_cast<float>(h), gt))
        return false;
    gs.c -= 0.5f;  // texel centres
    gt.c -= 0.5f;
    return true;
}

namespace {

// Cuts the rows at the vertices' heights into bands (PreparedItem::bands).
// An edge is crossed at yc when min(a.y, b.y) <= yc < max(a.y, b.y); both
// ends are vertex heights and none lies inside a band, so the test comes out
// the same for every yc of a band. Made only where each band crosses exactly
// two edges and no crossing can be NaN: the edges are finite, and an edge's
// height is 0 exactly where its ends' are equal (a crossed edge divides by a
// non-zero height, a finite value by a finite one).
void MakeBands(int n, PreparedItem& p) {
    p.bands = 0;
    for (int i = 0; i < n; ++i)
        if (!std::isfinite(p.eax[i]) || !std::isfinite(p.eay[i]) || !std::isfinite(p.eex[i]) ||
            !std::isfinite(p.eey[i]) || (p.eey[i] == 0) != (p.eay[i] == p.eby[i]))
            return;
    // At most eight heights: sorted by insertion (std::sort's unrolled insertion step reads as past
    // the end of an 8-element array to GCC 12's bounds check under sanitizers).
    float ys[8];
    for (int i = 0; i < n; ++i) {
        int j = i;
        for (; j > 0 && ys[j - 1] > p.eay[i]; --j) ys[j] = ys[j - 1];
        ys[j] = p.eay[i];
    }
    const int m = static_cast<int>(std::unique(ys, ys + n) - ys);
    for (int k = 0; k + 1 < m; ++k) {
        int found = 0;
        for (int i = 0; i < n; ++i) {
            if (std::min(p.eay[i], p.eby[i]) > ys[k] || std::max(p.eay[i], p.eby[i]) < ys[k + 1]) continue;
            if (found == 2) return;
            const float edge[4] = {p.eax[i], p.eay[i], p.eex[i], p.eey[i]};
            for (int f = 0; f < 4; ++f) p.bandEdges[k][f][found] = p.bandEdges[k][f][found + 2] = edge[f];
            ++found;
        }
        if (found != 2) return;
    }
    std::copy(ys, ys + m, p.bandY);
    p.bands = m - 1;
}

#if defined(__SSE2__)
using SpanEnds = __m128;  // xl, xr in lanes 0 and 1
#else
struct SpanEnds {};
#endif

// The band holding yc is the last one, from band k on, starting at or above
// it (rows go down, so a caller walking them passes the last band back in).
[[gnu::always_inline]] inline int BandAt(const PreparedItem& p, int k, float yc) {
    while (k + 1 < p.bands && p.bandY[k + 1] <= yc) ++k;
    return k;
}

// The span through yc from the two edges of band k (false outside it): each
// crossing by the edge table's operations in its order (so the same value),
// the ends reduced with the same starting bounds; xl in lane 0 and xr in
// lane 1 of ends. Where the two come out in either order or equal, only
// xl - 0.5 and xr > xl are read, the same for -0 and 0.
[[gnu::always_inline]] inline bool BandSpan(const PreparedItem& p, int k, float yc, float& xl, float& xr,
                                            [[maybe_unused]] SpanEnds& ends) {
    if (yc < p.bandY[k] || !(yc < p.bandY[k + 1])) return false;
    const float (*e)[4] = p.bandEdges[k];
#if defined(__SSE2__)
    const __m128 x = _mm_add_ps(_mm_load_ps(e[0]), _mm_div_ps(_mm_mul_ps(_mm_sub_ps(_mm_set1_ps(yc), _mm_load_ps(e[1])),
                                                                          _mm_load_ps(e[2])),
                                                               _mm_load_ps(e[3])));
    const __m128 other = _mm_shuffle_ps(x, x, _MM_SHUFFLE(2, 3, 0, 1));
    const __m128 lo = _mm_min_ps(_mm_set1_ps(1e30f), _mm_min_ps(x, other));
    const __m128 hi = _mm_max_ps(_mm_set1_ps(-1e30f), _mm_max_ps(x, other));
    ends = _mm_unpacklo_ps(lo, hi);
    xl = _mm_cvtss_f32(lo);
    xr = _mm_cvtss_f32(hi);
#else
    const float xa = e[0][0] + (yc - e[1][0]) * e[2][0] / e[3][0];
    const float xb = e[0][1] + (yc - e[1][1]) * e[2][1] / e[3][1];
    xl = std::min(1e30f, std::min(xa, xb));
    xr = std::max(-1e30f, std::max(xa, xb));
#endif
    return xr > xl;
}

// CeilToInt(xl - 0.5f) and CeilToInt(xr - 0.5f) from BandSpan's ends, in
// lanes: the same truncation, conversion back and comparison.
[[gnu::always_inline]] inline void BandColumns(const float xl, const float xr, [[maybe_unused]] SpanEnds ends,
                                               int& c0, int& c1) {
#if defined(__SSE2__)
    const __m128 v = _mm_sub_ps(ends, _mm_set1_ps(0.5f));
    const __m128i i = _mm_cvttps_epi32(v);
    const __m128i c = _mm_sub_epi32(i, _mm_castps_si128(_mm_cmplt_ps(_mm_cvtepi32_ps(i), v)));
    c0 = _mm_cvtsi128_si32(c);
    c1 = _mm_cvtsi128_si32(_mm_shuffle_epi32(c, _MM_SHUFFLE(1, 1, 1, 1)));
#else
    c0 = CeilToInt(xl - 0.5f);
    c1 = CeilToInt(xr - 0.5f);
#endif
}

}  // namespace

bool RowSpanBands(const PreparedItem& p, float yc, float& xl, float& xr) {
    SpanEnds ends;
    return BandSpan(p, BandAt(p, 0, yc), yc, xl, xr, ends);
}

bool ItemRows(const DrawItem& it, int th, int& rowBegin, int& rowEnd) {
    if (it.count < 3 || it.count > 8) return false;
    if (it.tint.a <= 0.0f) return false;
    float minY = it.verts[0].y, maxY = it.verts[0].y;
    for (int i = 1; i < it.count; ++i) {
        minY = std::min(minY, it.verts[i].y);
        maxY = std::max(maxY, it.verts[i].y);
    }
    int y0 = static_cast<int>(std::ceil(minY - 0.5f));
    int y1 = static_cast<int>(std::ceil(maxY - 0.5f));
    rowBegin = std::max({y0, 0, it.clip[1]});
    rowEnd = std::min({y1, th, it.clip[3]});
    return rowEnd > rowBegin;
}

void PrepareItem(const DrawItem& it, int tw, int th, PreparedItem& p) {
    p.item = &it;
    p.valid = false;
    if (!ItemRows(it, th, p.y0, p.y1)) return;
    (void)tw;

    auto t8 = [](float v) { return static_cast<uint32_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 256.0f)); };
    Color t = it.tint;
    p.tint[0] = t8(t.r * t.a);
    p.tint[1] = t8(t.g * t.a);
    p.tint[2] = t8(t.b * t.a);
    p.tint[3] = t8(t.a);
    p.whiteTint = p.tint[0] == 256 && p.tint[1] == 256 && p.tint[2] == 256 && p.tint[3] == 256;
    auto b8 = [](uint32_t v) { return v > 255 ? 255u : v; };
    p.solid = b8(p.tint[0]) | (b8(p.tint[1]) << 8) | (b8(p.tint[2]) << 16) | (b8(p.tint[3]) << 24);

    const Texture2D* first = it.shader == BlendShader::Morph ? it.texture : it.texture;
    p.hasTex1 = first && p.s1.Bind(first, it.bilinear);
    p.hasTex2 = it.texture2 && p.s2.Bind(it.texture2, it.bilinear);
    if (it.shader == BlendShader::Morph && !p.hasTex1 && !p.hasTex2) return;
    if (p.hasTex1 && !TexelPlanes(it, 0, p.s1.w, p.s1.h, p.gs, p.gt)) return;
    // The second texture (reveal mask, morph target) reads the second uv set.
    if (p.hasTex2 && !TexelPlanes(it, 1, p.s2.w, p.s2.h, p.gs2, p.gt2)) return;
    p.morphK = static_cast<uint32_t>(std::lround(std::clamp(it.param, 0.0f, 1.0f) * 256.0f));
    const Gradient* planes[4] = {&p.gs, &p.gt, &p.gs2, &p.gt2};
    for (int k = 0; k < 4; ++k) {
        const Gradient g = (k < 2 ? p.hasTex1 : p.hasTex2) ? *planes[k] : Gradient{};
        p.step[k] = static_cast<uint32_t>(ToFixed(g.dx));
        p.gdx[k] = g.dx;
        p.gdy[k] = g.dy;
        p.gc[k] = g.c;
    }
    // Edges a -> b as start x, start y, end y, b.x - a.x, b.y - a.y; the
    // padding edges are flat, so no row crosses them.
    p.edgeCount = it.count <= 4 ? 4 : 8;
    for (int i = 0; i < p.edgeCount; ++i) {
        if (i < it.count) {
            const DrawVertex& a = it.verts[i];
            const DrawVertex& b = it.verts[(i + 1) % it.count];
            p.eax[i] = a.x;
            p.eay[i] = a.y;
            p.eby[i] = b.y;
            p.eex[i] = b.x - a.x;
            p.eey[i] = b.y - a.y;
        } else {
            p.eax[i] = p.eay[i] = p.eby[i] = p.eex[i] = 0;
            p.eey[i] = 1;
        }
    }
    MakeBands(it.count, p);
    p.partialTail = PartialTails();
    p.valid = true;
    p.kernel = ChooseKernel(p);
}

// Span of row centre yc inside the convex polygon: [xl, xr). Edge by edge
// from the vertices, as the reference kernel reads it.
bool RowSpanScalar(const DrawItem& it, float yc, float& xl, float& xr) {
    xl = 1e30f;
    xr = -1e30f;
    bool any = false;
    for (int i = 0; i < it.count; ++i) {
        const DrawVertex& a = it.verts[i];
        const DrawVertex& b = it.verts[(i + 1) % it.count];
        if ((a.y <= yc && yc < b.y) || (b.y <= yc && yc < a.y)) {
            float x = a.x + (yc - a.y) * (b.x - a.x) / (b.y - a.y);
            xl = std::min(xl, x);
            xr = std::max(xr, x);
            any = true;
        }
    }
    return any && xr > xl;
}

// The same span from the prepared edge table.
// Inlined into the span set-up, which runs once a row.
[[gnu::always_inline]] inline bool RowSpanInline(const PreparedItem& p, float yc, float& xl, float& xr) {
    xl = 1e30f;
    xr = -1e30f;
#if defined(__SSE2__)
    // Four edges at a time, without branches; lanes follow the scalar
    // formula exactly and edges the row misses (or NaN crossings) are left out.
    const __m128 y = _mm_set1_ps(yc);
    __m128 lo = _mm_set1_ps(1e30f), hi = _mm_set1_ps(-1e30f);
    int any = 0;
    for (int g = 0; g < p.edgeCount; g += 4) {
        const __m128 ay = _mm_load_ps(p.eay + g), by = _mm_load_ps(p.eby + g);
        __m128 in = _mm_or_ps(_mm_and_ps(_mm_cmple_ps(ay, y), _mm_cmplt_ps(y, by)),
                              _mm_and_ps(_mm_cmple_ps(by, y), _mm_cmplt_ps(y, ay)));
        __m128 x = _mm_add_ps(_mm_load_ps(p.eax + g),
                              _mm_div_ps(_mm_mul_ps(_mm_sub_ps(y, ay), _mm_load_ps(p.eex + g)), _mm_load_ps(p.eey + g)));
        in = _mm_and_ps(in, _mm_cmpeq_ps(x, x));
        any |= _mm_movemask_ps(in);
        lo = _mm_min_ps(lo, _mm_or_ps(_mm_and_ps(in, x), _mm_andnot_ps(in, _mm_set1_ps(1e30f))));
        hi = _mm_max_ps(hi, _mm_or_ps(_mm_and_ps(in, x), _mm_andnot_ps(in, _mm_set1_ps(-1e30f))));
    }
    lo = _mm_min_ps(lo, _mm_shuffle_ps(lo, lo, _MM_SHUFFLE(1, 0, 3, 2)));
    lo = _mm_min_ps(lo, _mm_shuffle_ps(lo, lo, _MM_SHUFFLE(2, 3, 0, 1)));
    hi = _mm_max_ps(hi, _mm_shuffle_ps(hi, hi, _MM_SHUFFLE(1, 0, 3, 2)));
    hi = _mm_max_ps(hi, _mm_shuffle_ps(hi, hi, _MM_SHUFFLE(2, 3, 0, 1)));
    xl = _mm_cvtss_f32(lo);
    xr = _mm_cvtss_f32(hi);
    return any && xr > xl;
#else
    bool any = false;
    for (int i = 0; i < p.edgeCount; ++i) {
        if ((p.eay[i] <= yc && yc < p.eby[i]) || (p.eby[i] <= yc && yc < p.eay[i])) {
            float x = p.eax[i] + (yc - p.eay[i]) * p.eex[i] / p.eey[i];
            xl = std::min(xl, x);
            xr = std::max(xr, x);
            any = true;
        }
    }
    return any && xr > xl;
#endif
}

bool RowSpan(const PreparedItem& p, float yc, float& xl, float& xr) { return RowSpanInline(p, yc, xl, xr); }

// The rest of row y's set-up from its span [xl, xr); false where it draws
// nothing. The texel coordinates: Lanes, the four at once in vector lanes,
// each lane by the scalar operations in their order (no contraction into
// FMA in this file's ISA; the clamps' min and max take their operands in the
// order that keeps std::min/max's answer, NaN included; the truncation of a
// NaN or out of range double gives the same 0x80000000); otherwise the
// scalar formula (the reference kernel's, which checks the lanes).
// c0, c1: CeilToInt(xl - 0.5f), CeilToInt(xr - 0.5f).
template <bool Lanes>
[[gnu::always_inline]] inline bool FinishSpan(const PreparedItem& p, int y, int c0, int c1, int tw, SpanStart& span) {
    const DrawItem& it = *p.item;
    const float yc = y + 0.5f;
    int x0 = std::max({c0, 0, it.clip[0]});
    int x1 = std::min({c1, tw, it.clip[2]});
    if (x1 <= x0) return false;
    float xc = x0 + 0.5f;
    span.x0 = x0;
    span.x1 = x1;
#if defined(__SSE2__)
    if constexpr (Lanes) {
        __m128 v = _mm_add_ps(_mm_add_ps(_mm_mul_ps(_mm_load_ps(p.gdx), _mm_set1_ps(xc)),
                                         _mm_mul_ps(_mm_load_ps(p.gdy), _mm_set1_ps(yc))),
                              _mm_load_ps(p.gc));
        v = _mm_min_ps(_mm_set1_ps(30000.0f), _mm_max_ps(_mm_set1_ps(-30000.0f), v));
        v = _mm_mul_ps(v, _mm_set1_ps(65536.0f));
        const __m128d sign = _mm_set1_pd(-0.0), half = _mm_set1_pd(0.5);
        __m128d lo = _mm_cvtps_pd(v), hi = _mm_cvtps_pd(_mm_movehl_ps(v, v));
        lo = _mm_add_pd(lo, _mm_or_pd(_mm_and_pd(lo, sign), half));
        hi = _mm_add_pd(hi, _mm_or_pd(_mm_and_pd(hi, sign), half));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(&span.s),
                         _mm_unpacklo_epi64(_mm_cvttpd_epi32(lo), _mm_cvttpd_epi32(hi)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(&span.ds), _mm_load_si128(reinterpret_cast<const __m128i*>(p.step)));
        return true;
    }
#endif
    span.s = span.t = span.s2 = span.t2 = 0;  // a missing texture's coordinates stay 0
    if (p.hasTex1) {
        span.s = static_cast<uint32_t>(ToFixed(p.gs.At(xc, yc)));
        span.t = static_cast<uint32_t>(ToFixed(p.gt.At(xc, yc)));
    }
    if (p.hasTex2) {
        span.s2 = static_cast<uint32_t>(ToFixed(p.gs2.At(xc, yc)));
        span.t2 = static_cast<uint32_t>(ToFixed(p.gt2.At(xc, yc)));
    }
    span.ds = p.step[0];
    span.dt = p.step[1];
    span.ds2 = p.step[2];
    span.dt2 = p.step[3];
    return true;
}

[[gnu::always_inline]] inline bool SetupSpanInline(const PreparedItem& p, int y, int tw, SpanStart& span,
                                                   bool scalarEdges) {
    const float yc = y + 0.5f;
    float xl, xr;
    if (!(scalarEdges ? RowSpanScalar(*p.item, yc, xl, xr) : RowSpanInline(p, yc, xl, xr))) return false;
    return FinishSpan<false>(p, y, CeilToInt(xl - 0.5f), CeilToInt(xr - 0.5f), tw, span);
}

bool SetupSpan(const PreparedItem& p, int y, int tw, SpanStart& span, bool scalarEdges) {
    return SetupSpanInline(p, y, tw, span, scalarEdges);
}

namespace {
std::atomic<SpanSetup> g_spanSetup{SpanSetup::ItemBands};
std::atomic<bool> g_partialTails{true};
}  // namespace

void SetSpanSetup(SpanSetup setup) { g_spanSetup.store(setup, std::memory_order_relaxed); }
SpanSetup CurrentSpanSetup() { return g_spanSetup.load(std::memory_order_relaxed); }
void SetPartialTails(bool masked) { g_partialTails.store(masked, std::memory_order_relaxed); }
bool PartialTails() { return g_partialTails.load(std::memory_order_relaxed); }

bool Sampler::Bind(const Texture2D* tex, bool wantBilinear) {
    const SoftwareTexture* st = Rasterizer::Prepare(tex);
    if (!st || st->width <= 0 || st->height <= 0) return false;
    px = st->pixels.data();
    w = st->width;
    h = st->height;
    repeat = tex->wrapMode == TextureWrapMode::Repeat;
    bilinear = wantBilinear && tex->filterMode == FilterMode::Bilinear;
    return true;
}

void BlockRuns::Split(const int64_t* work, int blocks, int parts) {
    parts = std::max(1, parts);
    if (parts > _capacity) {
        _runs = std::make_unique<Run[]>(static_cast<size_t>(parts));
        _capacity = parts;
    }
    _parts = parts;
    int64_t total = 0;
    for (int b = 0; b < blocks; ++b) total += work[b];
    // Block b goes to the run its work's midpoint falls in (by count where
    // nothing was estimated); the runs are contiguous and in order.
    int b = 0;
    int64_t before = 0;
    for (int part = 0; part < parts; ++part) {
        const int first = b;
        for (; b < blocks; ++b) {
            const int owner = total > 0 ? static_cast<int>((2 * before + work[b]) * parts / (2 * total))
                                        : static_cast<int>(static_cast<int64_t>(b) * parts / blocks);
            if (owner > part && part + 1 < parts) break;
            before += work[b];
        }
        _runs[part].range.store(static_cast<uint64_t>(first) | (static_cast<uint64_t>(b) << 32),
                                std::memory_order_relaxed);
    }
}

void BlockRuns::Range(int part, int& begin, int& end) const {
    const uint64_t v = _runs[part].range.load(std::memory_order_acquire);
    begin = static_cast<int>(static_cast<uint32_t>(v));
    end = static_cast<int>(v >> 32);
}

int BlockRuns::TakeOwn(int part) {
    std::atomic<uint64_t>& r = _runs[part].range;
    uint64_t v = r.load(std::memory_order_relaxed);
    while (true) {
        const uint32_t front = static_cast<uint32_t>(v), back = static_cast<uint32_t>(v >> 32);
        if (front >= back) return -1;
        if (r.compare_exchange_weak(v, v + 1, std::memory_order_acq_rel, std::memory_order_relaxed))
            return static_cast<int>(front);
    }
}

int BlockRuns::Steal() {
    while (true) {
        int victim = -1;
        uint32_t most = 0;
        for (int part = 0; part < _parts; ++part) {
            const uint64_t v = _runs[part].range.load(std::memory_order_relaxed);
            const uint32_t front = static_cast<uint32_t>(v), back = static_cast<uint32_t>(v >> 32);
            if (back > front && back - front > most) {
                most = back - front;
                victim = part;
            }
        }
        if (victim < 0) return -1;
        std::atomic<uint64_t>& r = _runs[victim].range;
        uint64_t v = r.load(std::memory_order_relaxed);
        while (true) {
            const uint32_t front = static_cast<uint32_t>(v), back = static_cast<uint32_t>(v >> 32);
            if (front >= back) break;  // emptied meanwhile: look again
            const uint64_t taken = static_cast<uint64_t>(front) | (static_cast<uint64_t>(back - 1) << 32);
            if (r.compare_exchange_weak(v, taken, std::memory_order_acq_rel, std::memory_order_relaxed))
                return static_cast<int>(back - 1);
        }
    }
}

}  // namespace RasterDetail

using namespace RasterDetail;

namespace {

// Sleeping on a 32-bit word until it changes from a value, and waking
// sleepers (a given number of them where the platform can).
#if defined(__linux__)
void WaitWhile(std::atomic<uint32_t>& word, uint32_t value) {
    syscall(SYS_futex, reinterpret_cast<uint32_t*>(&word), FUTEX_WAIT_PRIVATE, value, nullptr, nullptr, 0);
}
void WakeUp(std::atomic<uint32_t>& word, int count) {
    syscall(SYS_futex, reinterpret_cast<uint32_t*>(&word), FUTEX_WAKE_PRIVATE, count, nullptr, nullptr, 0);
}
#else
void WaitWhile(std::atomic<uint32_t>& word, uint32_t value) { word.wait(value); }
void WakeUp(std::atomic<uint32_t>& word, int) { word.notify_all(); }
#endif
static_assert(sizeof(std::atomic<uint32_t>) == sizeof(uint32_t) && std::atomic<uint32_t>::is_always_lock_free);

inline void Relax() {
#if defined(__SSE2__)
    _mm_pause();
#endif
}

// Spins at most about `us` microseconds for done(); false if it did not come.
template <typename Done>
bool SpinFor(int us, Done done) {
    if (done()) return true;
    const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(us);
    for (int i = 1; !done(); ++i) {
        Relax();
        if (i % 64 == 0 && std::chrono::steady_clock::now() > until) return false;
    }
    return true;
}

}  // namespace

// Worker threads that join the caller on one job at a time. A job has a
// number of seats, the caller's (0) and those of the workers 1, 2, ...; a
// seat is a thread's own run of row blocks, and the same thread always has
// it, so its rows and its items' setup stay in its core's cache from frame
// to frame. Workers sleep on a futex word each; the caller wakes two and
// every worker that wakes wakes two more, so the waking is spread over the
// threads instead of holding up the caller. A worker that wakes late finds
// its run taken by the others, and one that wakes after the job is done
// does not join it at all: the caller waits only for threads that are
// drawing, never for one that is still on its way (on a busy machine a woken
// worker often queues behind the caller on the caller's own core).
// Nothing spins while no frame is being drawn, and no wait spins long.
struct Rasterizer::Pool {
    using Job = std::function<void(int seat)>;
    struct alignas(64) Waker {
        std::atomic<uint32_t> go{0};  // the last job this worker was woken for
    };
    // The threads holding the posted job (the caller and each worker in it)
    // in the low bits, and a bit set while the caller sleeps until they are
    // gone. A worker joins only while the count is above zero.
    static constexpr uint32_t CALLER_ASLEEP = 1u << 31, HOLDERS = CALLER_ASLEEP - 1;
    std::vector<std::thread> workers;
    std::unique_ptr<Waker[]> wakers;
    const Job* job = nullptr;                          // read by holders only
    std::atomic<int> seats{1};                         // of the open job, the caller's included
    std::atomic<uint32_t> generation{0};               // the last job opened
    std::atomic<bool> stop{false};
    alignas(64) std::atomic<uint32_t> holds{0};
    alignas(64) std::atomic<uint32_t> ready{0};        // the last job posted
    std::atomic<int> sleepers{0};                      // workers asleep until it is
    // Each thread's own setup of the items it draws, made the first time one
    // of its row blocks meets an item (no cache lines go to and fro between
    // the cores); with runs of neighbouring rows most items meet one thread.
    struct alignas(64) Slot {
        std::vector<PreparedItem> prepared;
        std::vector<uint64_t> madeFor;  // the batch each entry was made for
    };
    std::vector<Slot> slots;
    uint64_t batch = 0;
    // Per item of the current batch: the item and its rows; then the row
    // blocks, each with the operations touching it and its estimated work.
    std::vector<const DrawItem*> itemOf;
    std::vector<int> rowBegin, rowEnd, widthOf;
    std::vector<uint32_t> binStart, binItems, binFill;
    std::vector<int64_t> blockWork;
    std::vector<uint32_t> ops, clearColors;
    BlockRuns runs;

    explicit Pool(int n) : wakers(std::make_unique<Waker[]>(static_cast<size_t>(n))), slots(static_cast<size_t>(n)) {
        for (int i = 1; i < n; ++i) workers.emplace_back([this, i] { Loop(i); });
    }
    ~Pool() {
        stop.store(true);
        for (int i = 1; i < size(); ++i) {
            wakers[i].go.fetch_add(1);
            WakeUp(wakers[i].go, 1);
        }
        for (auto& w : workers) w.join();
    }
    int size() const { return static_cast<int>(workers.size()) + 1; }
    // Wakes the workers below seat in the tree of seats (2s + 1, 2s + 2).
    void WakeBelow(int seat, uint32_t gen) {
        const int n = seats.load(std::memory_order_relaxed);
        for (int c = 2 * seat + 1; c <= 2 * seat + 2 && c < n; ++c) {
            wakers[c].go.store(gen, std::memory_order_release);
            WakeUp(wakers[c].go, 1);
        }
    }
    // The core the caller last opened or posted a job on (-1: not known).
    std::atomic<int> callerCpu{-1};
    static int CurrentCpu() {
#if defined(__linux__)
        return sched_getcpu();
#else
        return -1;
#endif
    }
    bool OnCallersCpu() const {
        const int cpu = CurrentCpu();
        return cpu >= 0 && cpu == callerCpu.load(std::memory_order_relaxed);
    }
    static bool Reached(uint32_t word, uint32_t gen) { return static_cast<int32_t>(word - gen) >= 0; }
    void Loop(int slot) {
        uint32_t seen = 0;  // go's first value: no wake is missed
        std::atomic<uint32_t>& go = wakers[slot].go;
        while (true) {
            uint32_t now;
            while ((now = go.load(std::memory_order_acquire)) == seen) WaitWhile(go, seen);
            seen = now;
            if (stop.load()) return;
            const uint32_t gen = generation.load(std::memory_order_relaxed);
            // Woken after the job was posted and done: nothing to join.
            if (Reached(ready.load(std::memory_order_acquire), gen) && (holds.load() & HOLDERS) == 0) continue;
            if (slot >= seats.load(std::memory_order_relaxed)) continue;
            WakeBelow(slot, gen);
            AwaitReady(gen);
            if (Join()) {
                (*job)(slot);
                Leave();
            }
        }
    }
    // The workers are woken before the caller has binned the batch (their
    // waking takes longer than the binning); one that is up first waits for
    // the job briefly, then sleeps until the caller posts it.
    void AwaitReady(uint32_t gen) {
        // On the caller's own core (a busy machine has no idle one) the
        // caller cannot post while this thread runs: no spinning there.
        const auto posted = [&] { return Reached(ready.load(std::memory_order_acquire), gen); };
        if (OnCallersCpu() ? posted() : SpinFor(100, posted)) return;
        sleepers.fetch_add(1);
        for (uint32_t r; !Reached(r = ready.load(), gen);) WaitWhile(ready, r);
        sleepers.fetch_sub(1, std::memory_order_relaxed);
    }
    bool Join() {
        uint32_t v = holds.load(std::memory_order_relaxed);
        while (v & HOLDERS)
            if (holds.compare_exchange_weak(v, v + 1, std::memory_order_acquire, std::memory_order_relaxed)) return true;
        return false;
    }
    void Leave() {
        const uint32_t v = holds.fetch_sub(1, std::memory_order_release);
        if ((v & HOLDERS) == 1 && (v & CALLER_ASLEEP)) WakeUp(holds, 1);
    }
    // Opens a job for the caller and workers 1 .. wanted - 1 and starts
    // waking them; Go must follow.
    void Open(int wanted) {
        const int n = std::max(1, std::min(wanted, size()));
        seats.store(n, std::memory_order_relaxed);
        if (n <= 1) return;
        callerCpu.store(CurrentCpu(), std::memory_order_relaxed);
        job = nullptr;
        const uint32_t gen = generation.load(std::memory_order_relaxed) + 1;
        generation.store(gen, std::memory_order_relaxed);
        WakeBelow(0, gen);
    }
    // Posts the job: fn runs on the caller (seat 0) and on the workers of
    // the open job that join in time. Returns once no thread is in fn; fn
    // must return once no block is left to take.
    void Go(const Job& fn) {
        if (seats.load(std::memory_order_relaxed) <= 1) {
            fn(0);
            return;
        }
        job = &fn;
        callerCpu.store(CurrentCpu(), std::memory_order_relaxed);
        holds.store(1, std::memory_order_release);  // the caller's own hold
        ready.store(generation.load(std::memory_order_relaxed), std::memory_order_release);
        if (sleepers.load() != 0) WakeUp(ready, INT32_MAX);
        fn(0);
        // The last blocks are being drawn by others: spin a while (sleeping
        // and being woken costs both threads more, and the frame later),
        // then sleep until the last holder leaves.
        if (holds.fetch_sub(1, std::memory_order_acq_rel) != 1 &&
            !SpinFor(50, [&] { return (holds.load(std::memory_order_acquire) & HOLDERS) == 0; })) {
            uint32_t v = holds.load(std::memory_order_acquire);
            while (v & HOLDERS) {
                if (!(v & CALLER_ASLEEP) &&
                    !holds.compare_exchange_weak(v, v | CALLER_ASLEEP, std::memory_order_acquire))
                    continue;
                WaitWhile(holds, v | CALLER_ASLEEP);
                v = holds.load(std::memory_order_acquire);
            }
        }
        holds.store(0, std::memory_order_relaxed);
        job = nullptr;
        seats.store(1, std::memory_order_relaxed);
    }
};

Rasterizer::Rasterizer(int threads) {
    if (threads <= 0)
        if (const char* env = std::getenv("LUMO_RENDER_THREADS")) threads = std::atoi(env);
    if (threads <= 0) threads = static_cast<int>(std::min(8u, std::max(1u, std::thread::hardware_concurrency())));
    _pool = std::make_unique<Pool>(threads);
}

Rasterizer::~Rasterizer() = default;

int Rasterizer::threadCount() const { return _pool->size(); }

const SoftwareTexture* Rasterizer::Prepare(const Texture2D* texture) {
    if (!texture || texture->width() <= 0 || texture->height() <= 0) return nullptr;
    auto* tex = const_cast<Texture2D*>(texture);
    auto* st = dynamic_cast<SoftwareTexture*>(tex->backend.get());
    if (!st) {
        auto fresh = std::make_unique<SoftwareTexture>();
        fresh->Upload(*tex, {0, 0, tex->width(), tex->height()});
        st = fresh.get();
        tex->backend = std::move(fresh);
    } else if (st->width != tex->width() || st->height != tex->height()) {
        st->Upload(*tex, {0, 0, tex->width(), tex->height()});
    }
    return st;
}

void Rasterizer::Clear(RenderTarget& target, Color color, const DrawRegion* region) {
    Color c = color;
    c.a = 1;
    uint32_t v = RenderTarget::Pack(c.ToColor32());
    if (!region) {
        std::fill(target.data(), target.data() + static_cast<size_t>(target.width()) * target.height(), v);
        return;
    }
    for (int b = 0; b < region->bands(); ++b) {
        const int y0 = b << DrawRegion::TILE_SHIFT, y1 = std::min(target.height(), y0 + DrawRegion::TILE);
        for (const DrawRegion::Span* sp = region->BandBegin(b); sp != region->BandEnd(b); ++sp)
            for (int y = y0; y < y1; ++y) std::fill(target.Row(y) + sp->x0, target.Row(y) + sp->x1, v);
    }
}

namespace {
// The part [x0, x1) of a span, its texel coordinates stepped on exactly as
// the kernels step them pixel by pixel.
inline SpanStart SubSpan(const SpanStart& s, int x0, int x1) {
    SpanStart r = s;
    const uint32_t k = static_cast<uint32_t>(x0 - s.x0);
    r.x0 = x0;
    r.x1 = x1;
    r.s += k * s.ds;
    r.t += k * s.dt;
    r.s2 += k * s.ds2;
    r.t2 += k * s.dt2;
    return r;
}
}  // namespace

void Rasterizer::DrawBatch(RenderTarget& target, const DrawItem* items, size_t count, const DrawRegion* region) {
    RasterPass pass;
    pass.items = items;
    pass.count = count;
    DrawPasses(target, &pass, 1, region);
}

void Rasterizer::DrawPasses(RenderTarget& target, const RasterPass* passes, size_t passCount, const DrawRegion* region) {
    static_assert(CHUNK_SHIFT == DrawRegion::TILE_SHIFT, "row blocks are the region's bands");
    if (target.width() == 0 || target.height() == 0) return;
    if (region && (region->Empty() || region->bands() != ((target.height() + DrawRegion::TILE - 1) >> DrawRegion::TILE_SHIFT)))
        return;
    if (region && region->Full()) region = nullptr;
    const int tw = target.width(), th = target.height();
    Pool& pool = *_pool;

    // The passes as one list of operations in order: clears (CLEAR_OP |
    // colour index) and items; a rough count of the pixels they touch
    // decides whether waking the workers pays.
    constexpr uint32_t CLEAR_OP = 1u << 31;
    size_t total = 0;
    for (size_t i = 0; i < passCount; ++i) total += passes[i].count;
    pool.itemOf.resize(total);
    pool.rowBegin.resize(total);
    pool.rowEnd.resize(total);
    pool.widthOf.resize(total);
    const uint64_t batch = ++pool.batch;
    std::vector<uint32_t>& colors = pool.clearColors;
    colors.clear();
    std::vector<uint32_t>& ops = pool.ops;
    ops.clear();
    const int64_t regionArea = region ? region->Area() : static_cast<int64_t>(tw) * th;
    int64_t work = 0;
    size_t next = 0;
    const Texture2D* lastTexture = nullptr;  // items in a row often share one
    for (size_t i = 0; i < passCount; ++i) {
        const RasterPass& pass = passes[i];
        if (pass.clear) {
            Color c = pass.color;
            c.a = 1;
            ops.push_back(CLEAR_OP | static_cast<uint32_t>(colors.size()));
            colors.push_back(RenderTarget::Pack(c.ToColor32()));
            work += regionArea / CLEAR_SHARE;
        }
        for (size_t k = 0; k < pass.count; ++k, ++next) {
            const DrawItem& it = pass.items[k];
            int y0 = 0, y1 = 0;
            if (!ItemRows(it, th, y0, y1)) continue;
            // Backend copies of the textures are made here, on the calling
            // thread; the threads' setup only reads them.
            if (it.texture && it.texture != lastTexture) Prepare(lastTexture = it.texture);
            if (it.texture2 && it.texture2 != lastTexture) Prepare(it.texture2);
            pool.itemOf[next] = &it;
            pool.rowBegin[next] = y0;
            pool.rowEnd[next] = y1;
            ops.push_back(static_cast<uint32_t>(next));
            float minX = it.verts[0].x, maxX = minX;
            for (int v = 1; v < it.count; ++v) {
                minX = std::min(minX, it.verts[v].x);
                maxX = std::max(maxX, it.verts[v].x);
            }
            float width = maxX - minX;
            if (!(width >= 1.0f)) width = 1.0f;
            if (width > static_cast<float>(tw)) width = static_cast<float>(tw);
            pool.widthOf[next] = static_cast<int>(width);
            work += static_cast<int64_t>(width) * (y1 - y0);
        }
    }
    if (ops.empty()) return;
    work = std::min(work, regionArea * 8);

    // Small frames stay on the calling thread: waking the workers would cost
    // more than they save; bigger ones wake the first worker, and one more per
    // further share of work, now, so that they are up by the time the batch
    // is binned.
    const int blocks = (th + (1 << CHUNK_SHIFT) - 1) >> CHUNK_SHIFT;
    int threads = 1;
    if (th >= 64 && work >= _minParallelWork) {
        const int64_t share = _minParallelWork * 3 / 8;
        threads = share > 0 ? static_cast<int>(std::min<int64_t>(pool.size(), 2 + (work - _minParallelWork) / share))
                            : pool.size();
    }
    threads = std::max(1, std::min(threads, blocks));
    pool.Open(threads);

    const bool reference = _reference;
    const SpanSetup setup = CurrentSpanSetup();
    auto drawRows = [&](const PreparedItem& p, int y0, int y1) {
        if (setup != SpanSetup::RowByRow && !reference) {
            // The rows' spans first, then their pixels: each span's set-up is
            // a long chain of dependent steps, and the chains of the block's
            // rows overlap when nothing in between waits on them.
            if (!p.kernel) return;
            SpanStart spans[1 << CHUNK_SHIFT];
            bool has[1 << CHUNK_SHIFT];
            if (setup == SpanSetup::ItemBands && p.bands > 0) {
                int k = 0;
                for (int y = y0; y < y1; ++y) {
                    const float yc = y + 0.5f;
                    float xl, xr;
                    SpanEnds ends;
                    int c0, c1;
                    k = BandAt(p, k, yc);
                    has[y - y0] = (!region || !region->BandEmpty(y >> DrawRegion::TILE_SHIFT)) &&
                                  BandSpan(p, k, yc, xl, xr, ends) &&
                                  (BandColumns(xl, xr, ends, c0, c1), FinishSpan<true>(p, y, c0, c1, tw, spans[y - y0]));
                }
            } else {
                for (int y = y0; y < y1; ++y)
                    has[y - y0] = (!region || !region->BandEmpty(y >> DrawRegion::TILE_SHIFT)) &&
                                  SetupSpanInline(p, y, tw, spans[y - y0], false);
            }
            for (int y = y0; y < y1; ++y) {
                if (!has[y - y0]) continue;
                const SpanStart& span = spans[y - y0];
                if (!region) {
                    p.kernel(p, target.Row(y), span);
                    continue;
                }
                const int band = y >> DrawRegion::TILE_SHIFT;
                for (const DrawRegion::Span* r = region->BandBegin(band); r != region->BandEnd(band); ++r) {
                    const int x0 = std::max(span.x0, r->x0), x1 = std::min(span.x1, r->x1);
                    if (x1 > x0) p.kernel(p, target.Row(y), SubSpan(span, x0, x1));
                }
            }
            return;
        }
        for (int y = y0; y < y1; ++y) {
            if (region) {
                const int band = y >> DrawRegion::TILE_SHIFT;
                if (region->BandEmpty(band) || (!reference && !p.kernel)) continue;
                SpanStart span;
                if (!SetupSpan(p, y, tw, span, reference)) continue;
                for (const DrawRegion::Span* r = region->BandBegin(band); r != region->BandEnd(band); ++r) {
                    const int x0 = std::max(span.x0, r->x0), x1 = std::min(span.x1, r->x1);
                    if (x1 <= x0) continue;
                    const SpanStart part = SubSpan(span, x0, x1);
                    if (reference) DrawSpanReference(p, target.Row(y), part);
                    else p.kernel(p, target.Row(y), part);
                }
            } else if (reference) {
                DrawRowReference(p, target.Row(y), y, tw);
            } else if (p.kernel) {
                SpanStart span;
                if (SetupSpan(p, y, tw, span)) p.kernel(p, target.Row(y), span);
            }
        }
    };
    auto clearRows = [&](uint32_t color, int b, int y0, int y1) {
        for (int y = y0; y < y1; ++y) {
            uint32_t* row = target.Row(y);
            if (!region) {
                std::fill(row, row + tw, color);
                continue;
            }
            for (const DrawRegion::Span* r = region->BandBegin(b); r != region->BandEnd(b); ++r)
                std::fill(row + r->x0, row + r->x1, color);
        }
    };

    // Bin the operations by blocks of rows (counting sort, order kept; a
    // clear goes to every block), estimating each block's work on the way.
    // A block's rows stay in cache while all its operations run.
    auto firstBlock = [&](uint32_t op) { return op & CLEAR_OP ? 0 : pool.rowBegin[op] >> CHUNK_SHIFT; };
    auto lastBlock = [&](uint32_t op) { return op & CLEAR_OP ? blocks - 1 : (pool.rowEnd[op] - 1) >> CHUNK_SHIFT; };
    pool.binStart.assign(static_cast<size_t>(blocks) + 1, 0);
    for (uint32_t op : ops)
        for (int b = firstBlock(op), e = lastBlock(op); b <= e; ++b) ++pool.binStart[b + 1];
    for (int b = 0; b < blocks; ++b) pool.binStart[b + 1] += pool.binStart[b];
    pool.binItems.resize(pool.binStart[blocks]);
    pool.binFill.assign(pool.binStart.begin(), pool.binStart.end() - 1);
    for (uint32_t op : ops)
        for (int b = firstBlock(op), e = lastBlock(op); b <= e; ++b) pool.binItems[pool.binFill[b]++] = op;
    if (threads > 1) {
        pool.blockWork.assign(static_cast<size_t>(blocks), 0);
        for (int b = 0; b < blocks; ++b) {
            if (region && region->BandEmpty(b)) continue;
            const int by0 = b << CHUNK_SHIFT, rows = std::min(th, by0 + (1 << CHUNK_SHIFT)) - by0;
            int64_t w = 0;
            for (uint32_t k = pool.binStart[b]; k < pool.binStart[b + 1]; ++k) {
                const uint32_t op = pool.binItems[k];
                if (op & CLEAR_OP) {
                    w += static_cast<int64_t>(tw) * rows;
                    continue;
                }
                const int r = std::min(pool.rowEnd[op], by0 + rows) - std::max(pool.rowBegin[op], by0);
                w += static_cast<int64_t>(pool.widthOf[op]) * r;
            }
            pool.blockWork[b] = w + 1;  // a block costs something even when empty
        }
        pool.runs.Split(pool.blockWork.data(), blocks, threads);
    } else {
        const int64_t one = 1;
        pool.blockWork.assign(static_cast<size_t>(blocks), one);
        pool.runs.Split(pool.blockWork.data(), blocks, 1);
    }

    auto drawBlock = [&](int b, Pool::Slot& mine) {
        if (region && region->BandEmpty(b)) return;
        const int by0 = b << CHUNK_SHIFT, by1 = std::min(th, by0 + (1 << CHUNK_SHIFT));
        for (uint32_t k = pool.binStart[b]; k < pool.binStart[b + 1]; ++k) {
            const uint32_t op = pool.binItems[k];
            if (op & CLEAR_OP) {
                clearRows(colors[op & ~CLEAR_OP], b, by0, by1);
                continue;
            }
            PreparedItem& p = mine.prepared[op];
            if (mine.madeFor[op] != batch) {
                PrepareItem(*pool.itemOf[op], tw, th, p);
                mine.madeFor[op] = batch;
            }
            if (p.valid) drawRows(p, std::max(p.y0, by0), std::min(p.y1, by1));
        }
    };
    const Pool::Job job = [&](int seat) {
        Pool::Slot& mine = pool.slots[static_cast<size_t>(seat)];
        if (mine.prepared.size() < total) {
            mine.prepared.resize(total);
            mine.madeFor.resize(total, 0);
        }
        for (int b; (b = pool.runs.TakeOwn(seat)) >= 0;) drawBlock(b, mine);
        for (int b; (b = pool.runs.Steal()) >= 0;) drawBlock(b, mine);
    };
    pool.Go(job);
}

}  // namespace Engine
