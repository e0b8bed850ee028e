// Span kernels specialised per material, filter and wrap mode. Four pixels
// go through each step at once in SSE2 registers, with each colour split
// into 16-bit lanes (red/blue and green/alpha) so the byte products keep the
// exact truncations of the per-pixel kernel: the pixels are the same. CPUs
// with AVX2 get the eight-pixel build of the same kernels.
#include "engine/render/RasterItem.h"

#include <atomic>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Engine::RasterDetail {

#if !defined(__SSE2__)

SpanKernel ChooseKernel(const PreparedItem& p) { return &DrawSpanReference; }
void SetAvx2Kernels(bool) {}

#else

namespace {

inline __m128i Splat(uint32_t v) { return _mm_set1_epi32(static_cast<int>(v)); }

inline bool AllZero(__m128i v) {
    return _mm_movemask_epi8(_mm_cmpeq_epi32(v, _mm_setzero_si128())) == 0xFFFF;
}

// Colours split into 16-bit lanes: red/blue and green/alpha, each 0..255.
struct Wide {
    __m128i rb, ag;
};

inline __m128i Pack(Wide w) { return _mm_or_si128(w.rb, _mm_slli_epi16(w.ag, 8)); }

// (x << 8) * k >> 16 is x * k >> 8 exactly for bytes x and k in 0..256.
inline __m128i MulHiRB(__m128i c, __m128i kk) { return _mm_mulhi_epu16(_mm_slli_epi16(c, 8), kk); }
inline __m128i MulHiAG(__m128i c, __m128i kk) { return _mm_mulhi_epu16(_mm_and_si128(c, Splat(0xFF00FF00u)), kk); }

// Per channel (c * k) >> 8; kk holds k (0..256) in both 16-bit halves of each lane.
inline __m128i Mul4(__m128i c, __m128i kk) { return Pack({MulHiRB(c, kk), MulHiAG(c, kk)}); }

// Per channel (a * (256 - k)) >> 8 + (b * k) >> 8.
inline Wide LerpWide(__m128i a, __m128i b, __m128i kk) {
    __m128i ik = _mm_sub_epi16(_mm_set1_epi16(256), kk);
    return {_mm_add_epi16(MulHiRB(a, ik), MulHiRB(b, kk)), _mm_add_epi16(MulHiAG(a, ik), MulHiAG(b, kk))};
}
inline Wide LerpWide(Wide a, Wide b, __m128i kk) {
    __m128i ik = _mm_sub_epi16(_mm_set1_epi16(256), kk);
    auto term = [](__m128i x, __m128i k) { return _mm_srli_epi16(_mm_mullo_epi16(x, k), 8); };
    return {_mm_add_epi16(term(a.rb, ik), term(b.rb, kk)), _mm_add_epi16(term(a.ag, ik), term(b.ag, kk))};
}
inline __m128i Lerp4(__m128i a, __m128i b, __m128i kk) { return Pack(LerpWide(a, b, kk)); }

// Bilinear weight of each lane's 16.16 coordinate, k = f + (f >> 7), in both halves.
inline __m128i Weight4(__m128i coord) {
    __m128i f = _mm_and_si128(_mm_srli_epi32(coord, 8), Splat(0xFFu));
    __m128i k = _mm_add_epi32(f, _mm_srli_epi32(f, 7));
    return _mm_or_si128(k, _mm_slli_epi32(k, 16));
}

// Premultiplied "over": d = s + d * (255 - sa) (255 - sa rounded up to 256ths).
inline __m128i Blend4(__m128i d, __m128i s) {
    __m128i ia = _mm_xor_si128(_mm_srli_epi32(s, 24), Splat(0xFFu));
    __m128i k = _mm_add_epi32(ia, _mm_srli_epi32(ia, 7));
    return _mm_add_epi32(s, Mul4(d, _mm_or_si128(k, _mm_slli_epi32(k, 16))));
}

struct Tint4 {
    __m128i rb, ag;
    explicit Tint4(const uint32_t t[4]) : rb(Splat(t[0] | (t[2] << 16))), ag(Splat(t[1] | (t[3] << 16))) {}
    __m128i operator()(__m128i c) const { return Pack({MulHiRB(c, rb), MulHiAG(c, ag)}); }
};

inline __m128i Lanes(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    return _mm_setr_epi32(static_cast<int>(a), static_cast<int>(b), static_cast<int>(c), static_cast<int>(d));
}

// Splits four pairs of neighbouring texels [l0 r0 | l1 r1], [l2 r2 | l3 r3]
// into the left ones and the right ones.
inline void SplitPairs(__m128i p01, __m128i p23, __m128i& left, __m128i& right) {
    __m128 a = _mm_castsi128_ps(p01), b = _mm_castsi128_ps(p23);
    left = _mm_castps_si128(_mm_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0)));
    right = _mm_castps_si128(_mm_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1)));
}

