// The span kernels eight pixels at a time with AVX2, built for that ISA only
// here and picked at run time on CPUs that have it. Bilinear taps read each
// texel pair as one 64-bit load (gathers are slow on many CPUs), wrapped
// ones too except where a pair straddles the right edge; point taps are
// gathered with vector indices. Repeated coordinates wrap in vector lanes.
// The colour arithmetic is the four-pixel kernels' exactly.
#include "engine/render/RasterItem.h"

#include <atomic>
#include <type_traits>

#if defined(__GNUC__) && defined(__x86_64__)
#define LUMO_RASTER_AVX2 1
#include <immintrin.h>
#endif

namespace Engine::RasterDetail {

#if !defined(LUMO_RASTER_AVX2)

bool Avx2Kernels() { return false; }
SpanKernel ChooseKernelAvx2(const PreparedItem& p) { return nullptr; }
void SetGatheredTaps(bool) {}

#else

bool Avx2Kernels() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}

// Everything below runs only where Avx2Kernels() holds. All headers are
// included above, so no inline code of theirs is built for AVX2.
#pragma GCC push_options
#pragma GCC target("avx2")

namespace {

inline __m256i Splat8(uint32_t v) { return _mm256_set1_epi32(static_cast<int>(v)); }

inline __m256i Pack8(__m256i rb, __m256i ag) { return _mm256_or_si256(rb, _mm256_slli_epi16(ag, 8)); }
// (x << 8) * k >> 16 is x * k >> 8 exactly for bytes x and k in 0..256.
inline __m256i MulHiRB8(__m256i c, __m256i kk) { return _mm256_mulhi_epu16(_mm256_slli_epi16(c, 8), kk); }
inline __m256i MulHiAG8(__m256i c, __m256i kk) {
    return _mm256_mulhi_epu16(_mm256_and_si256(c, Splat8(0xFF00FF00u)), kk);
}
inline __m256i Mul8(__m256i c, __m256i kk) { return Pack8(MulHiRB8(c, kk), MulHiAG8(c, kk)); }

struct Wide8 {
    __m256i rb, ag;
};
inline Wide8 LerpWide8(__m256i a, __m256i b, __m256i kk) {
    __m256i ik = _mm256_sub_epi16(_mm256_set1_epi16(256), kk);
    return {_mm256_add_epi16(MulHiRB8(a, ik), MulHiRB8(b, kk)), _mm256_add_epi16(MulHiAG8(a, ik), MulHiAG8(b, kk))};
}
inline __m256i Term8(__m256i x, __m256i k) { return _mm256_srli_epi16(_mm256_mullo_epi16(x, k), 8); }
inline Wide8 LerpWide8(Wide8 a, Wide8 b, __m256i kk) {
    __m256i ik = _mm256_sub_epi16(_mm256_set1_epi16(256), kk);
    return {_mm256_add_epi16(Term8(a.rb, ik), Term8(b.rb, kk)), _mm256_add_epi16(Term8(a.ag, ik), Term8(b.ag, kk))};
}
inline __m256i Weight8(__m256i coord) {
    __m256i f = _mm256_and_si256(_mm256_srli_epi32(coord, 8), Splat8(0xFFu));
    __m256i k = _mm256_add_epi32(f, _mm256_srli_epi32(f, 7));
    return _mm256_or_si256(k, _mm256_slli_epi32(k, 16));
}

struct Vec {
    using R = __m256i;
    static constexpr int N = 8;
    static R Splat(uint32_t v) { return Splat8(v); }
    static R Zero() { return _mm256_setzero_si256(); }
    static bool AllZero(R v) { return _mm256_testz_si256(v, v) != 0; }
    static bool AlphaZero(R c) { return AllZero(_mm256_srli_epi32(c, 24)); }
    static R AlphaWeight(R c) {
        __m256i m = _mm256_srli_epi32(c, 24);
        __m256i k = _mm256_add_epi32(m, _mm256_srli_epi32(m, 7));
        return _mm256_or_si256(k, _mm256_slli_epi32(k, 16));
    }
    static R Mul(R c, R kk) { return Mul8(c, kk); }
    static R Lerp(R a, R b, R kk) {
        Wide8 w = LerpWide8(a, b, kk);
        return Pack8(w.rb, w.ag);
    }
    static R Blend(R d, R s) {
        __m256i ia = _mm256_xor_si256(_mm256_srli_epi32(s, 24), Splat8(0xFFu));
        __m256i k = _mm256_add_epi32(ia, _mm256_srli_epi32(ia, 7));
        return _mm256_add_epi32(s, Mul8(d, _mm256_or_si256(k, _mm256_slli_epi32(k, 16))));
    }
    static R LoadU(const uint32_t* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }
    static void StoreU(uint32_t* p, R v) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v); }
    static void Store(uint32_t* p, R v) { _mm256_store_si256(reinterpret_cast<__m256i*>(p), v); }
    // Blends the first n (1..7) lanes over p and leaves the rest as they are
    // (masked lanes are neither read nor written, past the row's end too).
    // Lane by lane this is BlendOver: alpha 255 weighs the target by 0, and
    // a clear texel weighs it by 256, which keeps it.
    static constexpr bool HAS_PARTIAL = true;
    static void BlendPartial(uint32_t* p, int n, R c) {
        const __m256i m = _mm256_cmpgt_epi32(_mm256_set1_epi32(n), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
        const __m256i d = _mm256_maskload_epi32(reinterpret_cast<const int*>(p), m);
        _mm256_maskstore_epi32(reinterpret_cast<int*>(p), m, Blend(d, c));
    }
    struct Tint {
        __m256i rb, ag;
        explicit Tint(const uint32_t t[4]) : rb(Splat8(t[0] | (t[2] << 16))), ag(Splat8(t[1] | (t[3] << 16))) {}
        R operator()(R c) const { return Pack8(MulHiRB8(c, rb), MulHiAG8(c, ag)); }
    };
};

