// Eight texels at a time. Every lane does the same single-precision operations
// in the same order as the scalar kernel (separate multiply and add, no FMA),
// so the bytes are identical; the t = 1 shortcut needs no lane of its own
// because from + 1 * (to - from) is exactly to. Where the row's factors have
// integer lanes (StampFixed.h), sixteen texels at a time in 16-bit lanes
// instead, one vector per channel: the same bytes again.
#include "paint/StampKernels.h"

#include "paint/StampFixed.h"

#if defined(__x86_64__) || defined(__i386__)
#define LUMO_PAINT_HAVE_AVX2 1
#include <immintrin.h>
#endif

namespace LumoPaint::Detail {

#ifdef LUMO_PAINT_HAVE_AVX2

bool CpuHasAvx2() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}

#pragma GCC push_options
#pragma GCC target("avx2")

namespace {

struct Channels {
    __m256 r, g, b, a;
};

// Byte k of every texel into the low byte of its lane, the rest zero.
inline __m256i Byte1(__m256i px) {
    const __m256i pick = _mm256_setr_epi8(1, -1, -1, -1, 5, -1, -1, -1, 9, -1, -1, -1, 13, -1, -1, -1, 1, -1, -1, -1, 5,
                                          -1, -1, -1, 9, -1, -1, -1, 13, -1, -1, -1);
    return _mm256_shuffle_epi8(px, pick);
}
inline __m256i Byte2(__m256i px) {
    const __m256i pick = _mm256_setr_epi8(2, -1, -1, -1, 6, -1, -1, -1, 10, -1, -1, -1, 14, -1, -1, -1, 2, -1, -1, -1,
                                          6, -1, -1, -1, 10, -1, -1, -1, 14, -1, -1, -1);
    return _mm256_shuffle_epi8(px, pick);
}

inline Channels Split(__m256i px) {
    return {_mm256_cvtepi32_ps(_mm256_and_si256(px, _mm256_set1_epi32(0xFF))), _mm256_cvtepi32_ps(Byte1(px)),
            _mm256_cvtepi32_ps(Byte2(px)), _mm256_cvtepi32_ps(_mm256_srli_epi32(px, 24))};
}

inline Channels Broadcast(Color32 c) {
    return {_mm256_set1_ps(c.r), _mm256_set1_ps(c.g), _mm256_set1_ps(c.b), _mm256_set1_ps(c.a)};
}

// from + t * (to - from), truncated toward zero.
inline __m256i LerpLane(__m256 from, __m256 to, __m256 t) {
    return _mm256_cvttps_epi32(_mm256_add_ps(from, _mm256_mul_ps(t, _mm256_sub_ps(to, from))));
}

// Channels in 0..255 back into texels: packed to bytes (r0-3 g0-3 b0-3 a0-3
// per half), then interleaved.
inline __m256i Join(__m256i r, __m256i g, __m256i b, __m256i a) {
    const __m256i bytes = _mm256_packus_epi16(_mm256_packus_epi32(r, g), _mm256_packus_epi32(b, a));
    const __m256i order = _mm256_setr_epi8(0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15, 0, 4, 8, 12, 1, 5, 9,
                                           13, 2, 6, 10, 14, 3, 7, 11, 15);
    return _mm256_shuffle_epi8(bytes, order);
}

inline __m256 Select(__m256 ifFalse, __m256 ifTrue, __m256i mask) {
    return _mm256_blendv_ps(ifFalse, ifTrue, _mm256_castsi256_ps(mask));
}

inline __m256i Load(const Color32* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }
inline void Store(Color32* p, __m256i v) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v); }

inline __m256i LoadBytes(const uint8_t* p) {
    return _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)));
}

inline void StoreBytes(uint8_t* p, __m256i v) {
    const __m128i w = _mm_packus_epi32(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(p), _mm_packus_epi16(w, w));
}

// x / 255 per lane: the same correctly rounded division as the scalar
// kernel, cheaper here than a table gather.
inline __m256 Over255(__m256i v) { return _mm256_div_ps(_mm256_cvtepi32_ps(v), _mm256_set1_ps(255.0f)); }

// Sixteen texels as four channel planes of 16-bit lanes, texels in the order
// 0-3, 8-11 | 4-7, 12-15 (what unpacking within the 128-bit halves gives).
struct Planes {
    __m256i r, g, b, a;
};