inline __m128i Pair(const uint32_t* p) { return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)); }

// Walks one uv set along a span, four texels per step.
template <Tap M>
struct Source {
    const uint32_t* px;
    int w, h;
    uint32_t s, t, ds, dt;
    __m128i sv, tv, ds4, dt4;  // lane i: coordinate of pixel i of the group

    Source(const Sampler& sm, uint32_t s0, uint32_t t0, uint32_t ds0, uint32_t dt0)
        : px(sm.px), w(sm.w), h(sm.h), s(s0), t(t0), ds(ds0), dt(dt0),
          sv(Lanes(s0, s0 + ds0, s0 + 2 * ds0, s0 + 3 * ds0)),
          tv(Lanes(t0, t0 + dt0, t0 + 2 * dt0, t0 + 3 * dt0)),
          ds4(Splat(4 * ds0)), dt4(Splat(4 * dt0)) {}

    void Skip() {
        s += 4 * ds;
        t += 4 * dt;
        sv = _mm_add_epi32(sv, ds4);
        tv = _mm_add_epi32(tv, dt4);
    }

    [[gnu::always_inline]] inline __m128i Next() {
        int xs[4], ys[4];
        uint32_t si = s, ti = t;
        if constexpr (M == Tap::PointClamp || M == Tap::PointRepeat) {
            for (int i = 0; i < 4; ++i, si += ds, ti += dt) {
                int x = static_cast<int32_t>(si + 0x8000u) >> 16, y = static_cast<int32_t>(ti + 0x8000u) >> 16;
                if constexpr (M == Tap::PointClamp) {
                    xs[i] = ClampTo(x, w - 1);
                    ys[i] = ClampTo(y, h - 1);
                } else {
                    xs[i] = WrapTo(x, w);
                    ys[i] = WrapTo(y, h);
                }
            }
            Skip();
            auto at = [&](int i) { return px[static_cast<size_t>(ys[i]) * w + xs[i]]; };
            return Lanes(at(0), at(1), at(2), at(3));
        } else {
            bool inside = true;
            for (int i = 0; i < 4; ++i, si += ds, ti += dt) {
                xs[i] = static_cast<int32_t>(si) >> 16;
                ys[i] = static_cast<int32_t>(ti) >> 16;
                inside &= static_cast<unsigned>(xs[i]) < static_cast<unsigned>(w - 1) &&
                          static_cast<unsigned>(ys[i]) < static_cast<unsigned>(h - 1);
            }
            __m128i a, b, c, d;
            if (inside) {
                // All four taps of every pixel inside: no clamping or wrapping.
                const uint32_t* q0 = px + static_cast<size_t>(ys[0]) * w + xs[0];
                const uint32_t* q1 = px + static_cast<size_t>(ys[1]) * w + xs[1];
                const uint32_t* q2 = px + static_cast<size_t>(ys[2]) * w + xs[2];
                const uint32_t* q3 = px + static_cast<size_t>(ys[3]) * w + xs[3];
                SplitPairs(_mm_unpacklo_epi64(Pair(q0), Pair(q1)), _mm_unpacklo_epi64(Pair(q2), Pair(q3)), a, b);
                SplitPairs(_mm_unpacklo_epi64(Pair(q0 + w), Pair(q1 + w)),
                           _mm_unpacklo_epi64(Pair(q2 + w), Pair(q3 + w)), c, d);
            } else {
                uint32_t c0[4], c1[4], c2[4], c3[4];
                for (int i = 0; i < 4; ++i) {
                    int xa, xb, ya, yb;
                    if constexpr (M == Tap::LinearClamp) {
                        xa = ClampTo(xs[i], w - 1);
                        xb = ClampTo(xs[i] + 1, w - 1);
                        ya = ClampTo(ys[i], h - 1);
                        yb = ClampTo(ys[i] + 1, h - 1);
                    } else {
                        xa = WrapTo(xs[i], w);
                        xb = xa + 1 == w ? 0 : xa + 1;
                        ya = WrapTo(ys[i], h);
                        yb = ya + 1 == h ? 0 : ya + 1;
                    }
                    const uint32_t* r0 = px + static_cast<size_t>(ya) * w;
                    const uint32_t* r1 = px + static_cast<size_t>(yb) * w;
                    c0[i] = r0[xa];
                    c1[i] = r0[xb];
                    c2[i] = r1[xa];
                    c3[i] = r1[xb];
                }
                a = Lanes(c0[0], c0[1], c0[2], c0[3]);
                b = Lanes(c1[0], c1[1], c1[2], c1[3]);
                c = Lanes(c2[0], c2[1], c2[2], c2[3]);
                d = Lanes(c3[0], c3[1], c3[2], c3[3]);
            }
            __m128i kx = Weight4(sv), ky = Weight4(tv);
            Skip();
            if (AllZero(_mm_or_si128(_mm_or_si128(a, b), _mm_or_si128(c, d))))
                return _mm_setzero_si128();  // transparent texels blend to transparent
            return Pack(LerpWide(LerpWide(a, b, kx), LerpWide(c, d, kx), ky));
        }
    }
};

