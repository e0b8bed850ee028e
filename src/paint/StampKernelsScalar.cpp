/*
 * Stamps one row of a brush onto a row of canvas texels, one texel at a time. Control enters at
 * the bottom: StampRowScalar first brings the source texels into the canvas row, picks a loop
 * specialised for the stamp kind and flags, and copies the finished row to the mirror. The AVX2
 * kernel hands its leftover texels and test-only rows to the same entry point, so arithmetic here
 * must keep the same operations in the same order or the bytes would differ within a row.
 */
#include "paint/StampKernels.h"

#include <cstring>

#include "paint/StampLerp.h"

namespace LumoPaint::Detail {

namespace {

struct Inv255Table {
    float values[256];
    Inv255Table() {
        for (int i = 0; i < 256; ++i) values[i] = static_cast<float>(i) / 255.0f;
    }
};

}  // namespace

// Filled before main: a division by 255 per entry, as the texel loop would do it.
static const Inv255Table g_inv255;
// Static initialisers in other source files must not read through this pointer, since the order in
// which files fill their statics is unspecified.
const float* const INV_255 = g_inv255.values;

// Answers whether a texel passed the test, not whether a byte changed: a passing texel with a
// factor of 0 still counts.
template <StampKind K, bool UseMask, bool DontZero, bool FromLerp>
static bool RunScalar(const StampParams& p, const StampRow& row) {
    bool changed = false;
    const float* inv = g_inv255.values;
    for (int i = 0; i < row.n; ++i) {
        const Color32 b = row.brush[i];
        if (b.a == 0) continue;
        Color32 c = row.current[i];
        if (DontZero && c.a == 0) continue;
        // Without a mask 255 stands in, an alpha cap that no byte can exceed.
        uint8_t m = 255;
        if (UseMask) {
            m = row.mask[i];
            if (m == 0) continue;
        }
        if constexpr (K == StampKind::TestOnly) {
            changed = true;
            continue;
        } else if constexpr (K == StampKind::PaintCover) {
            uint8_t& cov = row.coverage[i];
            const int cp = cov;
            // Coverage 255 marks a finished texel, so further dabs of the stroke leave it alone.
            if (cp == 255) continue;
            changed = true;
            const Color32 pic = row.from[i];
            const uint8_t fA = pic.a, a0 = c.a;
            Color32 base;
            float t;
            const float add = p.sTimesAlpha[b.a];
            // At coverage 200 an addition of 60 reaches 260, so the texel is finished from the
            // snapshot in a single blend and earlier partial dabs leave no trace. At coverage 100
            // it becomes 160 and the blend builds on the current canvas.
            if (static_cast<float>(cp) + add >= 255.0f) {
                base = row.previous[i];
                t = inv[fA];
                cov = 255;
            } else {
                base = c;
                // Keep this grouping, because the AVX2 kernel multiplies the two alphas first and
                // another order could round differently.
                t = p.strength * (inv[b.a] * inv[fA]);
                // Negative strength lowers coverage down to 0, never past it.
                cov = add > -static_cast<float>(cp) ? static_cast<uint8_t>(cp + static_cast<int>(add)) : 0;
            }
            // A canvas more opaque than the picture keeps its own alpha and only its colour moves.
            if (a0 > fA) {
                if (t == 1.0f) c = {pic.r, pic.g, pic.b, a0};
                else if (t > 0.0f) LerpNoAlpha(c, base, pic, t);
            } else {
                if (t == 1.0f) c = pic;
                else if (t > 0.0f) LerpOverrideZeroAlpha(c, base, pic, t);
            }
            // The cap applies even when the blend left the texel alone: alpha 200 under mask 120
            // becomes 120.
            if (UseMask && c.a > m) c.a = m;
        } else {
            changed = true;
            Color32 target;
            float t = p.tBrush[b.a];
            if constexpr (K == StampKind::PaintTexture) {
                target = row.from[i];
                if (FromLerp) t = t * inv[target.a];
            } else if constexpr (K == StampKind::PaintBrush) {
                target = b;
            } else if constexpr (K == StampKind::EraseToOriginal) {
                target = row.original[i];
            } else {
                target = p.target;
            }
            constexpr bool erase = K == StampKind::EraseToColor || K == StampKind::EraseToOriginal;
            if (t == 1.0f) c = target;
            else if (t > 0.0f) {
                // Passing c as both input and output works because the blend takes its inputs by
                // value.
                if (erase) Lerp(c, c, target, t);
                else LerpOverrideZeroAlpha(c, c, target, t);
            }
            if (!erase && UseMask && c.a > m) c.a = m;
        }
        row.current[i] = c;
    }
    return changed;
}

template <StampKind K>
static bool DispatchFlags(const StampParams& p, const StampRow& row) {
    // The third bit matters only to PaintTexture; other kinds run the same code either way.
    const int key = (p.useMask ? 1 : 0) | (p.dontPaintOnZeroAlpha ? 2 : 0) | (p.useFromColorForLerp ? 4 : 0);
    switch (key) {
        case 0: return RunScalar<K, false, false, false>(p, row);
        case 1: return RunScalar<K, true, false, false>(p, row);
        case 2: return RunScalar<K, false, true, false>(p, row);
        case 3: return RunScalar<K, true, true, false>(p, row);
        case 4: return RunScalar<K, false, false, true>(p, row);
        case 5: return RunScalar<K, true, false, true>(p, row);
        case 6: return RunScalar<K, false, true, true>(p, row);
        default: return RunScalar<K, true, true, true>(p, row);
    }
}

static bool RunRowScalar(const StampParams& p, const StampRow& row) {
    switch (p.kind) {
        case StampKind::PaintTexture: return DispatchFlags<StampKind::PaintTexture>(p, row);
        case StampKind::PaintColor: return DispatchFlags<StampKind::PaintColor>(p, row);
        case StampKind::PaintCover: return DispatchFlags<StampKind::PaintCover>(p, row);
        case StampKind::PaintBrush: return DispatchFlags<StampKind::PaintBrush>(p, row);
        case StampKind::EraseToColor: return DispatchFlags<StampKind::EraseToColor>(p, row);
        case StampKind::EraseToOriginal: return DispatchFlags<StampKind::EraseToOriginal>(p, row);
        case StampKind::TestOnly: return DispatchFlags<StampKind::TestOnly>(p, row);
    }
    return false;
}

bool StampRowScalar(const StampParams& p, const StampRow& row) {
    // Copying first means skipped texels already hold their source value. The buffers must not
    // overlap, and the count test keeps a negative n from becoming a huge size.
    if (row.source && row.n > 0) std::memcpy(row.current, row.source, static_cast<size_t>(row.n) * sizeof(Color32));
    const bool changed = RunRowScalar(p, row);
    // Runs even when no texel passed, as the mirror must still receive the row.
    if (row.mirror && row.n > 0) std::memcpy(row.mirror, row.current, static_cast<size_t>(row.n) * sizeof(Color32));
    return changed;
}

}  // namespace LumoPaint::Detail
