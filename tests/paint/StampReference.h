/*
 * Paints one brush stamp into a texture with plain per-texel arithmetic on the state inherited
 * from BrushStamp. PaintLiteral turns the stamp position into a clipped rectangle, copies that
 * rectangle from the brush, the canvas and whatever else the mode needs into buffers, blends in
 * _currentColors, then writes the rectangle back. The buffers share one layout, so texel i of one
 * belongs with texel i of the others, and all are filled before the first blend. Cover mode also
 * keeps a per-texel progress value for the whole canvas that carries over from stamp to stamp.
 */
#pragma once
// The stamp written out texel by texel, the way it reads in prose: the yardstick
// for the library's row kernels. Refusals of missing or mismatched data are the
// library's own (StampDataReady); everything after that is independent.
#include <cmath>

#include "paint/BrushStamp.h"

namespace LumoPaintTest {

using Engine::Color32;
using LumoPaint::BrushStamp;

// PaintLiteral changes the texture, _paintedPixelsAlpha and the changed flag in place, so
// comparing it with another way of stamping needs a second object with equal data.
class StampUnderTest : public BrushStamp {
public:
    using BrushStamp::_brushColors;
    using BrushStamp::_currentColors;
    using BrushStamp::_paintedPixelsAlpha;
    using BrushStamp::_previousTexture;

    // Truncates, does not round: from 10 to 20 at t = 0.55 is 15.5 and gives 15. Callers pass t
    // strictly between 0 and 1, so the value stays between the two ends and fits a byte.
    static uint8_t RefLerp(uint8_t from, uint8_t to, float t) {
        float v = from + t * static_cast<float>(to - from);
        return static_cast<uint8_t>(static_cast<int>(v));
    }
    static void RefLerpColor(Color32& affected, Color32 from, Color32 to, float t) {
        affected.r = RefLerp(from.r, to.r, t);
        affected.g = RefLerp(from.g, to.g, t);
        affected.b = RefLerp(from.b, to.b, t);
        affected.a = RefLerp(from.a, to.a, t);
    }
    static void RefLerpColorNoAlpha(Color32& affected, Color32 from, Color32 to, float t) {
        affected.r = RefLerp(from.r, to.r, t);
        affected.g = RefLerp(from.g, to.g, t);
        affected.b = RefLerp(from.b, to.b, t);
    }
    // A fully transparent texel has no visible colour, so it takes the target's RGB whole and only
    // alpha is blended. {0, 0, 0, 0} towards {255, 0, 0, 255} at 0.5 gives {255, 0, 0, 127}, not a
    // darkened red.
    static void RefLerpColorOverrideZeroAlpha(Color32& affected, Color32 from, Color32 to, float t) {
        if (from.a == 0) {
            affected.r = to.r;
            affected.g = to.g;
            affected.b = to.b;
        } else {
            affected.r = RefLerp(from.r, to.r, t);
            affected.g = RefLerp(from.g, to.g, t);
            affected.b = RefLerp(from.b, to.b, t);
        }
        affected.a = RefLerp(from.a, to.a, t);
    }

