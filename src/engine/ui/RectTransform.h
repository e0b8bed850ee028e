#pragma once
// Transform of UI objects: a rectangle placed against its parent's rectangle.
//
// Per axis, with the parent's rect P (local to the parent, origin at its
// pivot) and the anchors a0..a1:
//   width            = P.width * (a1 - a0) + sizeDelta
//   anchor reference = P.min + P.size * lerp(a0, a1, pivot)
//   localPosition    = anchor reference + anchoredPosition
//   rect             = (-pivot * size, size), relative to the own pivot
// offsetMin/offsetMax are the rect's corners relative to the anchor corners.
// When a rect's size changes, children keep their anchoredPosition (so
// stretched children follow). A parent without a RectTransform counts as a
// zero-size rect at its origin.
#include "engine/core/Core.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector.h"

namespace Engine {

class RectTransform : public Transform {
public:
    ENGINE_CLONEABLE(RectTransform)
    RectTransform() = default;
    RectTransform(const RectTransform&) = default;

    Vector2 anchorMin() const { return _anchorMin; }
    Vector2 anchorMax() const { return _anchorMax; }
    Vector2 pivot() const { return _pivot; }
    Vector2 sizeDelta() const { return _sizeDelta; }
    Vector2 anchoredPosition() const;
    Vector2 offsetMin() const { return anchoredPosition() - Vector2::Scale(_sizeDelta, _pivot); }
    Vector2 offsetMax() const {
        return anchoredPosition() + Vector2::Scale(_sizeDelta, Vector2{1 - _pivot.x, 1 - _pivot.y});
    }
    void SetAnchorMin(Vector2 v);
    void SetAnchorMax(Vector2 v);
    void SetAnchors(Vector2 min, Vector2 max);
    // Keeps anchoredPosition, so the rect moves around the new pivot.
    void SetPivot(Vector2 v);
    void SetSizeDelta(Vector2 v);
    void SetAnchoredPosition(Vector2 v);
    void SetOffsetMin(Vector2 v);
    void SetOffsetMax(Vector2 v);
    // Size along an axis (0 x, 1 y) as seen in the parent: changes sizeDelta only.
    void SetSizeWithCurrentAnchors(int axis, float size);

    // Local rectangle, relative to the pivot.
    Rect rect() const;
    // Corners in world space: bottom-left, top-left, top-right, bottom-right.
    void GetWorldCorners(Vector3 corners[4]) const;
    void GetLocalCorners(Vector3 corners[4]) const;
    // World point inside the rect (its plane, z ignored).
    bool ContainsWorldPoint(Vector2 world) const;

    RectTransform* parentRect() const { return parent() ? parent()->rectTransform() : nullptr; }

protected:
    void OnParentChanged() override {}

private:
    RectTransform* AsRectTransform() override { return this; }
    Rect ParentRect() const;
    Vector2 AnchorReference(const Rect& parentRect) const;
    // Runs a change of this rect while keeping children's anchored positions.
    template <class Fn>
    void ChangeRect(Fn&& fn);

    Vector2 _anchorMin{0.5f, 0.5f};
    Vector2 _anchorMax{0.5f, 0.5f};
    Vector2 _pivot{0.5f, 0.5f};
    Vector2 _sizeDelta{100, 100};
};

}  // namespace Engine