// Within each 128-bit half: the four texels' r bytes, then g, b, a (its own inverse).
inline __m256i Transpose4(__m256i v) {
    const __m256i order = _mm256_setr_epi8(0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15, 0, 4, 8, 12, 1, 5, 9,
                                           13, 2, 6, 10, 14, 3, 7, 11, 15);
    return _mm256_shuffle_epi8(v, order);
}

inline Planes ToPlanes(__m256i first, __m256i second) {
    const __m256i x = Transpose4(first), y = Transpose4(second), z = _mm256_setzero_si256();
    const __m256i rg = _mm256_unpacklo_epi32(x, y), ba = _mm256_unpackhi_epi32(x, y);
    return {_mm256_unpacklo_epi8(rg, z), _mm256_unpackhi_epi8(rg, z), _mm256_unpacklo_epi8(ba, z),
            _mm256_unpackhi_epi8(ba, z)};
}

inline void FromPlanes(const Planes& p, __m256i& first, __m256i& second) {
    const __m256i rg = _mm256_packus_epi16(p.r, p.g), ba = _mm256_packus_epi16(p.b, p.a);
    const __m256i lo = _mm256_unpacklo_epi32(rg, ba), hi = _mm256_unpackhi_epi32(rg, ba);
    first = Transpose4(_mm256_unpacklo_epi32(lo, hi));
    second = Transpose4(_mm256_unpackhi_epi32(lo, hi));
}

// Sixteen bytes in plane order.
inline __m256i BytesToPlane(const uint8_t* p) {
    return _mm256_permute4x64_epi64(_mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))),
                                    _MM_SHUFFLE(3, 1, 2, 0));
}

// The lanes' words of sixteen texels split into their mul and offset planes.
inline void LanePlanes(const uint32_t* words, __m256i& mul, __m256i& offset) {
    const __m256i split = _mm256_setr_epi8(0, 1, 4, 5, 8, 9, 12, 13, 2, 3, 6, 7, 10, 11, 14, 15, 0, 1, 4, 5, 8, 9, 12,
                                           13, 2, 3, 6, 7, 10, 11, 14, 15);
    const __m256i w0 = _mm256_shuffle_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(words)), split);
    const __m256i w1 = _mm256_shuffle_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(words + 8)), split);
    mul = _mm256_unpacklo_epi64(w0, w1);
    offset = _mm256_unpackhi_epi64(w0, w1);
}

// A lane word's halves as the planes read them.
static_assert(LANE_TRANSPARENT == 0 && LANE_FLOAT == 0xFFFF0000u, "transparent: mul 0, offset 0; float: mul 0, offset 0xFFFF");

// The blend of StampFixed.h on one plane.
inline __m256i FixedPlane(__m256i from, __m256i to, __m256i mul, __m256i offset, __m256i base) {
    const __m256i h = _mm256_mulhi_epu16(_mm256_add_epi16(_mm256_sub_epi16(to, from), offset), mul);
    return _mm256_add_epi16(_mm256_sub_epi16(from, base), h);
}

inline __m256i Positive(__m256i v) { return _mm256_cmpgt_epi32(v, _mm256_setzero_si256()); }
inline __m256i IsZero(__m256i v) { return _mm256_cmpeq_epi32(v, _mm256_setzero_si256()); }