    bool PaintLiteral(Engine::Vector2 uv) {
        if (!StampDataReady()) return false;
        float s = _brushStrengh;
        if (std::isnan(s)) return false;
        if (s > 1) s = 1;
        const int bw = _brushSize.x, bh = _brushSize.y;
        const int W = _texture->Width(), H = _texture->Height();
        const float fx = uv.x - static_cast<float>(bw / 2), fy = uv.y - static_cast<float>(bh / 2);
        // Written as a negated "less than" so that NaN is refused too. The bound also keeps the
        // casts below within the range of int.
        if (!(std::fabs(fx) < 1e9f) || !(std::fabs(fy) < 1e9f)) return false;
        int x0 = static_cast<int>(fx), y0 = static_cast<int>(fy);
        if (x0 < -bw) return false;
        if (y0 < -bh) return false;
        if (x0 > W) return false;
        if (y0 > H) return false;

        int cw = bw, ch = bh, sx = 0, sy = 0;
        // sx skips the brush columns left of the canvas and must be taken before cw is cut to W.
        // With an 8-wide brush, x0 = -2 and W = 4, cw is 6, sx is 2, and only then does cw become
        // 4.
        if (x0 < 0) {
            cw = _brush->Width() + x0;
            sx = bw - cw;
            if (cw > W) cw = W;
            x0 = 0;
        } else if (x0 > W - bw) {
            cw = W - x0;
        }
        if (y0 < 0) {
            ch = _brush->Height() + y0;
            sy = bh - ch;
            if (ch > H) ch = H;
            y0 = 0;
        } else if (y0 > H - bh) {
            ch = H - y0;
        }

        // A failed read from here on returns before the texture or _paintedPixelsAlpha is touched.
        InitArrayIfNeeded(_brushColors);
        if (!_brush->GetPixels(sx, sy, cw, ch, _brushColors)) return false;
        InitArrayIfNeeded(_currentColors);
        if (!_texture->GetPixels(x0, y0, cw, ch, _currentColors)) return false;
        if (_useMask) {
            InitArrayIfNeeded(_maskAlphas);
            if (!_mask->GetAlphas(x0, y0, cw, ch, _maskAlphas)) return false;
        }
        if (_mode == Mode::PaintTexture || _mode == Mode::PaintCover) {
            InitArrayIfNeeded(_fromTextureColors);
            if (!_paintFromTexture->GetPixels(x0, y0, cw, ch, _fromTextureColors)) return false;
        }
        if (_mode == Mode::PaintCover) {
            InitArrayIfNeeded(_previousColors);
            if (!_previousTexture->GetPixels(x0, y0, cw, ch, _previousColors)) return false;
        }
        if (_mode == Mode::Erase && _paintOnMode == PaintOnMode::ExistingTexture) {
            InitArrayIfNeeded(_originalColors);
            if (!_originalTextureToPaintOn->GetPixels(x0, y0, cw, ch, _originalColors)) return false;
        }

        for (int i = 0; i < cw * ch; ++i) {
            const Color32 brush = _brushColors[i];
            const uint8_t bA = brush.a;
            Color32& c = _currentColors[i];
            // These three skips come before the flag is set, so a stamp whose texels are all
            // skipped does not count as a change. A texel that passes them does count, even when
            // the strength is zero and its colour stays the same.
            if (bA == 0) continue;
            if (_dontPaintOnZeroAlpha && c.a == 0) continue;
            if (_useMask && _maskAlphas[i] == 0) continue;
            bool limitByMask = true;
            switch (_mode) {
                case Mode::PaintTexture: {
                    _didLastPaintChangedPixelsColor = true;
                    const Color32 from = _fromTextureColors[i];
                    float t = s * (bA / 255.0f);
                    if (_useFromColorForLerp) t *= from.a / 255.0f;
                    if (t == 1) c = from;
                    else if (t > 0) RefLerpColorOverrideZeroAlpha(c, c, from, t);
                    break;
                }
                case Mode::PaintColor: {
                    _didLastPaintChangedPixelsColor = true;
                    const float t = s * (bA / 255.0f);
                    if (t == 1) c = _colorToPaintFrom;
                    else if (t > 0) RefLerpColorOverrideZeroAlpha(c, c, _colorToPaintFrom, t);
                    break;
                }
                case Mode::PaintBrush: {
                    _didLastPaintChangedPixelsColor = true;
                    const float t = s * (bA / 255.0f);
                    if (t == 1) c = brush;
                    else if (t > 0) RefLerpColorOverrideZeroAlpha(c, c, brush, t);
                    break;
                }
                case Mode::PaintCover: {
                    const int px = x0 + i % cw, py = y0 + i / cw;
                    // Indexed by canvas position, unlike the stamp-sized buffers. With W = 100, x0
                    // = 10, y0 = 5 and cw = 4, i = 6 is texel (12, 6), entry 612.
                    uint8_t& p = _paintedPixelsAlpha[static_cast<size_t>(px + py * W)];
                    if (p == 255) continue;
                    _didLastPaintChangedPixelsColor = true;
                    const Color32 picture = _fromTextureColors[i];
                    const uint8_t fA = picture.a, a0 = c.a;
                    Color32 base;
                    float t;
                    // Once coverage is full, the picture is blended over the previous texture, not
                    // over the partly painted canvas, so the end colour does not depend on how
                    // many stamps led there. p = 200 with s = 1 and bA = 60 reaches 260 and
                    // finishes the texel.
                    if (p + s * bA >= 255) {
                        base = _previousColors[i];
                        t = fA / 255.0f;
                        p = 255;
                    } else {
                        base = c;
                        t = s * ((bA / 255.0f) * (fA / 255.0f));
                        // Only the whole part of s * bA is added: p = 200, s = 0.5, bA = 61 gives
                        // 230. A negative strength lowers the progress, held at 0.
                        const float raised = p + std::trunc(s * bA);
                        p = raised < 0 ? 0 : static_cast<uint8_t>(raised);
                    }
                    // A canvas texel more opaque than the picture keeps its alpha: a0 = 200
                    // against fA = 100 stays 200.
                    if (a0 > fA) {
                        if (t == 1) c = {picture.r, picture.g, picture.b, a0};
                        else if (t > 0) RefLerpColorNoAlpha(c, base, picture, t);
                    } else {
                        if (t == 1) c = picture;
                        else if (t > 0) RefLerpColorOverrideZeroAlpha(c, base, picture, t);
                    }
                    break;
                }
                case Mode::Erase: {
                    _didLastPaintChangedPixelsColor = true;
                    // Erasing restores the target's own alpha, which the mask must not cut down.
                    limitByMask = false;
                    const float t = s * (bA / 255.0f);
                    Color32 target;
                    if (_paintOnMode == PaintOnMode::Transparent) target = _clearColor;
                    else if (_paintOnMode == PaintOnMode::ExistingTexture) target = _originalColors[i];
                    else break;
                    if (t == 1) c = target;
                    else if (t > 0) RefLerpColor(c, c, target, t);
                    break;
                }
                default:
                    _didLastPaintChangedPixelsColor = true;
                    limitByMask = false;
                    break;
            }
            // The mask caps alpha and does not raise it. This runs even when t was too small to
            // blend, but not for a finished cover texel, whose continue leaves the loop body
            // early.
            if (limitByMask && _useMask && c.a > _maskAlphas[i]) c.a = _maskAlphas[i];
        }
        _texture->SetPixels(x0, y0, cw, ch, _currentColors);
        return true;
    }
};

}  // namespace LumoPaintTest