// Lanes whose v lies in [0, n).
inline bool AllIn(__m256i v, __m256i n) {
    __m256i ok = _mm256_and_si256(_mm256_cmpgt_epi32(v, _mm256_set1_epi32(-1)), _mm256_cmpgt_epi32(n, v));
    return _mm256_movemask_epi8(ok) == -1;
}

inline __m256i Clamp8(__m256i v, __m256i hi) {
    return _mm256_min_epi32(_mm256_max_epi32(v, _mm256_setzero_si256()), hi);
}

// Wraps each lane into [0, n) one at a time (coordinates past one tile).
inline __m256i WrapSlow(__m256i v, int n) {
    alignas(32) int lanes[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(lanes), v);
    for (int& x : lanes) x = WrapTo(x, n);
    return _mm256_load_si256(reinterpret_cast<const __m256i*>(lanes));
}

// v modulo n into [0, n) for lanes in [-32768, 32767] (the texel part of a
// 16.16 coordinate), as WrapTo gives it. There v * fl(1/n) lies within
// 2^-8 / n of v / n, closer than any non-integer quotient comes to an
// integer, so its floor is exact except where v / n is an integer k and the
// product falls just short of it: then r = n, taken back to 0.
inline __m256i Wrap8(__m256i v, __m256i n, __m256 invN) {
    const __m256i q = _mm256_cvttps_epi32(_mm256_floor_ps(_mm256_mul_ps(_mm256_cvtepi32_ps(v), invN)));
    const __m256i r = _mm256_sub_epi32(v, _mm256_mullo_epi32(q, n));
    return _mm256_sub_epi32(r, _mm256_andnot_si256(_mm256_cmpgt_epi32(n, r), n));
}

// The next lane modulo n, for lanes already in [0, n).
inline __m256i NextWrapped(__m256i v, __m256i n) {
    __m256i up = _mm256_add_epi32(v, _mm256_set1_epi32(1));
    return _mm256_andnot_si256(_mm256_cmpeq_epi32(up, n), up);
}

// Two neighbouring texels of each of eight rows of pairs at px + k[i], split
// into the left texels and the right ones (lane i: pixel i).
[[gnu::always_inline]] inline void LoadPairs(const int* px, const int* k, __m256i& left, __m256i& right) {
    auto pair = [px](int i) {
        long long v;
        __builtin_memcpy(&v, px + i, sizeof v);
        return v;
    };
    const __m256i lo = _mm256_setr_epi64x(pair(k[0]), pair(k[1]), pair(k[4]), pair(k[5]));
    const __m256i hi = _mm256_setr_epi64x(pair(k[2]), pair(k[3]), pair(k[6]), pair(k[7]));
    const __m256 a = _mm256_castsi256_ps(lo), b = _mm256_castsi256_ps(hi);
    left = _mm256_castps_si256(_mm256_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0)));
    right = _mm256_castps_si256(_mm256_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1)));
}

