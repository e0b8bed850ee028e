#pragma once
// Pulls its object's Rigidbody2D towards a world target point like a spring
// (Box2D's mouse joint): the finger dragging a piece.
#include "engine/core/Component.h"
#include "engine/math/Vector.h"

class b2MouseJoint;

namespace Engine {

class TargetJoint2D final : public Component {
public:
    TargetJoint2D() = default;
    TargetJoint2D(const TargetJoint2D& o);
    ENGINE_CLONEABLE(TargetJoint2D)

    Vector2 target() const { return _target; }
    void SetTarget(Vector2 worldPoint);
    // Point on the body that is pulled, in the object's local space.
    Vector2 anchor() const { return _anchor; }
    void SetAnchor(Vector2 local);
    float maxForce() const { return _maxForce; }
    void SetMaxForce(float f);
    float frequency() const { return _frequency; }  // Hz
    void SetFrequency(float hz);
    float dampingRatio() const { return _dampingRatio; }
    void SetDampingRatio(float r);

    void OnActivated() override;
    void OnDeactivated() override;
    void OnDestroyed() override;

    // Bookkeeping of the physics world (Physics2D.cpp); not for callers.
    Vector2 _target{};
    Vector2 _anchor{};
    float _maxForce = 10000;
    float _frequency = 5;
    float _dampingRatio = 1;
    bool _targetSet = false;
    b2MouseJoint* _joint = nullptr;
};

}  // namespace Engine
