#pragma once
// Transform-dependent parts of the collider geometry.
#include "engine/core/Transform.h"

namespace Engine {

inline Vector2 Collider2D::WorldToLocal(Vector2 worldPoint) const {
    return transform()->InverseTransformPoint(Vector3(worldPoint)).xy();
}
inline Vector2 Collider2D::LocalToWorld(Vector2 localPoint) const {
    return transform()->TransformPoint(Vector3(localPoint)).xy();
}
inline Vector2 Collider2D::LossyScale2D() const { return transform()->lossyScale().xy(); }

inline Rect Collider2D::bounds() const {
    auto pts = LocalOutline();
    if (pts.empty()) return {};
    Vector2 first = LocalToWorld(pts[0]);
    float x0 = first.x, x1 = first.x, y0 = first.y, y1 = first.y;
    for (auto p : pts) {
        Vector2 w = LocalToWorld(p);
        x0 = std::min(x0, w.x); x1 = std::max(x1, w.x);
        y0 = std::min(y0, w.y); y1 = std::max(y1, w.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace Engine