template <StampKind K, bool UseMask, bool DontZero, bool FromLerp>
bool RunAvx2(const StampParams& p, const StampRow& row) {
    const int n8 = row.n & ~7;
    const __m256 one = _mm256_set1_ps(1.0f), zero = _mm256_setzero_ps();
    const __m256 full = _mm256_set1_ps(255.0f);
    const Channels fixed = Broadcast(p.target);
    const __m256 strength = _mm256_set1_ps(p.strength);
    __m256i anyPass = _mm256_setzero_si256();
    // Locals, so that stores through one row pointer do not force reloads of the others.
    const Color32* __restrict brush = row.brush;
    // Not restrict: it is current itself when the row is painted in place.
    const Color32* source = row.source ? row.source : row.current;
    const bool separate = row.source != nullptr;
    Color32* __restrict current = row.current;
    const uint8_t* __restrict mask = row.mask;
    const Color32* __restrict from = row.from;
    const Color32* __restrict previous = row.previous;
    const Color32* __restrict original = row.original;
    uint8_t* __restrict coverage = row.coverage;
    const float* __restrict brushOver255 = row.brushOver255;
    Color32* __restrict mirror = row.mirror;
    const uint32_t* __restrict brushLanes = row.brushLanes;

    // Only these modes read the brush's colours or its alpha as a byte; the
    // others take the texel test from bA / 255, which is positive exactly
    // where bA is (one array fewer to read).
    constexpr bool brushTexels = K == StampKind::PaintBrush || K == StampKind::PaintCover;
    constexpr bool erase = K == StampKind::EraseToColor || K == StampKind::EraseToOriginal;
    auto group = [&](int i) {
        __m256i bpx, bA, pass;
        __m256 kb;
        if constexpr (brushTexels) {
            bpx = Load(brush + i);
            bA = _mm256_srli_epi32(bpx, 24);
            pass = Positive(bA);
        } else {
            kb = _mm256_loadu_ps(brushOver255 + i);
            pass = _mm256_castps_si256(_mm256_cmp_ps(kb, zero, _CMP_GT_OQ));
        }
        const __m256i cpx = Load(source + i);
        const __m256i cA = _mm256_srli_epi32(cpx, 24);
        if (DontZero) pass = _mm256_and_si256(pass, Positive(cA));
        __m256i m;
        if (UseMask) {
            m = LoadBytes(mask + i);
            pass = _mm256_and_si256(pass, Positive(m));
        }
        __m256i cov;
        if constexpr (K == StampKind::PaintCover) {
            // Final texels (coverage 255) fail like transparent brush texels.
            cov = LoadBytes(coverage + i);
            pass = _mm256_andnot_si256(_mm256_cmpeq_epi32(cov, _mm256_set1_epi32(255)), pass);
        }
        // No lane passes: every texel of the group stays as it is, so neither
        // the other grids nor the store are needed.
        if (_mm256_testz_si256(pass, pass)) {
            if (separate) Store(current + i, cpx);
            if (mirror) Store(mirror + i, cpx);
            return;
        }
        const Channels cur = Split(cpx);
        __m256i outR, outG, outB, outA;
        __m256 alpha;

        if constexpr (K == StampKind::PaintCover) {
            const __m256i fpx = Load(from + i);
            const __m256i fA = _mm256_srli_epi32(fpx, 24);
            // s * bA directly: the same single multiply as the table entry.
            const __m256 add = _mm256_mul_ps(strength, _mm256_cvtepi32_ps(bA));
            const __m256i complete = _mm256_and_si256(
                pass, _mm256_castps_si256(_mm256_cmp_ps(_mm256_add_ps(_mm256_cvtepi32_ps(cov), add), full, _CMP_GE_OQ)));
            const __m256 kf = Over255(fA);
            kb = _mm256_loadu_ps(brushOver255 + i);
            __m256 t = Select(_mm256_mul_ps(strength, _mm256_mul_ps(kb, kf)), kf, complete);
            t = _mm256_and_ps(t, _mm256_castsi256_ps(pass));
            // Strength is positive here, so coverage only grows.
            __m256i newCov = _mm256_blendv_epi8(_mm256_add_epi32(cov, _mm256_cvttps_epi32(add)),
                                                _mm256_set1_epi32(255), complete);
            newCov = _mm256_blendv_epi8(cov, newCov, pass);
            StoreBytes(coverage + i, newCov);

            const __m256i moves = _mm256_castps_si256(_mm256_cmp_ps(t, zero, _CMP_GT_OQ));
            const __m256i fromSnapshot = _mm256_and_si256(complete, moves);
            // The snapshot is read only where a texel completes.
            const __m256i basePx =
                _mm256_testz_si256(fromSnapshot, fromSnapshot) ? cpx : _mm256_blendv_epi8(cpx, Load(previous + i), fromSnapshot);
            const Channels base = Split(basePx);
            const Channels pic = Split(fpx);
            const __m256i keepAlpha = _mm256_cmpgt_epi32(cA, fA);
            const __m256i overrideRgb =
                _mm256_andnot_si256(keepAlpha, _mm256_and_si256(IsZero(_mm256_srli_epi32(basePx, 24)), moves));
            const __m256 tRgb = Select(t, one, overrideRgb);
            outR = LerpLane(base.r, pic.r, tRgb);
            outG = LerpLane(base.g, pic.g, tRgb);
            outB = LerpLane(base.b, pic.b, tRgb);
            alpha = Select(_mm256_add_ps(base.a, _mm256_mul_ps(t, _mm256_sub_ps(pic.a, base.a))), cur.a, keepAlpha);
        } else {
            if constexpr (brushTexels) kb = _mm256_loadu_ps(brushOver255 + i);
            __m256 t = _mm256_mul_ps(strength, kb);
            Channels target;
            if constexpr (K == StampKind::PaintTexture) {
                const __m256i fpx = Load(from + i);
                if (FromLerp) t = _mm256_mul_ps(t, Over255(_mm256_srli_epi32(fpx, 24)));
                target = Split(fpx);
            } else if constexpr (K == StampKind::PaintBrush) {
                target = Split(bpx);
            } else if constexpr (K == StampKind::EraseToOriginal) {
                target = Split(Load(original + i));
            } else {
                target = fixed;
            }
            t = _mm256_and_ps(t, _mm256_castsi256_ps(pass));
            __m256 tRgb = t;
            if (!erase) {
                const __m256i moves = _mm256_castps_si256(_mm256_cmp_ps(t, zero, _CMP_GT_OQ));
                tRgb = Select(t, one, _mm256_and_si256(IsZero(cA), moves));
            }
            outR = LerpLane(cur.r, target.r, tRgb);
            outG = LerpLane(cur.g, target.g, tRgb);
            outB = LerpLane(cur.b, target.b, tRgb);
            alpha = _mm256_add_ps(cur.a, _mm256_mul_ps(t, _mm256_sub_ps(target.a, cur.a)));
        }
        constexpr bool limited = K != StampKind::EraseToColor && K != StampKind::EraseToOriginal;
        if (UseMask && limited) alpha = _mm256_min_ps(alpha, Select(full, _mm256_cvtepi32_ps(m), pass));
        outA = _mm256_cvttps_epi32(alpha);
        const __m256i out = Join(outR, outG, outB, outA);
        Store(current + i, out);
        if (mirror) Store(mirror + i, out);
        anyPass = _mm256_or_si256(anyPass, pass);
    };

    // The modes whose factor is the brush's alone. (The picture's factor is
    // also its alpha's; with lanes only where that alpha is 0 or 255 its rims
    // and soft pictures fell back so often that the lanes lost.)
    constexpr bool fixedKind = K == StampKind::PaintColor || K == StampKind::PaintBrush ||
                               K == StampKind::EraseToColor || K == StampKind::EraseToOriginal;
    const __m256i ones = _mm256_set1_epi32(-1);
    const Planes fixedTarget = {_mm256_set1_epi16(p.target.r), _mm256_set1_epi16(p.target.g),
                                _mm256_set1_epi16(p.target.b), _mm256_set1_epi16(p.target.a)};
    // Sixteen texels in integer lanes; false (nothing written) where one that
    // passes the texel test has no lane.
    auto fixedGroup = [&](int i) {
        __m256i mul, offset;
        LanePlanes(brushLanes + i, mul, offset);
        const __m256i z = _mm256_setzero_si256();
        const __m256i noMul = _mm256_cmpeq_epi16(mul, z);
        __m256i fail = _mm256_and_si256(noMul, _mm256_cmpeq_epi16(offset, z));
        const __m256i c0 = Load(source + i), c1 = Load(source + i + 8);
        const Planes cur = ToPlanes(c0, c1);
        if (DontZero) fail = _mm256_or_si256(fail, _mm256_cmpeq_epi16(cur.a, z));
        __m256i m;
        if (UseMask) {
            m = BytesToPlane(mask + i);
            fail = _mm256_or_si256(fail, _mm256_cmpeq_epi16(m, z));
        }
        if (_mm256_testc_si256(fail, ones)) {
            if (separate) Store(current + i, c0), Store(current + i + 8, c1);
            if (mirror) Store(mirror + i, c0), Store(mirror + i + 8, c1);
            return true;
        }
        const __m256i floatOnly = _mm256_andnot_si256(fail, _mm256_and_si256(noMul, _mm256_cmpeq_epi16(offset, ones)));
        if (!_mm256_testz_si256(floatOnly, floatOnly)) return false;
        Planes to = fixedTarget;
        if constexpr (K == StampKind::PaintBrush || K == StampKind::EraseToOriginal) {
            const Color32* t = K == StampKind::PaintBrush ? brush : original;
            to = ToPlanes(Load(t + i), Load(t + i + 8));
        }
        const __m256i moves = _mm256_xor_si256(fail, ones);
        // Factor 0 (the identity) where the texel fails.
        mul = _mm256_andnot_si256(fail, mul);
        offset = _mm256_andnot_si256(fail, offset);
        const __m256i base = _mm256_mulhi_epu16(offset, mul);
        Planes out{FixedPlane(cur.r, to.r, mul, offset, base), FixedPlane(cur.g, to.g, mul, offset, base),
                   FixedPlane(cur.b, to.b, mul, offset, base), FixedPlane(cur.a, to.a, mul, offset, base)};
        if constexpr (!erase) {
            const __m256i overrideRgb = _mm256_and_si256(_mm256_cmpeq_epi16(cur.a, z), moves);
            out.r = _mm256_blendv_epi8(out.r, to.r, overrideRgb);
            out.g = _mm256_blendv_epi8(out.g, to.g, overrideRgb);
            out.b = _mm256_blendv_epi8(out.b, to.b, overrideRgb);
            // Texels that fail keep their alpha: their limit is 255.
            if (UseMask) out.a = _mm256_min_epu16(out.a, _mm256_or_si256(m, fail));
        }
        __m256i o0, o1;
        FromPlanes(out, o0, o1);
        Store(current + i, o0);
        Store(current + i + 8, o1);
        if (mirror) Store(mirror + i, o0), Store(mirror + i + 8, o1);
        anyPass = _mm256_or_si256(anyPass, moves);
        return true;
    };

    int i = 0;
    if (fixedKind && brushLanes)
        for (; i + 16 <= n8; i += 16)
            if (!fixedGroup(i)) group(i), group(i + 8);
    for (; i < n8; i += 8) group(i);
    bool changed = !_mm256_testz_si256(anyPass, anyPass);
    if (n8 < row.n) {
        StampRow tail = row;
        tail.brush += n8;
        if (tail.source) tail.source += n8;
        tail.current += n8;
        if (tail.mask) tail.mask += n8;
        if (tail.from) tail.from += n8;
        if (tail.previous) tail.previous += n8;
        if (tail.original) tail.original += n8;
        if (tail.coverage) tail.coverage += n8;
        if (tail.brushOver255) tail.brushOver255 += n8;
        if (tail.mirror) tail.mirror += n8;
        if (tail.brushLanes) tail.brushLanes += n8;
        tail.n = row.n - n8;
        changed = StampRowScalar(p, tail) || changed;
    }
    return changed;
}

