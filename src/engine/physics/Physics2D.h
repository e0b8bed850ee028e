#pragma once
// The 2D physics world (Box2D 2.4), stepped by the frame loop in fixed steps.
// Each step: bodies of objects moved by code are pushed from their
// Transforms, Box2D steps, dynamic bodies write back, then trigger overlaps
// are compared with the previous step's and OnOverlapEnter/OnOverlapExit go
// to the components of both objects, exactly once per change. Overlaps are
// tested shape against shape for every pair in which one side is a trigger,
// whatever moves the two sides (bodies, code or tweens).
#include <vector>

#include "engine/math/Vector.h"

class b2World;

namespace Engine {

class Collider2D;

class Physics2D {
public:
    static Vector2 gravity();
    static void SetGravity(Vector2 g);
    static int velocityIterations;
    static int positionIterations;

    // Installs the step in the frame loop and the collider hooks (idempotent;
    // done by the first collider, body or joint that becomes active).
    static void Install();
    // One fixed step (the frame loop calls this).
    static void Step(float dt);

    // Colliders under a world point, trigger or not.
    static std::vector<Collider2D*> OverlapPointAll(Vector2 point);
    // The colliders that `collider` overlaps as of the last step.
    static std::vector<Collider2D*> GetOverlaps(const Collider2D& collider);

    static b2World& world();
    static void ResetForTests();
};

}  // namespace Engine