struct Vec {
    using R = __m128i;
    static constexpr int N = 4;
    static R Splat(uint32_t v) { return RasterDetail::Splat(v); }
    static R Zero() { return _mm_setzero_si128(); }
    static bool AllZero(R v) { return RasterDetail::AllZero(v); }
    static bool AlphaZero(R c) { return AllZero(_mm_srli_epi32(c, 24)); }
    // Weight a + (a >> 7) of each lane's alpha, in both halves.
    static R AlphaWeight(R c) {
        __m128i m = _mm_srli_epi32(c, 24);
        __m128i k = _mm_add_epi32(m, _mm_srli_epi32(m, 7));
        return _mm_or_si128(k, _mm_slli_epi32(k, 16));
    }
    static R Mul(R c, R kk) { return Mul4(c, kk); }
    static R Lerp(R a, R b, R kk) { return Lerp4(a, b, kk); }
    static R Blend(R d, R s) { return Blend4(d, s); }
    static R LoadU(const uint32_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
    static void StoreU(uint32_t* p, R v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }
    static void Store(uint32_t* p, R v) { _mm_store_si128(reinterpret_cast<__m128i*>(p), v); }
    static constexpr bool HAS_PARTIAL = false;  // no masked loads before AVX
    static void BlendPartial(uint32_t*, int, R) {}
    using Tint = Tint4;
};

#include "engine/render/RasterSpanKernels.inl"

std::atomic<bool> avx2Allowed{true};

}  // namespace

void SetAvx2Kernels(bool allowed) { avx2Allowed = allowed; }

SpanKernel ChooseKernel(const PreparedItem& p) {
    if (avx2Allowed && Avx2Kernels()) return ChooseKernelAvx2(p);
    return ChooseSpanKernel(p);
}

#endif

}  // namespace Engine::RasterDetail