template <StampKind K>
bool DispatchFlags(const StampParams& p, const StampRow& row) {
    const int key = (p.useMask ? 1 : 0) | (p.dontPaintOnZeroAlpha ? 2 : 0) |
                    (K == StampKind::PaintTexture && p.useFromColorForLerp ? 4 : 0);
    switch (key) {
        case 0: return RunAvx2<K, false, false, false>(p, row);
        case 1: return RunAvx2<K, true, false, false>(p, row);
        case 2: return RunAvx2<K, false, true, false>(p, row);
        case 3: return RunAvx2<K, true, true, false>(p, row);
        case 4: return RunAvx2<K, false, false, true>(p, row);
        case 5: return RunAvx2<K, true, false, true>(p, row);
        case 6: return RunAvx2<K, false, true, true>(p, row);
        default: return RunAvx2<K, true, true, true>(p, row);
    }
}

}  // namespace

bool StampRowAvx2(const StampParams& p, const StampRow& row) {
    switch (p.kind) {
        case StampKind::PaintTexture: return DispatchFlags<StampKind::PaintTexture>(p, row);
        case StampKind::PaintColor: return DispatchFlags<StampKind::PaintColor>(p, row);
        case StampKind::PaintCover: return DispatchFlags<StampKind::PaintCover>(p, row);
        case StampKind::PaintBrush: return DispatchFlags<StampKind::PaintBrush>(p, row);
        case StampKind::EraseToColor: return DispatchFlags<StampKind::EraseToColor>(p, row);
        case StampKind::EraseToOriginal: return DispatchFlags<StampKind::EraseToOriginal>(p, row);
        case StampKind::TestOnly: return StampRowScalar(p, row);
    }
    return false;
}

#pragma GCC pop_options

#else

bool CpuHasAvx2() { return false; }
bool StampRowAvx2(const StampParams& p, const StampRow& row) { return StampRowScalar(p, row); }

#endif

}  // namespace LumoPaint::Detail
