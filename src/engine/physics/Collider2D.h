#pragma once
// 2D collider shapes: the geometry pointer hit-tests and physics both read.
//
// Shapes are given in the object's local space (offset, then size/radius/
// points) and follow the object's Transform, so a rotated or scaled object
// has a rotated or scaled shape. A circle scales by the larger of |x| and |y|
// of the lossy scale, as physics does.
//
// The Box2D side lives with physics: it hangs its fixture data on
// `physicsData` and learns about lifetime and shape edits through the static
// hooks below (each may be empty). `shapeVersion()` bumps on every edit.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector.h"

namespace Engine {

class Collider2D : public Component {
public:
    Collider2D() = default;
    // Copies keep the geometry, never the physics side.
    Collider2D(const Collider2D& o)
        : Component(o), _offset(o._offset), _isTrigger(o._isTrigger), _density(o._density) {}
    ~Collider2D() override = default;

    Vector2 offset() const { return _offset; }
    void SetOffset(Vector2 v) { _offset = v; ShapeChanged(); }
    bool isTrigger() const { return _isTrigger; }
    void SetIsTrigger(bool v) { _isTrigger = v; ShapeChanged(); }
    float density() const { return _density; }
    void SetDensity(float v) { _density = v; ShapeChanged(); }
    uint32_t shapeVersion() const { return _shapeVersion; }

    // True when the world point lies inside the shape and the collider is
    // enabled on an active object.
    bool OverlapPoint(Vector2 worldPoint) const {
        if (!isActiveAndEnabled()) return false;
        return ContainsWorldPoint(worldPoint);
    }
    // The same test without the enabled/active check.
    virtual bool ContainsWorldPoint(Vector2 worldPoint) const {
        return ContainsShapePoint(WorldToLocal(worldPoint) - _offset);
    }
    // Inside test in the object's local space with the offset already removed.
    virtual bool ContainsShapePoint(Vector2 p) const = 0;
    // Shape outline in the object's local space (offset applied): the box's
    // four corners, a polygon's points, a circle as a 32-gon.
    virtual std::vector<Vector2> LocalOutline() const = 0;
    // World axis-aligned bounds of the outline.
    Rect bounds() const;

    // Physics attaches its data here; cleared on copy.
    struct PhysicsData {
        virtual ~PhysicsData() = default;
    };
    std::unique_ptr<PhysicsData> physicsData;

    // The physics world tracks active colliders and ends their overlaps when they stop (Physics2D.cpp).
    void OnActivated() override;
    void OnDeactivated() override;
    void OnDestroyed() override;

protected:
    // The world compares shape versions at each step.
    void ShapeChanged() { ++_shapeVersion; }
    Vector2 WorldToLocal(Vector2 worldPoint) const;
    Vector2 LocalToWorld(Vector2 localPoint) const;
    Vector2 LossyScale2D() const;

private:
    Vector2 _offset{};
    bool _isTrigger = false;
    float _density = 1.0f;
    uint32_t _shapeVersion = 0;
};

class BoxCollider2D final : public Collider2D {
public:
    ENGINE_CLONEABLE(BoxCollider2D)
    Vector2 size() const { return _size; }
    void SetSize(Vector2 v) { _size = {std::fabs(v.x), std::fabs(v.y)}; ShapeChanged(); }

    bool ContainsShapePoint(Vector2 p) const override {
        return std::fabs(p.x) <= _size.x * 0.5f && std::fabs(p.y) <= _size.y * 0.5f;
    }
    std::vector<Vector2> LocalOutline() const override {
        Vector2 h = _size * 0.5f, o = offset();
        return {o + Vector2{-h.x, -h.y}, o + Vector2{h.x, -h.y}, o + Vector2{h.x, h.y}, o + Vector2{-h.x, h.y}};
    }

private:
    Vector2 _size{1, 1};
};

class CircleCollider2D final : public Collider2D {
public:
    ENGINE_CLONEABLE(CircleCollider2D)
    float radius() const { return _radius; }
    void SetRadius(float r) { _radius = std::fabs(r); ShapeChanged(); }

    bool ContainsShapePoint(Vector2 p) const override { return p.SqrMagnitude() <= _radius * _radius; }
    // Stays round under non-uniform scale, like its physics shape.
    bool ContainsWorldPoint(Vector2 worldPoint) const override {
        Vector2 s = LossyScale2D();
        float r = _radius * std::max(std::fabs(s.x), std::fabs(s.y));
        return (worldPoint - LocalToWorld(offset())).SqrMagnitude() <= r * r;
    }
    std::vector<Vector2> LocalOutline() const override {
        std::vector<Vector2> out;
        out.reserve(32);
        for (int i = 0; i < 32; ++i) {
            float a = 6.28318530718f * i / 32;
            out.push_back(offset() + Vector2{std::cos(a), std::sin(a)} * _radius);
        }
        return out;
    }

private:
    float _radius = 0.5f;
};

class PolygonCollider2D final : public Collider2D {
public:
    ENGINE_CLONEABLE(PolygonCollider2D)
    PolygonCollider2D() : _points{{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}} {}
    const std::vector<Vector2>& points() const { return _points; }
    void SetPoints(std::vector<Vector2> pts) { _points = std::move(pts); ShapeChanged(); }

    // Even-odd rule: works for concave outlines too.
    bool ContainsShapePoint(Vector2 p) const override {
        bool inside = false;
        const size_t n = _points.size();
        if (n < 3) return false;
        for (size_t i = 0, j = n - 1; i < n; j = i++) {
            Vector2 a = _points[i], b = _points[j];
            if ((a.y > p.y) != (b.y > p.y)) {
                float x = a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y);
                if (p.x < x) inside = !inside;
            }
        }
        return inside;
    }
    std::vector<Vector2> LocalOutline() const override {
        std::vector<Vector2> out;
        out.reserve(_points.size());
        for (auto p : _points) out.push_back(p + offset());
        return out;
    }

private:
    std::vector<Vector2> _points;
};

}  // namespace Engine

#include "engine/physics/Collider2DGeometry.inl"