// Gathered: bilinear taps by four gathers per eight pixels and wrapped
// coordinates lane by lane (the kernels before the pair loads, kept to
// measure against and to check).
template <Tap M, bool Gathered = false>
struct Source {
    const int* px;
    int w, h;
    __m256i sv, tv, ds8, dt8, wv, hv, wmax, hmax, wmax2;
    __m256 invW, invH;

    Source(const Sampler& sm, uint32_t s0, uint32_t t0, uint32_t ds0, uint32_t dt0)
        : px(reinterpret_cast<const int*>(sm.px)), w(sm.w), h(sm.h),
          sv(_mm256_add_epi32(Splat8(s0), _mm256_mullo_epi32(_mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7), Splat8(ds0)))),
          tv(_mm256_add_epi32(Splat8(t0), _mm256_mullo_epi32(_mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7), Splat8(dt0)))),
          ds8(Splat8(8 * ds0)), dt8(Splat8(8 * dt0)), wv(_mm256_set1_epi32(sm.w)), hv(_mm256_set1_epi32(sm.h)),
          wmax(_mm256_set1_epi32(sm.w - 1)), hmax(_mm256_set1_epi32(sm.h - 1)), wmax2(_mm256_set1_epi32(sm.w - 2)),
          invW(_mm256_set1_ps(1.0f / static_cast<float>(sm.w))), invH(_mm256_set1_ps(1.0f / static_cast<float>(sm.h))) {}

    void Skip() {
        sv = _mm256_add_epi32(sv, ds8);
        tv = _mm256_add_epi32(tv, dt8);
    }

    __m256i Gather(__m256i x, __m256i rowStart) const {
        return _mm256_i32gather_epi32(px, _mm256_add_epi32(rowStart, x), 4);
    }

    [[gnu::always_inline]] inline __m256i WrapX(__m256i x) const {
        if (AllIn(x, wv)) return x;
        return Gathered ? WrapSlow(x, w) : Wrap8(x, wv, invW);
    }
    [[gnu::always_inline]] inline __m256i WrapY(__m256i y) const {
        if (AllIn(y, hv)) return y;
        return Gathered ? WrapSlow(y, h) : Wrap8(y, hv, invH);
    }

    // Bilinear taps from 64-bit loads of texel pairs (x, x + 1) of each row,
    // x kept to w - 2 so both lie inside the row (w >= 2). Clamped: where x0
    // itself was clamped both taps are the edge texel. Repeated: where x is
    // the last texel, its right neighbour is the row's first.
    [[gnu::always_inline]] inline void PairTaps(__m256i x0, __m256i y0, __m256i& a, __m256i& b, __m256i& c,
                                                __m256i& d) const {
        __m256i xa, ya, yb;
        if constexpr (M == Tap::LinearClamp) {
            xa = x0;
            ya = Clamp8(y0, hmax);
            yb = Clamp8(_mm256_add_epi32(y0, _mm256_set1_epi32(1)), hmax);
        } else {
            xa = WrapX(x0);
            ya = WrapY(y0);
            yb = NextWrapped(ya, hv);
        }
        const __m256i r0 = _mm256_mullo_epi32(ya, wv), r1 = _mm256_mullo_epi32(yb, wv);
        const __m256i xp = Clamp8(xa, wmax2);
        alignas(32) int k0[8], k1[8];
        _mm256_store_si256(reinterpret_cast<__m256i*>(k0), _mm256_add_epi32(r0, xp));
        _mm256_store_si256(reinterpret_cast<__m256i*>(k1), _mm256_add_epi32(r1, xp));
        LoadPairs(px, k0, a, b);
        LoadPairs(px, k1, c, d);
        if constexpr (M == Tap::LinearClamp) {
            const __m256i left = _mm256_cmpgt_epi32(_mm256_setzero_si256(), x0);  // x0 < 0: both x = 0
            const __m256i right = _mm256_cmpgt_epi32(x0, wmax2);                 // x0 > w - 2: both x = w - 1
            const __m256i a1 = _mm256_blendv_epi8(a, b, right), c1 = _mm256_blendv_epi8(c, d, right);
            b = _mm256_blendv_epi8(b, a, left);
            d = _mm256_blendv_epi8(d, c, left);
            a = a1;
            c = c1;
        } else {
            const __m256i last = _mm256_cmpeq_epi32(xa, wmax);  // loaded (w - 2, w - 1): a is the right one
            if (!Vec::AllZero(last)) {
                const __m256i a0 = a, c0 = c;
                a = _mm256_blendv_epi8(a, b, last);
                c = _mm256_blendv_epi8(c, d, last);
                if (w == 2) {  // the row's first texel is the pair's left one
                    b = _mm256_blendv_epi8(b, a0, last);
                    d = _mm256_blendv_epi8(d, c0, last);
                } else {
                    b = _mm256_mask_i32gather_epi32(b, px, r0, last, 4);
                    d = _mm256_mask_i32gather_epi32(d, px, r1, last, 4);
                }
            }
        }
    }

    [[gnu::always_inline]] inline __m256i Next() {
        if constexpr (M == Tap::PointClamp || M == Tap::PointRepeat) {
            const __m256i half = _mm256_set1_epi32(0x8000);
            __m256i x = _mm256_srai_epi32(_mm256_add_epi32(sv, half), 16);
            __m256i y = _mm256_srai_epi32(_mm256_add_epi32(tv, half), 16);
            if constexpr (M == Tap::PointClamp) {
                x = Clamp8(x, wmax);
                y = Clamp8(y, hmax);
            } else {
                x = WrapX(x);
                y = WrapY(y);
            }
            Skip();
            return Gather(x, _mm256_mullo_epi32(y, wv));
        } else {
            __m256i x0 = _mm256_srai_epi32(sv, 16), y0 = _mm256_srai_epi32(tv, 16);
            __m256i a, b, c, d;
            if (!Gathered && w >= 2) {
                PairTaps(x0, y0, a, b, c, d);
            } else {
                __m256i xa, xb, ya, yb;
                if constexpr (M == Tap::LinearClamp) {
                    const __m256i one = _mm256_set1_epi32(1);
                    xa = Clamp8(x0, wmax);
                    xb = Clamp8(_mm256_add_epi32(x0, one), wmax);
                    ya = Clamp8(y0, hmax);
                    yb = Clamp8(_mm256_add_epi32(y0, one), hmax);
                } else {
                    xa = WrapX(x0);
                    ya = WrapY(y0);
                    xb = NextWrapped(xa, wv);
                    yb = NextWrapped(ya, hv);
                }
                __m256i r0 = _mm256_mullo_epi32(ya, wv), r1 = _mm256_mullo_epi32(yb, wv);
                a = Gather(xa, r0);
                b = Gather(xb, r0);
                c = Gather(xa, r1);
                d = Gather(xb, r1);
            }
            __m256i kx = Weight8(sv), ky = Weight8(tv);
            Skip();
            if (Vec::AllZero(_mm256_or_si256(_mm256_or_si256(a, b), _mm256_or_si256(c, d))))
                return _mm256_setzero_si256();  // transparent texels blend to transparent
            Wide8 v = LerpWide8(LerpWide8(a, b, kx), LerpWide8(c, d, kx), ky);
            return Pack8(v.rb, v.ag);
        }
    }
};

#include "engine/render/RasterSpanKernels.inl"

std::atomic<bool> gatheredTaps{false};

}  // namespace

void SetGatheredTaps(bool gathered) { gatheredTaps = gathered; }

SpanKernel ChooseKernelAvx2(const PreparedItem& p) {
    const Tap t = TapOf(p.s1, p.hasTex1);
    if (gatheredTaps && p.item->shader == BlendShader::Default && (t == Tap::LinearClamp || t == Tap::LinearRepeat)) {
        if (t == Tap::LinearClamp)
            return p.whiteTint ? &DefaultKernel<Tap::LinearClamp, false, Source<Tap::LinearClamp, true>>
                               : &DefaultKernel<Tap::LinearClamp, true, Source<Tap::LinearClamp, true>>;
        return p.whiteTint ? &DefaultKernel<Tap::LinearRepeat, false, Source<Tap::LinearRepeat, true>>
                           : &DefaultKernel<Tap::LinearRepeat, true, Source<Tap::LinearRepeat, true>>;
    }
    return ChooseSpanKernel(p);
}

#pragma GCC pop_options

#endif

}  // namespace Engine::RasterDetail
