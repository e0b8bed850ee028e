#pragma once
// A Box2D body for its object. Colliders on the same object become its
// fixtures; objects with colliders and no Rigidbody2D get static bodies of
// their own, which code and tweens may move freely.
//
// Dynamic bodies write their place back to the Transform after each step;
// kinematic and static ones follow the Transform (pushed before each step).
#include "engine/core/Component.h"
#include "engine/math/Vector.h"

class b2Body;

namespace Engine {

enum class RigidbodyType2D { Dynamic, Kinematic, Static };

class Rigidbody2D final : public Component {
public:
    Rigidbody2D() = default;
    Rigidbody2D(const Rigidbody2D& o);
    ENGINE_CLONEABLE(Rigidbody2D)

    RigidbodyType2D bodyType() const { return _type; }
    void SetBodyType(RigidbodyType2D type);
    float gravityScale() const { return _gravityScale; }
    void SetGravityScale(float g);
    Vector2 velocity() const;
    void SetVelocity(Vector2 v);
    float angularVelocity() const;  // degrees per second
    void SetAngularVelocity(float degreesPerSecond);
    float rotation() const;  // degrees
    void SetRotation(float degrees);
    Vector2 position() const;
    void SetPosition(Vector2 p);
    float linearDrag() const { return _linearDrag; }
    void SetLinearDrag(float d);
    float angularDrag() const { return _angularDrag; }
    void SetAngularDrag(float d);
    bool freezeRotation() const { return _freezeRotation; }
    void SetFreezeRotation(bool v);
    float mass() const;

    void AddForce(Vector2 force);
    void AddTorque(float torque);
    // Kinematic bodies: moves in the next step with the velocity that gets there.
    void MovePosition(Vector2 p);
    void WakeUp();
    bool IsAwake() const;

    b2Body* body() const { return _body; }

    void OnActivated() override;
    void OnDeactivated() override;
    void OnDestroyed() override;

    // Bookkeeping of the physics world (Physics2D.cpp); not for callers.
    RigidbodyType2D _type = RigidbodyType2D::Dynamic;
    float _gravityScale = 1;
    float _linearDrag = 0;
    float _angularDrag = 0.05f;
    bool _freezeRotation = false;
    Vector2 _pendingVelocity{};
    float _pendingAngular = 0;
    bool _hasMoveTarget = false;
    Vector2 _moveTarget{};
    b2Body* _body = nullptr;
    uint64_t _syncedChange = ~0ull;  // Transform change count the body last matched
};

}  // namespace Engine
