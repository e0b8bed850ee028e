/*
 * Derives a UI rectangle from anchors, pivot and size delta on demand, asking up the parent chain
 * until a parent has no RectTransform. Only the local position is stored, and the anchored
 * position is worked back from it. A change of anchors, pivot or size would therefore shift
 * anchored positions silently, so those setters run through ChangeRect, which saves the positions,
 * makes the change and writes them back.
 */
#include "engine/ui/RectTransform.h"

#include <vector>

namespace Engine {

Rect RectTransform::rect() const {
    // With a parent 200 wide, anchors 0 to 1 and a size delta of -20, the width is 180; a pivot of
    // 0.5 then puts the left edge at -90.
    Rect p = ParentRect();
    float w = p.width * (_anchorMax.x - _anchorMin.x) + _sizeDelta.x;
    float h = p.height * (_anchorMax.y - _anchorMin.y) + _sizeDelta.y;
    return {-_pivot.x * w, -_pivot.y * h, w, h};
}

Rect RectTransform::ParentRect() const {
    if (auto* p = parentRect()) return p->rect();
    return {};
}

Vector2 RectTransform::AnchorReference(const Rect& p) const {
    float ax = _anchorMin.x + (_anchorMax.x - _anchorMin.x) * _pivot.x;
    float ay = _anchorMin.y + (_anchorMax.y - _anchorMin.y) * _pivot.y;
    return {p.x + p.width * ax, p.y + p.height * ay};
}

Vector2 RectTransform::anchoredPosition() const {
    Vector3 lp = localPosition();
    return Vector2{lp.x, lp.y} - AnchorReference(ParentRect());
}

// Inverse of anchoredPosition(); the local z is kept.
void RectTransform::SetAnchoredPosition(Vector2 v) {
    Vector2 ref = AnchorReference(ParentRect());
    Vector3 lp = localPosition();
    SetLocalPosition({ref.x + v.x, ref.y + v.y, lp.z});
}

template <class Fn>
void RectTransform::ChangeRect(Fn&& fn) {
    // Own anchored position and every descendant's, before the change.
    struct Saved {
        RectTransform* rt;
        Vector2 anchored;
    };
    std::vector<Saved> saved;
    auto collect = [&saved](auto&& self, Transform* t) -> void {
        // The walk stops at a child without a RectTransform: rects below it see a zero-size
        // parent, so this change cannot move their anchor reference.
        for (Transform* c : t->children())
            if (auto* r = c->rectTransform()) {
                saved.push_back({r, r->anchoredPosition()});
                self(self, r);
            }
    };
    // Must be read before fn(), because the value is computed from the very fields fn() changes.
    Vector2 own = anchoredPosition();
    collect(collect, this);
    fn();
    SetAnchoredPosition(own);
    for (auto& s : saved) s.rt->SetAnchoredPosition(s.anchored);  // parents come first
}

void RectTransform::SetAnchorMin(Vector2 v) { ChangeRect([&] { _anchorMin = v; }); }
void RectTransform::SetAnchorMax(Vector2 v) { ChangeRect([&] { _anchorMax = v; }); }
// Both anchors change inside one ChangeRect, so positions are saved and restored once.
void RectTransform::SetAnchors(Vector2 min, Vector2 max) {
    ChangeRect([&] {
        _anchorMin = min;
        _anchorMax = max;
    });
}
void RectTransform::SetPivot(Vector2 v) { ChangeRect([&] { _pivot = v; }); }
void RectTransform::SetSizeDelta(Vector2 v) { ChangeRect([&] { _sizeDelta = v; }); }

// Moves the lower-left corner while the upper-right stays. With pivot 0.5 and offsets -50 and 50,
// setting the minimum to -30 gives size 80 and position 10, so the maximum is still 10 + 40 = 50.
void RectTransform::SetOffsetMin(Vector2 v) {
    Vector2 omax = offsetMax();
    Vector2 size = omax - v;
    Vector2 pos = v + Vector2::Scale(size, _pivot);
    ChangeRect([&] { _sizeDelta = size; });
    // Has to follow ChangeRect, which ends by restoring the old anchored position.
    SetAnchoredPosition(pos);
}

void RectTransform::SetOffsetMax(Vector2 v) {
    Vector2 omin = offsetMin();
    Vector2 size = v - omin;
    Vector2 pos = omin + Vector2::Scale(size, _pivot);
    ChangeRect([&] { _sizeDelta = size; });
    SetAnchoredPosition(pos);
}

// Solves rect()'s size formula for the size delta: 150 wanted in a parent 200 wide with anchors 0
// to 1 stores -50.
void RectTransform::SetSizeWithCurrentAnchors(int axis, float size) {
    Rect p = ParentRect();
    Vector2 sd = _sizeDelta;
    if (axis == 0)
        sd.x = size - p.width * (_anchorMax.x - _anchorMin.x);
    else
        sd.y = size - p.height * (_anchorMax.y - _anchorMin.y);
    SetSizeDelta(sd);
}

void RectTransform::GetLocalCorners(Vector3 c[4]) const {
    Rect r = rect();
    c[0] = {r.xMin(), r.yMin(), 0};
    c[1] = {r.xMin(), r.yMax(), 0};
    c[2] = {r.xMax(), r.yMax(), 0};
    c[3] = {r.xMax(), r.yMin(), 0};
}

void RectTransform::GetWorldCorners(Vector3 c[4]) const {
    GetLocalCorners(c);
    const Matrix4x4& m = localToWorldMatrix();
    for (int i = 0; i < 4; ++i) c[i] = m.MultiplyPoint3x4(c[i]);
}

bool RectTransform::ContainsWorldPoint(Vector2 world) const {
    // Shrunk to nothing (a button waiting at scale 0 to appear) it covers no point; the inverse
    // of its flattened matrix would otherwise put every point inside.
    const Vector3 scale = lossyScale();
    if (scale.x == 0 || scale.y == 0) return false;
    Vector3 l = InverseTransformPoint(Vector3(world));
    Rect r = rect();
    return l.x >= r.xMin() && l.x <= r.xMax() && l.y >= r.yMin() && l.y <= r.yMax();
}

}  // namespace Engine
