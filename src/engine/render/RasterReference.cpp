// The plain per-pixel row kernel: one sampler call and one blend per pixel.
#include "engine/render/RasterItem.h"

namespace Engine::RasterDetail {

// Asks SetupSpan for the scalar edge walk over the item's own vertices, not the prepared edge
// table; a row outside the polygon or clip draws nothing.
void DrawRowReference(const PreparedItem& p, uint32_t* row, int y, int tw) {
    SpanStart span;
    if (SetupSpan(p, y, tw, span, true)) DrawSpanReference(p, row, span);
}

// The span may be a piece cut out by a draw region, its coordinates already stepped to its own x0.
void DrawSpanReference(const PreparedItem& p, uint32_t* row, const SpanStart& span) {
    const DrawItem& it = *p.item;
    const int x0 = span.x0, x1 = span.x1;
    if (!p.hasTex1 && !p.hasTex2) {
        for (int x = x0; x < x1; ++x) BlendOver(row[x], p.solid);
        return;
    }
    // Texel coordinates are 16.16 fixed point, kept unsigned so that stepping wraps instead of
    // overflowing; I() restores the sign, as half a texel before the edge is -32768.
    uint32_t s = span.s, t = span.t, s2 = span.s2, t2 = span.t2;
    const uint32_t ds = span.ds, dt = span.dt, ds2 = span.ds2, dt2 = span.dt2;
    auto I = [](uint32_t v) { return static_cast<int32_t>(v); };
    switch (it.shader) {
    case BlendShader::Default:
        // Only the second texture is bound here, and this shader ignores it.
        if (!p.hasTex1) {
            for (int x = x0; x < x1; ++x) BlendOver(row[x], p.solid);
        } else if (p.whiteTint) {
            for (int x = x0; x < x1; ++x, s += ds, t += dt) BlendOver(row[x], p.s1.Fetch(I(s), I(t)));
        } else {
            for (int x = x0; x < x1; ++x, s += ds, t += dt) BlendOver(row[x], Tint(p.s1.Fetch(I(s), I(t)), p.tint));
        }
        break;
    case BlendShader::Reveal:
        for (int x = x0; x < x1; ++x, s += ds, t += dt, s2 += ds2, t2 += dt2) {
            uint32_t c = p.hasTex1 ? p.s1.Fetch(I(s), I(t)) : 0xFFFFFFFFu;
            uint32_t m = p.hasTex2 ? (p.s2.Fetch(I(s2), I(t2)) >> 24) : 0;  // no mask: nothing shows
            // Widens 0..255 to 0..256, the scale of tint and morphK: 255 becomes 256, 127 stays
            // 127.
            c = MulPacked(c, m + (m >> 7));
            if (!p.whiteTint) c = Tint(c, p.tint);
            BlendOver(row[x], c);
        }
        break;
    case BlendShader::Morph:
        for (int x = x0; x < x1; ++x, s += ds, t += dt, s2 += ds2, t2 += dt2) {
            // A missing side counts as transparent black, so the morph fades from or to nothing.
            uint32_t a = p.hasTex1 ? p.s1.Fetch(I(s), I(t)) : 0;
            uint32_t b = p.hasTex2 ? p.s2.Fetch(I(s2), I(t2)) : 0;
            uint32_t c = LerpPacked(a, b, p.morphK);
            if (!p.whiteTint) c = Tint(c, p.tint);
            BlendOver(row[x], c);
        }
        break;
    }
}

}  // namespace Engine::RasterDetail
