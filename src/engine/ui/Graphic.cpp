/*
 * Works in the rect's local space first and turns the result into world corners last, for hit
 * tests, bounds, mask shapes and drawn quads alike. Corners run bottom-left, top-left, top-right,
 * bottom-right, and uv rects are matched to that order. An image first narrows its rect to the
 * part its picture covers, and both drawing and masking start from that part, so the mask lies
 * where the picture is drawn. Nothing is cached here: each call reads the current transform,
 * sprite and settings.
 */
#include "engine/ui/Graphic.h"

#include <algorithm>

#include "engine/ui/Canvas.h"

namespace Engine {

Canvas* Graphic::canvas() const { return GetComponentInParent<Canvas>(); }

bool Graphic::Raycast(Vector2 worldPoint) const {
    RectTransform* rt = rectTransform();
    return rt && rt->ContainsWorldPoint(worldPoint);
}

void Graphic::WorldCornersOf(const Rect& r, Vector2 out[4]) const {
    const Matrix4x4& m = transform()->localToWorldMatrix();
    Vector3 c[4] = {{r.xMin(), r.yMin(), 0}, {r.xMin(), r.yMax(), 0}, {r.xMax(), r.yMax(), 0}, {r.xMax(), r.yMin(), 0}};
    for (int i = 0; i < 4; ++i) out[i] = m.MultiplyPoint3x4(c[i]).xy();
}

void Graphic::WorldCorners(Vector2 out[4]) const {
    RectTransform* rt = rectTransform();
    WorldCornersOf(rt ? rt->rect() : Rect{}, out);
}

Rect Graphic::WorldBounds() const {
    Vector2 c[4];
    WorldCorners(c);
    // Starts from a real corner, not from zero, so a rect far from the origin is not stretched to
    // include it. A rotated rect gives the box around it: 10 x 10 turned by 45 degrees is about
    // 14.1 x 14.1.
    float x0 = c[0].x, y0 = c[0].y, x1 = x0, y1 = y0;
    for (const Vector2& p : c) {
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

// --- Image ---

Vector2 Image::preferredSize() const {
    const auto& s = activeSprite();
    if (!s) return {0, 0};
    // A sprite 64 pixels wide at 50 pixels per unit gives k = 2 and a width of 128 canvas units.
    float k = 100.0f / s->pixelsPerUnit();  // canvas reference: 100 pixels per unit
    return {s->rect().width * k, s->rect().height * k};
}

void Image::SetNativeSize() {
    RectTransform* rt = rectTransform();
    if (!rt || !activeSprite()) return;
    // With both anchors at one point the size delta is the size itself; with stretched anchors it
    // would be added to the span between them.
    rt->SetAnchorMax(rt->anchorMin());
    rt->SetSizeDelta(preferredSize());
}

bool Image::Raycast(Vector2 worldPoint) const {
    if (!Graphic::Raycast(worldPoint)) return false;
    const auto& s = activeSprite();
    // The alpha test needs a positive threshold, a texture and the Simple type; otherwise a hit in
    // the rect is enough.
    if (alphaHitTestMinimumThreshold <= 0 || !s || !s->texture() || type != ImageType::Simple) return true;
    RectTransform* rt = rectTransform();
    Rect r = rt->rect();
    Vector3 l = rt->InverseTransformPoint(Vector3(worldPoint));
    // Position in the rect as a 0..1 share; an empty side gives 0 instead of dividing by zero. A
    // point 50 into a width of 200 has u = 0.25, which in a sprite at x 64, 32 wide, reads pixel
    // column 72.
    float u = r.width > 0 ? (l.x - r.x) / r.width : 0, v = r.height > 0 ? (l.y - r.y) / r.height : 0;
    Rect sr = s->rect();
    Color c = s->texture()->GetPixel(int(sr.x + u * sr.width), int(sr.y + v * sr.height));
    return c.a >= alphaHitTestMinimumThreshold;
}

Rect Image::DrawnRect() const {
    // Precondition: the rect transform exists. Populate and MaskShape check it before they call.
    RectTransform* rt = rectTransform();
    Rect r = rt->rect();
    const auto& s = activeSprite();
    if (s && preserveAspect && type == ImageType::Simple && s->rect().height > 0 && r.height > 0) {
        float sa = s->rect().width / s->rect().height, ra = r.width / r.height;
        // A sprite wider in shape than the rect keeps the full width and loses height. The spare
        // space is split by the pivot: a 200 x 100 sprite in a 100 x 100 rect gets h = 50 and,
        // with pivot y 0.5, moves up by 25.
        if (sa > ra) {
            float h = r.width / sa;
            r = {r.x, r.y + (r.height - h) * rt->pivot().y, r.width, h};
        } else {
            float w = r.height * sa;
            r = {r.x + (r.width - w) * rt->pivot().x, r.y, w, r.height};
        }
    }
    return r;
}

namespace {
// True when one quad is enough, which includes a Sliced image without borders or without a sprite.
// Populate relies on this to have a sprite once it gets past the single-quad branch.
bool Unsliced(const Sprite* s, ImageType type) {
    if (type == ImageType::Simple || !s) return true;
    const Vector4 b = s->border();
    return b.x <= 0 && b.y <= 0 && b.z <= 0 && b.w <= 0;
}
}  // namespace

bool Image::MaskShape(Vector2 worldCorners[4], Rect& uv, const Texture2D*& texture) const {
    const auto& s = activeSprite();
    // A nine-part picture has no single uv rect, so it reports false and the out parameters stay
    // untouched.
    if (!rectTransform() || !s || !s->texture() || !Unsliced(s.get(), type)) return false;
    WorldCornersOf(DrawnRect(), worldCorners);
    uv = s->uvRect();
    texture = s->texture().get();
    return true;
}

void Image::Populate(DrawContext& ctx, Color tint) {
    RectTransform* rt = rectTransform();
    if (!rt) return;
    const Rect r = DrawnRect();
    const auto& s = activeSprite();
    const Texture2D* tex = s ? s->texture().get() : nullptr;
    Rect uv = s ? s->uvRect() : Rect{0, 0, 1, 1};
    Vector4 b = s ? s->border() : Vector4{};
    if (Unsliced(s.get(), type)) {
        Vector2 c[4];
        WorldCornersOf(r, c);
        ctx.DrawQuad(c, uv, tex, tint, material.get());
        return;
    }
    // Sliced: borders keep their size (sprite pixels at 100 per canvas unit).
    float k = 100.0f / s->pixelsPerUnit() / std::max(pixelsPerUnitMultiplier, 1e-4f);
    // Border order is left, bottom, right, top. A border of 20 pixels at 100 pixels per unit with
    // multiplier 2 becomes 10 units.
    float bl = b.x * k, bb = b.y * k, br = b.z * k, bt = b.w * k;
    // Shrink borders that do not fit, keeping their ratio.
    if (bl + br > r.width && bl + br > 0) { float f = r.width / (bl + br); bl *= f; br *= f; }
    // Bottom 30 and top 10 in a height of 20 give f = 0.5, so 15 and 5; the middle row is then
    // empty and skipped below.
    if (bb + bt > r.height && bb + bt > 0) { float f = r.height / (bb + bt); bb *= f; bt *= f; }
    float xs[4] = {r.xMin(), r.xMin() + bl, r.xMax() - br, r.xMax()};
    float ys[4] = {r.yMin(), r.yMin() + bb, r.yMax() - bt, r.yMax()};
    Rect sr = s->rect();
    float tw = float(tex->width()), th = float(tex->height());
    // Texture cuts use the border in sprite pixels, not the shrunk size, so a squeezed border
    // still shows its whole strip.
    float us[4] = {sr.x / tw, (sr.x + b.x) / tw, (sr.xMax() - b.z) / tw, sr.xMax() / tw};
    float vs[4] = {sr.y / th, (sr.y + b.y) / th, (sr.yMax() - b.w) / th, sr.yMax() / th};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            if (i == 1 && j == 1 && !fillCenter) continue;
            Rect cell{xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]};
            if (cell.width <= 0 || cell.height <= 0) continue;
            Vector2 c[4];
            WorldCornersOf(cell, c);
            ctx.DrawQuad(c, {us[i], vs[j], us[i + 1] - us[i], vs[j + 1] - vs[j]}, tex, tint, material.get());
        }
}

// --- RawImage ---

Vector2 RawImage::preferredSize() const {
    // Texture pixels count one to one as units, scaled by the shown part: 256 wide with a uv width
    // of 0.5 gives 128.
    if (!texture) return {0, 0};
    return {texture->width() * uvRect.width, texture->height() * uvRect.height};
}

void RawImage::SetNativeSize() {
    RectTransform* rt = rectTransform();
    if (!rt || !texture) return;
    rt->SetAnchorMax(rt->anchorMin());
    rt->SetSizeDelta(preferredSize());
}

void RawImage::Populate(DrawContext& ctx, Color tint) {
    Vector2 c[4];
    WorldCorners(c);
    ctx.DrawQuad(c, uvRect, texture.get(), tint, material.get());
}

}  // namespace Engine
