/*
 * Keeps one Box2D world in step with the engine's components. Components put themselves on lists
 * when activated; their bodies, fixtures and joints are created by the following step, not at
 * activation. A step prunes dead references, pushes Transforms and settings into Box2D, simulates,
 * writes poses back, then compares trigger overlaps and notifies. A remembered Transform change
 * count separates moves made by code from those the step wrote itself. Box2D objects are reached
 * through raw pointers held in several components, so whoever destroys a body must first make the
 * others forget it.
 */
#include "engine/physics/Physics2D.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/TestReset.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/physics/TargetJoint2D.h"
#include "engine/util/Log.h"

namespace Engine {

int Physics2D::velocityIterations = 8;
int Physics2D::positionIterations = 3;

namespace {

// Hangs on Collider2D::physicsData. Once built, the fixtures sit either on the Rigidbody2D's body,
// with own null, or on own, with on equal to it. It has no destructor that frees Box2D objects;
// ReleaseCollider does that.
struct ColliderBody final : Collider2D::PhysicsData {
    b2Body* own = nullptr;  // static body of a collider without a Rigidbody2D
    b2Body* on = nullptr;   // body holding the fixtures
    std::vector<b2Fixture*> fixtures;
    // ~0u marks "no fixtures built", so the comparison with shapeVersion() in SyncBodies asks for
    // a build.
    uint32_t version = ~0u;
    Vector2 scale{};
    // Used for the own body alone; with a Rigidbody2D, that component's _syncedChange does this
    // job.
    uint64_t syncedChange = ~0ull;
};

// The generation fills the high 32 bits, so an object that reuses an index still gets a new key.
// Generation 2 with index 5 gives 0x0000000200000005.
uint64_t Key(const Object* o) { return (uint64_t(o->id().generation) << 32) | o->id().index; }

struct Pair {
    Ref<Collider2D> a, b;
};

struct World {
    std::unique_ptr<b2World> world;
    // Owned by the world, like every b2Body here; it is the fixed end of the mouse joints.
    b2Body* ground = nullptr;
    Vector2 gravity{0, -9.81f};
    std::vector<Ref<Collider2D>> colliders;
    std::vector<Ref<Rigidbody2D>> bodies;
    std::vector<Ref<TargetJoint2D>> joints;
    // The key holds the smaller object key first, while the Pair keeps the order in which the
    // overlap was found, which decides who is notified first.
    std::map<std::pair<uint64_t, uint64_t>, Pair> overlaps;
    // Bodies of paused scenes, asleep, with the motion they get back.
    struct Held {
        Ref<Rigidbody2D> body;
        b2Vec2 velocity;
        float angularVelocity;
    };
    std::vector<Held> held;
    bool installed = false;
    SystemToken token = 0;
};
World& W() {
    static World w;
    return w;
}

// Box2D asserts (and aborts) on non-finite values and misbehaves far out;
// everything handed to it passes through these checks first.
constexpr float MAX_COORDINATE = 1.0e6f;
// The limit itself is accepted, and NaN fails at isfinite.
bool Usable(float v) { return std::isfinite(v) && std::fabs(v) <= MAX_COORDINATE; }
bool Usable(Vector2 v) { return Usable(v.x) && Usable(v.y); }
// z is left out because the simulation is planar and never receives it.
bool Usable(Vector3 v) { return Usable(v.x) && Usable(v.y); }
void Refuse(const Object* o, const char* what) {
    const auto* c = dynamic_cast<const Component*>(o);
    const std::string name = c && c->gameObject() ? c->gameObject()->name : std::string("?");
    Log::Error(std::string("Physics2D: refused a non-finite or out-of-range ") + what + " for " + name);
}

// The world is made on first need, with whatever gravity was stored by then. A default b2BodyDef
// gives a static body at the origin, and without fixtures it collides with nothing.
b2World& EnsureWorld() {
    World& w = W();
    if (!w.world) {
        w.world = std::make_unique<b2World>(b2Vec2(w.gravity.x, w.gravity.y));
        b2BodyDef def;
        w.ground = w.world->CreateBody(&def);
    }
    return *w.world;
}

// Null until SyncBodies has created the data, so callers have to check.
ColliderBody* DataOf(Collider2D& c) { return dynamic_cast<ColliderBody*>(c.physicsData.get()); }

float ZAngle(const Transform* t) { return t->eulerAngles().z * Mathf::Deg2Rad; }

// Needs d.on to be a live body, or null. Code that destroys a body must therefore call this or
// DetachFromBody beforehand.
void ClearFixtures(ColliderBody& d) {
    if (d.on) {
        for (b2Fixture* f : d.fixtures) d.on->DestroyFixture(f);
        // A dynamic body left without fixtures keeps a unit mass, so joints and forces still move it.
        if (d.on->GetType() == b2_dynamicBody && d.on->GetMass() <= 0) {
            b2MassData unit{1.0f, {0, 0}, 0};
            d.on->SetMassData(&unit);
        }
    }
    d.fixtures.clear();
    d.on = nullptr;
    d.version = ~0u;
}

// Fixtures go before the own body, since they may live on it and DestroyBody would free them,
// leaving stale pointers in the list.
void ReleaseCollider(Collider2D& c) {
    ColliderBody* d = DataOf(c);
    if (!d || !W().world) return;
    ClearFixtures(*d);
    if (d->own) W().world->DestroyBody(d->own);
    d->own = nullptr;
}

// Forget fixtures and joints living on a body that is about to go away.
void DetachFromBody(b2Body* body) {
    // Only pointers are dropped: Box2D itself frees the fixtures and joints when the body is
    // destroyed.
    for (auto& ref : W().colliders)
        if (Collider2D* c = ref.Get())
            if (ColliderBody* d = DataOf(*c); d && d->on == body) {
                d->fixtures.clear();
                d->on = nullptr;
                d->version = ~0u;
            }
    for (auto& ref : W().joints)
        if (TargetJoint2D* j = ref.Get())
            if (j->_joint && j->_joint->GetBodyB() == body) j->_joint = nullptr;
}

// Compares the turn at successive corners and accepts either winding. For (0,0), (2,0), (2,2),
// (1,0.5) the cross products start 4, 2, -1; the change of sign at the dent returns false.
bool IsConvex(const std::vector<Vector2>& p) {
    int sign = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        Vector2 a = p[i], b = p[(i + 1) % p.size()], c = p[(i + 2) % p.size()];
        float cross = (b.x - a.x) * (c.y - b.y) - (b.y - a.y) * (c.x - b.x);
        // Nearly straight corners have no reliable sign and do not count.
        if (std::fabs(cross) < 1e-9f) continue;
        int s = cross > 0 ? 1 : -1;
        if (sign && s != sign) return false;
        sign = s;
    }
    return true;
}

// Shoelace formula with a sign: counterclockwise is positive. The unit square sums to 2 and gives
// 1, or -1 when listed clockwise.
float Area(const std::vector<Vector2>& p) {
    float a = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        Vector2 u = p[i], v = p[(i + 1) % p.size()];
        a += u.x * v.y - v.x * u.y;
    }
    return a / 2;
}

// Ear clipping: simple polygons into triangles.
std::vector<std::vector<Vector2>> Triangulate(std::vector<Vector2> p) {
    std::vector<std::vector<Vector2>> out;
    // Counterclockwise order is what makes a positive cross product mean a convex corner below.
    if (Area(p) < 0) std::reverse(p.begin(), p.end());
    // Points on an edge count as inside, so a vertex touching the candidate triangle blocks it.
    auto inside = [](Vector2 q, Vector2 a, Vector2 b, Vector2 c) {
        auto side = [](Vector2 p1, Vector2 p2, Vector2 p3) { return (p2.x - p1.x) * (p3.y - p1.y) - (p2.y - p1.y) * (p3.x - p1.x); };
        return side(a, b, q) >= 0 && side(b, c, q) >= 0 && side(c, a, q) >= 0;
    };
    int guard = 0;
    // Each pass removes one vertex or ends the loop. A polygon of n vertices that clips completely
    // gives n - 2 triangles, so an L with 6 corners gives 4.
    while (p.size() > 3 && guard++ < 10000) {
        bool clipped = false;
        for (size_t i = 0; i < p.size(); ++i) {
            Vector2 a = p[(i + p.size() - 1) % p.size()], b = p[i], c = p[(i + 1) % p.size()];
            float cross = (b.x - a.x) * (c.y - b.y) - (b.y - a.y) * (c.x - b.x);
            // A reflex or straight corner cannot be an ear.
            if (cross <= 0) continue;
            bool ear = true;
            for (size_t k = 0; k < p.size() && ear; ++k) {
                Vector2 q = p[k];
                // Compared by value, so a second vertex at the same place as a corner does not
                // block the ear either.
                if (q == a || q == b || q == c) continue;
                if (inside(q, a, b, c)) ear = false;
            }
            if (!ear) continue;
            out.push_back({a, b, c});
            // Dropping b joins a to c, which leaves a smaller polygon for the next pass.
            p.erase(p.begin() + static_cast<long>(i));
            clipped = true;
            break;
        }
        // No corner could be clipped, so another pass would find the same; the triangles cut so
        // far are returned.
        if (!clipped) break;
    }
    if (p.size() == 3) out.push_back(p);
    return out;
}

// Box2D welds points closer than half a linear slop; such shapes would
// collapse, so they are refused.
bool UsablePolygon(const std::vector<Vector2>& p) {
    // The sign is ignored because a negative scale on one axis mirrors the outline and reverses
    // its winding. A 0.01 by 0.01 square has area 1e-4 and passes; 0.01 by 0.0005 has 5e-6 and
    // does not.
    return p.size() >= 3 && std::fabs(Area(p)) > 1e-5f;
}

// Adds one convex piece. A refused piece simply adds no fixture, and BuildFixtures warns if none
// remain at the end.
void AddPolygon(ColliderBody& d, b2Body* body, const std::vector<Vector2>& pts, b2FixtureDef& def) {
    for (auto q : pts)
        if (!Usable(q)) return;
    if (!UsablePolygon(pts)) return;
    std::vector<b2Vec2> v;
    for (auto q : pts) v.push_back({q.x, q.y});
    b2PolygonShape shape;
    // Set computes the convex hull, so the winding of the input does not matter.
    shape.Set(v.data(), static_cast<int32>(v.size()));
    def.shape = &shape;
    // CreateFixture clones the shape, which is why a local one is enough.
    d.fixtures.push_back(body->CreateFixture(&def));
}

// Replaces all fixtures of a collider. Body, version and scale are recorded before the shape is
// judged, so an unusable shape is not rebuilt and warned about on each step, only after one of
// them changes.
void BuildFixtures(Collider2D& c, ColliderBody& d, b2Body* body, bool ownBody) {
    ClearFixtures(d);
    d.on = body;
    d.version = c.shapeVersion();
    Vector3 ls = c.transform()->lossyScale();
    d.scale = {ls.x, ls.y};
    // Fixtures are in the body's frame: the object's own for its Rigidbody2D
    // or static body; scale is baked into the shape.
    Vector2 s = d.scale;
    b2FixtureDef def;
    def.isSensor = c.isTrigger();
    def.density = c.density();
    def.friction = 0.4f;
    // UpdateOverlaps gets from a fixture back to its collider through this pointer, so fixtures
    // must not outlive the collider.
    def.userData.pointer = reinterpret_cast<uintptr_t>(&c);
    (void)ownBody;
    if (auto* box = dynamic_cast<BoxCollider2D*>(&c)) {
        auto outline = box->LocalOutline();
        std::vector<Vector2> pts;
        for (auto q : outline) pts.push_back(Vector2::Scale(q, s));
        AddPolygon(d, body, pts, def);
    } else if (auto* circle = dynamic_cast<CircleCollider2D*>(&c)) {
        b2CircleShape shape;
        // A circle cannot become an ellipse, so the larger absolute scale wins: radius 0.5 at
        // scale (2, -3) becomes 1.5.
        shape.m_radius = circle->radius() * std::max(std::fabs(s.x), std::fabs(s.y));
        Vector2 o = Vector2::Scale(circle->offset(), s);
        shape.m_p.Set(o.x, o.y);
        // Written as !(r > 0) so that NaN is caught as well. Returning here avoids a second
        // warning at the end.
        if (!(shape.m_radius > 0) || !Usable(shape.m_radius) || !Usable(o)) {
            Log::Warning("Collider2D on " + c.gameObject()->name + " has no usable shape");
            return;
        }
        def.shape = &shape;
        d.fixtures.push_back(body->CreateFixture(&def));
    } else if (auto* poly = dynamic_cast<PolygonCollider2D*>(&c)) {
        std::vector<Vector2> pts;
        for (auto q : poly->LocalOutline()) pts.push_back(Vector2::Scale(q, s));
        // One Box2D polygon must be convex and has a vertex limit; other outlines become one
        // fixture per triangle, all pointing to the same collider.
        if (pts.size() <= static_cast<size_t>(b2_maxPolygonVertices) && IsConvex(pts)) {
            AddPolygon(d, body, pts, def);
        } else {
            for (auto& tri : Triangulate(pts)) AddPolygon(d, body, tri, def);
        }
    }
    if (d.fixtures.empty()) Log::Warning("Collider2D on " + c.gameObject()->name + " has no usable shape");
}

// Keeps activation order without duplicates. The order matters because UpdateOverlaps walks this
// list to decide which trigger is told first.
void Track(std::vector<Ref<Collider2D>>& list, Collider2D* c) {
    Ref<Collider2D> r(c);
    if (std::find(list.begin(), list.end(), r) == list.end()) list.push_back(r);
}

// Runs on each step while the scene is paused and needs rb._body to exist.
void HoldBody(Rigidbody2D& rb) {
    auto& held = W().held;
    Ref<Rigidbody2D> ref(&rb);
    auto it = std::find_if(held.begin(), held.end(), [&](const World::Held& h) { return h.body == ref; });
    // Saved on the first call only: putting a body to sleep zeroes its velocities, so a later save
    // would store zeros.
    if (it == held.end()) held.push_back({ref, rb._body->GetLinearVelocity(), rb._body->GetAngularVelocity()});
    // Asleep it neither moves nor keeps its velocity; it stays in place for overlaps.
    rb._body->SetAwake(false);
}

// Counterpart of HoldBody, called for each body that is not paused; without a saved entry it does
// nothing.
void ReleaseBody(Rigidbody2D& rb) {
    auto& held = W().held;
    if (held.empty()) return;
    Ref<Rigidbody2D> ref(&rb);
    auto it = std::find_if(held.begin(), held.end(), [&](const World::Held& h) { return h.body == ref; });
    if (it == held.end()) return;
    rb._body->SetAwake(true);
    rb._body->SetLinearVelocity(it->velocity);
    rb._body->SetAngularVelocity(it->angularVelocity);
    held.erase(it);
}

// The order is bodies, colliders, joints: fixtures need the body they go on, and joint stiffness
// depends on the mass those fixtures give it.
void SyncBodies(float dt) {
    World& w = W();
    b2World& world = EnsureWorld();
    for (auto& ref : w.bodies) {
        Rigidbody2D* rb = ref.Get();
        if (!rb || !rb->isActiveAndEnabled()) continue;
        Transform* t = rb->transform();
        if (!rb->_body) {
            b2BodyDef def;
            def.type = rb->_type == RigidbodyType2D::Dynamic ? b2_dynamicBody
                       : rb->_type == RigidbodyType2D::Kinematic ? b2_kinematicBody : b2_staticBody;
            Vector3 p = t->position();
            if (!Usable(p) || !std::isfinite(ZAngle(t))) {
                // The change count is remembered even on refusal, so the error is logged once per
                // move and not on each step.
                if (rb->_syncedChange != t->changeCount()) Refuse(rb, "position");
                rb->_syncedChange = t->changeCount();
                continue;  // made once it stands somewhere usable
            }
            // The pending values are zeroed after a refusal so the body can still be created, at
            // rest.
            if (!Usable(rb->_pendingVelocity) || !Usable(rb->_pendingAngular)) {
                Refuse(rb, "velocity");
                rb->_pendingVelocity = {};
                rb->_pendingAngular = 0;
            }
            def.position.Set(p.x, p.y);
            def.angle = ZAngle(t);
            def.gravityScale = rb->_gravityScale;
            def.linearDamping = rb->_linearDrag;
            def.angularDamping = rb->_angularDrag;
            def.fixedRotation = rb->_freezeRotation;
            def.linearVelocity.Set(rb->_pendingVelocity.x, rb->_pendingVelocity.y);
            // The component works in degrees per second, Box2D in radians.
            def.angularVelocity = rb->_pendingAngular * Mathf::Deg2Rad;
            rb->_body = world.CreateBody(&def);
            rb->_syncedChange = t->changeCount();
        } else if (t->changeCount() != rb->_syncedChange) {
            // Moved by code or a tween since the last step.
            Vector3 p = t->position();
            if (Usable(p) && std::isfinite(ZAngle(t))) {
                rb->_body->SetTransform({p.x, p.y}, ZAngle(t));
                // SetTransform does not wake a body, and one asleep would hang at its new place
                // without falling.
                rb->_body->SetAwake(true);
            } else {
                Refuse(rb, "position");  // the body stays where it was
            }
            rb->_syncedChange = t->changeCount();
        }
        // Checked after the Transform was pushed, so objects moved during a pause still take part
        // in overlaps at their new place. A move target waits until the pause ends.
        if (SceneManager::IsPaused(rb->gameObject())) {
            HoldBody(*rb);
            continue;
        }
        ReleaseBody(*rb);
        // Picks the velocity that covers the distance in one step: from 1 to 1.5 in 0.02 s is 25
        // units per second. A dt of zero would divide by zero, so the target is then kept.
        if (rb->_hasMoveTarget && dt > 0) {
            b2Vec2 here = rb->_body->GetPosition();
            const Vector2 v{(rb->_moveTarget.x - here.x) / dt, (rb->_moveTarget.y - here.y) / dt};
            if (Usable(v))
                rb->_body->SetLinearVelocity({v.x, v.y});
            else {
                Refuse(rb, "move target");
                // Dropped so the same target is not refused again next step.
                rb->_hasMoveTarget = false;
            }
        }
    }
    for (auto& ref : w.colliders) {
        Collider2D* c = ref.Get();
        if (!c || !c->isActiveAndEnabled()) continue;
        if (!c->physicsData || !DataOf(*c)) c->physicsData = std::make_unique<ColliderBody>();
        ColliderBody& d = *DataOf(*c);
        Rigidbody2D* rb = c->GetComponent<Rigidbody2D>();
        // An inactive Rigidbody2D, or one whose body could not be made yet, counts as absent, and
        // the collider gets a static body of its own.
        b2Body* target = rb && rb->isActiveAndEnabled() ? rb->_body : nullptr;
        Transform* t = c->transform();
        if (target) {
            if (d.own) {
                // The collider has moved over to a Rigidbody2D. Its fixtures still sit on the own
                // body and must go first.
                ClearFixtures(d);
                world.DestroyBody(d.own);
                d.own = nullptr;
            }
        } else {
            if (!d.own) {
                b2BodyDef def;
                Vector3 p = t->position();
                if (!Usable(p) || !std::isfinite(ZAngle(t))) {
                    if (d.syncedChange != t->changeCount()) Refuse(c, "position");
                    d.syncedChange = t->changeCount();
                    // With no body there is nothing to hold fixtures; it is tried again next step.
                    continue;
                }
                def.position.Set(p.x, p.y);
                def.angle = ZAngle(t);
                d.own = world.CreateBody(&def);
                d.syncedChange = t->changeCount();
            } else if (t->changeCount() != d.syncedChange) {
                Vector3 p = t->position();
                if (Usable(p) && std::isfinite(ZAngle(t)))
                    d.own->SetTransform({p.x, p.y}, ZAngle(t));
                else
                    Refuse(c, "position");
                d.syncedChange = t->changeCount();
            }
            target = d.own;
        }
        Vector3 ls = t->lossyScale();
        bool scaleChanged = std::fabs(ls.x - d.scale.x) > 1e-6f || std::fabs(ls.y - d.scale.y) > 1e-6f;
        // Moving alone never rebuilds fixtures, as they are in the body's frame. A different body,
        // a new shape version or a changed scale does.
        if (d.on != target || d.version != c->shapeVersion() || scaleChanged) BuildFixtures(*c, d, target, target == d.own);
    }
    for (auto& ref : w.joints) {
        TargetJoint2D* j = ref.Get();
        if (!j || !j->isActiveAndEnabled() || SceneManager::IsPaused(j->gameObject())) continue;
        Rigidbody2D* rb = j->GetComponent<Rigidbody2D>();
        if (!rb || !rb->_body) continue;
        // An unusable target becomes the body's present position, so the joint does not drag it
        // away.
        if (!Usable(j->_target)) {
            Refuse(j, "joint target");
            j->_target = {rb->_body->GetPosition().x, rb->_body->GetPosition().y};
        }
        if (!j->_joint) {
            b2MouseJointDef def;
            def.bodyA = w.ground;
            def.bodyB = rb->_body;
            // The body is grabbed where the target lies when the joint is made:
            // make it at the anchor, then pull towards the target.
            Vector3 anchorWorld = j->transform()->TransformPoint(Vector3(j->_anchor));
            if (!Usable(anchorWorld)) {
                Refuse(j, "joint anchor");
                continue;
            }
            // With no target chosen yet, the joint rests at its anchor and does not pull.
            if (!j->_targetSet) j->_target = {anchorWorld.x, anchorWorld.y};
            def.target.Set(anchorWorld.x, anchorWorld.y);
            def.maxForce = j->_maxForce;
            // Turns frequency and damping ratio into spring values using the mass of bodyB, since
            // the ground has none. Mass 1, 5 Hz and ratio 0.7 give a stiffness of about 987 and a
            // damping of about 44.
            b2LinearStiffness(def.stiffness, def.damping, j->_frequency, j->_dampingRatio, def.bodyA, def.bodyB);
            j->_joint = static_cast<b2MouseJoint*>(world.CreateJoint(&def));
        }
        // Reapplied on each step, which lets the component's setters just store their value and
        // keeps the spring right when the body's mass changes.
        j->_joint->SetTarget({j->_target.x, j->_target.y});
        j->_joint->SetMaxForce(j->_maxForce);
        float stiffness = 0, damping = 0;
        b2LinearStiffness(stiffness, damping, j->_frequency, j->_dampingRatio, w.ground, rb->_body);
        j->_joint->SetStiffness(stiffness);
        j->_joint->SetDamping(damping);
    }
}

// Copies poses of dynamic and kinematic bodies to their Transforms. Paused ones are left alone, as
// they did not move.
void WriteBack() {
    for (auto& ref : W().bodies) {
        Rigidbody2D* rb = ref.Get();
        if (!rb || !rb->_body || !rb->isActiveAndEnabled()) continue;
        if (rb->_type == RigidbodyType2D::Static || SceneManager::IsPaused(rb->gameObject())) continue;
        Transform* t = rb->transform();
        b2Vec2 p = rb->_body->GetPosition();
        Vector3 old = t->position();
        float angle = rb->_body->GetAngle() * Mathf::Rad2Deg;
        // Written only on a difference, so resting objects stay untouched; z belongs to the
        // Transform and is kept.
        if (old.x != p.x || old.y != p.y) t->SetPosition({p.x, p.y, old.z});
        Vector3 e = t->eulerAngles();
        // The body's angle grows without wrapping, so the two are compared modulo a full turn: 350
        // against -10 differ by 360, and the remainder is 0.
        if (!rb->_freezeRotation && std::fabs(std::remainder(e.z - angle, 360.0f)) > 1e-4f)
            t->SetEulerAngles({e.x, e.y, angle});
        // Takes in the writes just made; otherwise the next SyncBodies would treat them as a move
        // by code and push them back.
        rb->_syncedChange = t->changeCount();
        if (rb->_hasMoveTarget) {
            rb->_hasMoveTarget = false;
            // The velocity was meant for this one step; left in place, the body would coast past
            // its target.
            rb->_body->SetLinearVelocity({0, 0});
        }
    }
}

// Collects the overlaps of this moment, replaces the stored set, then reports the differences. It
// queries the world itself because Box2D makes no contacts between two bodies when neither is
// dynamic.
void UpdateOverlaps() {
    World& w = W();
    std::map<std::pair<uint64_t, uint64_t>, Pair> now;
    for (auto& ref : w.colliders) {
        Collider2D* a = ref.Get();
        // Searches start from triggers only, so a pair without one is never recorded.
        if (!a || !a->isActiveAndEnabled() || !a->isTrigger()) continue;
        ColliderBody* da = DataOf(*a);
        if (!da) continue;
        for (b2Fixture* fa : da->fixtures) {
            struct Query final : b2QueryCallback {
                b2Fixture* fa;
                Collider2D* a;
                std::map<std::pair<uint64_t, uint64_t>, Pair>* out;
                bool ReportFixture(b2Fixture* fb) override {
                    // Returning true continues the query. Fixtures on one body move as a unit and
                    // are not reported against each other.
                    if (fb == fa || fb->GetBody() == fa->GetBody()) return true;
                    auto* b = reinterpret_cast<Collider2D*>(fb->GetUserData().pointer);
                    if (!b || b == a || !b->isActiveAndEnabled()) return true;
                    uint64_t ka = Key(a), kb = Key(b);
                    // Two triggers find each other twice; ordering the keys makes both finds one
                    // entry, as keys 7 and 3 give (3, 7) either way.
                    auto key = ka < kb ? std::make_pair(ka, kb) : std::make_pair(kb, ka);
                    // Also catches colliders made of several triangles, whose fixtures would each
                    // report the same pair.
                    if (out->count(key)) return true;
                    // The trigger met first (in activation order) is told first.
                    if (b2TestOverlap(fa->GetShape(), 0, fb->GetShape(), 0, fa->GetBody()->GetTransform(),
                                      fb->GetBody()->GetTransform()))
                        (*out)[key] = Pair{a, b};
                    return true;
                }
            } q;
            q.fa = fa;
            q.a = a;
            q.out = &now;
            w.world->QueryAABB(&q, fa->GetAABB(0));
        }
    }
    std::vector<Pair> entered, exited;
    for (auto& [k, p] : now)
        if (!w.overlaps.count(k)) entered.push_back(p);
    for (auto& [k, p] : w.overlaps)
        if (!now.count(k)) exited.push_back(p);
    // Stored before anyone is told, so handlers see the new state in GetOverlaps, and a collider
    // disabled by a handler finds its pairs in EndOverlapsOf. The loops below run on copies, which
    // such changes cannot disturb.
    w.overlaps = std::move(now);
    auto notify = [](bool enter, const Pair& p) {
        Collider2D* a = p.a.Get();
        Collider2D* b = p.b.Get();
        if (a && b) {
            a->gameObject()->NotifyOverlap(enter, *b);
            // The first handler may have destroyed either side, so both references are read again.
            if (p.a.Get() && p.b.Get()) b->gameObject()->NotifyOverlap(enter, *a);
        }
    };
    for (auto& p : entered) notify(true, p);
    for (auto& p : exited) notify(false, p);
}

void OnColliderActivated(Collider2D& c) {
    // Installing may already adopt this collider from its scene; Track then leaves the list as it
    // is.
    Physics2D::Install();
    Track(W().colliders, &c);
}
// A collider that stops (disabled, deactivated, destroyed) ends its overlaps
// at once, while both sides can still be told.
void EndOverlapsOf(Collider2D& c) {
    std::vector<Pair> ended;
    auto& overlaps = W().overlaps;
    for (auto it = overlaps.begin(); it != overlaps.end();) {
        if (it->second.a.Get() == &c || it->second.b.Get() == &c) {
            // Pairs leave the map before any handler runs, since a handler may change the map and
            // invalidate the iterator.
            ended.push_back(it->second);
            it = overlaps.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& p : ended) {
        Collider2D* a = p.a.Get();
        Collider2D* b = p.b.Get();
        if (!a || !b) continue;
        if (a->gameObject()) a->gameObject()->NotifyOverlap(false, *b);
        if (p.a.Get() && p.b.Get() && b->gameObject()) b->gameObject()->NotifyOverlap(false, *a);
    }
}

// Overlaps end first, while the collider is still whole. Running it twice is harmless: the second
// run finds no pairs, bodies or list entry.
void OnColliderGone(Collider2D& c) {
    EndOverlapsOf(c);
    ReleaseCollider(c);
    std::erase(W().colliders, Ref<Collider2D>(&c));
}

// Picks up what became active before the world was installed.
void Adopt(Scene scene) {
    if (!scene.IsValid()) return;
    for (GameObject* root : scene.GetRootGameObjects()) {
        for (Collider2D* c : root->GetComponentsInChildren<Collider2D>())
            if (c->isActiveAndEnabled()) Track(W().colliders, c);
        for (Rigidbody2D* rb : root->GetComponentsInChildren<Rigidbody2D>())
            if (rb->isActiveAndEnabled() && std::find(W().bodies.begin(), W().bodies.end(), Ref<Rigidbody2D>(rb)) == W().bodies.end())
                W().bodies.push_back(rb);
        for (TargetJoint2D* j : root->GetComponentsInChildren<TargetJoint2D>())
            if (j->isActiveAndEnabled() && std::find(W().joints.begin(), W().joints.end(), Ref<TargetJoint2D>(j)) == W().joints.end())
                W().joints.push_back(j);
    }
}

}  // namespace

void Collider2D::OnActivated() { OnColliderActivated(*this); }
void Collider2D::OnDeactivated() { OnColliderGone(*this); }
void Collider2D::OnDestroyed() {
    OnColliderGone(*this);
    // Last, because ReleaseCollider needs this data to find the own body.
    physicsData.reset();
}

Vector2 Physics2D::gravity() { return W().gravity; }
// Stored as well as applied, so a value set before the world exists is used when it is created.
void Physics2D::SetGravity(Vector2 g) {
    W().gravity = g;
    if (W().world) W().world->SetGravity({g.x, g.y});
}

b2World& Physics2D::world() { return EnsureWorld(); }

void Physics2D::Install() {
    World& w = W();
    if (w.installed) return;
    // Set at the start so that later activations return early and the step is registered once.
    w.installed = true;
    EnsureWorld();
    w.token = Application::RegisterPhysicsStep(0, [] { Physics2D::Step(Time::fixedDeltaTime); });
    for (int i = 0; i < SceneManager::sceneCount(); ++i) Adopt(SceneManager::GetSceneAt(i));
    Adopt(SceneManager::GetPersistentScene());
}

// Sync, simulate, write back and compare overlaps have to stay in this order: overlaps are judged
// on the poses the simulation just produced.
void Physics2D::Step(float dt) {
    World& w = W();
    EnsureWorld();
    std::erase_if(w.colliders, [](const Ref<Collider2D>& r) { return r.IsNull(); });
    std::erase_if(w.bodies, [](const Ref<Rigidbody2D>& r) { return r.IsNull(); });
    std::erase_if(w.joints, [](const Ref<TargetJoint2D>& r) { return r.IsNull(); });
    // An entry whose body was destroyed is dropped; otherwise a body made later for the same
    // component would be given the old velocity.
    std::erase_if(w.held, [](const World::Held& h) { return h.body.IsNull() || !h.body->_body; });
    SyncBodies(dt);
    // With a dt of zero nothing is simulated, but moves by code are still pushed and overlaps
    // still updated.
    if (dt > 0) w.world->Step(dt, velocityIterations, positionIterations);
    WriteBack();
    UpdateOverlaps();
}

// Asks each tracked collider in activation order, without going through the Box2D world.
std::vector<Collider2D*> Physics2D::OverlapPointAll(Vector2 point) {
    std::vector<Collider2D*> out;
    for (auto& ref : W().colliders)
        if (Collider2D* c = ref.Get(); c && c->OverlapPoint(point)) out.push_back(c);
    return out;
}

// Each pair is stored once, so the collider may be on either side. Pairs without a trigger are not
// in the map and never show up here.
std::vector<Collider2D*> Physics2D::GetOverlaps(const Collider2D& collider) {
    std::vector<Collider2D*> out;
    for (auto& [k, p] : W().overlaps) {
        if (p.a.Get() == &collider && p.b.Get()) out.push_back(p.b.Get());
        else if (p.b.Get() == &collider && p.a.Get()) out.push_back(p.a.Get());
    }
    return out;
}

// Drops the pointers held by components, then frees the world with everything in it. No exit
// notifications are sent. With installed cleared, the next activation sets everything up again.
void Physics2D::ResetForTests() {
    World& w = W();
    for (auto& ref : w.colliders)
        if (Collider2D* c = ref.Get()) c->physicsData.reset();
    for (auto& ref : w.bodies)
        if (Rigidbody2D* rb = ref.Get()) rb->_body = nullptr;
    for (auto& ref : w.joints)
        if (TargetJoint2D* j = ref.Get()) j->_joint = nullptr;
    w.colliders.clear();
    w.bodies.clear();
    w.joints.clear();
    w.held.clear();
    w.overlaps.clear();
    w.world.reset();
    w.ground = nullptr;
    w.gravity = {0, -9.81f};
    if (w.installed) Application::UnregisterSystem(w.token);
    w.installed = false;
}

// --- Rigidbody2D ---

Rigidbody2D::Rigidbody2D(const Rigidbody2D& o)
    : Component(o), _type(o._type), _gravityScale(o._gravityScale), _linearDrag(o._linearDrag),
      _angularDrag(o._angularDrag), _freezeRotation(o._freezeRotation), _pendingVelocity(o.velocity()),
      _pendingAngular(o.angularVelocity()) {}

// The pattern of the setters below: the value is stored for a body made later and passed on at
// once if there is one.
void Rigidbody2D::SetBodyType(RigidbodyType2D type) {
    _type = type;
    if (_body)
        _body->SetType(type == RigidbodyType2D::Dynamic ? b2_dynamicBody
                       : type == RigidbodyType2D::Kinematic ? b2_kinematicBody : b2_staticBody);
}
void Rigidbody2D::SetGravityScale(float g) {
    _gravityScale = g;
    if (_body) _body->SetGravityScale(g);
}
// Before a body exists this returns the velocity it will start with. The copy constructor relies
// on it to carry over the current motion.
Vector2 Rigidbody2D::velocity() const {
    if (!_body) return _pendingVelocity;
    b2Vec2 v = _body->GetLinearVelocity();
    return {v.x, v.y};
}
// A refused value leaves the earlier velocity in force.
void Rigidbody2D::SetVelocity(Vector2 v) {
    if (!Usable(v)) {
        Refuse(this, "velocity");
        return;
    }
    _pendingVelocity = v;
    if (_body) _body->SetLinearVelocity({v.x, v.y});
}
float Rigidbody2D::angularVelocity() const {
    return _body ? _body->GetAngularVelocity() * Mathf::Rad2Deg : _pendingAngular;
}
void Rigidbody2D::SetAngularVelocity(float dps) {
    if (!Usable(dps)) {
        Refuse(this, "angular velocity");
        return;
    }
    _pendingAngular = dps;
    if (_body) _body->SetAngularVelocity(dps * Mathf::Deg2Rad);
}
// With a body the angle is not wrapped and can pass 360 after several turns.
float Rigidbody2D::rotation() const {
    return _body ? _body->GetAngle() * Mathf::Rad2Deg : (transform() ? transform()->eulerAngles().z : 0.0f);
}
void Rigidbody2D::SetRotation(float degrees) {
    if (!std::isfinite(degrees)) {
        Refuse(this, "rotation");
        return;
    }
    // Body and Transform are set together, and the change count is taken so the next step does not
    // push the rotation again.
    if (_body) {
        _body->SetTransform(_body->GetPosition(), degrees * Mathf::Deg2Rad);
        Vector3 e = transform()->eulerAngles();
        transform()->SetEulerAngles({e.x, e.y, degrees});
        _syncedChange = transform()->changeCount();
    } else if (transform()) {
        Vector3 e = transform()->eulerAngles();
        transform()->SetEulerAngles({e.x, e.y, degrees});
    }
}
Vector2 Rigidbody2D::position() const {
    if (_body) return {_body->GetPosition().x, _body->GetPosition().y};
    Vector3 p = transform() ? transform()->position() : Vector3{};
    return {p.x, p.y};
}
void Rigidbody2D::SetPosition(Vector2 p) {
    Vector3 old = transform()->position();
    transform()->SetPosition({p.x, p.y, old.z});  // pushed into the body before the next step
}
void Rigidbody2D::SetLinearDrag(float d) {
    _linearDrag = d;
    if (_body) _body->SetLinearDamping(d);
}
void Rigidbody2D::SetAngularDrag(float d) {
    _angularDrag = d;
    if (_body) _body->SetAngularDamping(d);
}
void Rigidbody2D::SetFreezeRotation(bool v) {
    _freezeRotation = v;
    if (_body) _body->SetFixedRotation(v);
}
// Zero until the first step has made the body.
float Rigidbody2D::mass() const { return _body ? _body->GetMass() : 0.0f; }
// Without a body the force is lost. Box2D clears forces after a step, so a lasting push needs a
// call per step; true wakes a sleeping body.
void Rigidbody2D::AddForce(Vector2 f) {
    if (_body) _body->ApplyForceToCenter({f.x, f.y}, true);
}
void Rigidbody2D::AddTorque(float t) {
    if (_body) _body->ApplyTorque(t, true);
}
// Only records the target; the next step turns it into a velocity, so the body travels there and
// can hit things on the way. The last call before a step wins.
void Rigidbody2D::MovePosition(Vector2 p) {
    _hasMoveTarget = true;
    _moveTarget = p;
}
void Rigidbody2D::WakeUp() {
    if (_body) _body->SetAwake(true);
}
bool Rigidbody2D::IsAwake() const { return _body && _body->IsAwake(); }

void Rigidbody2D::OnActivated() {
    Physics2D::Install();
    auto& list = W().bodies;
    Ref<Rigidbody2D> r(this);
    if (std::find(list.begin(), list.end(), r) == list.end()) list.push_back(r);
}
void Rigidbody2D::OnDeactivated() {
    // Saves the motion in pending form so that reactivation resumes it. Colliders and joints must
    // forget the body before it is destroyed.
    if (_body && W().world) {
        _pendingVelocity = velocity();
        _pendingAngular = angularVelocity();
        DetachFromBody(_body);
        W().world->DestroyBody(_body);
    }
    _body = nullptr;
    std::erase(W().bodies, Ref<Rigidbody2D>(this));
}
// After an earlier deactivation _body is already null, so this repeats nothing.
void Rigidbody2D::OnDestroyed() { OnDeactivated(); }

// --- TargetJoint2D ---

TargetJoint2D::TargetJoint2D(const TargetJoint2D& o)
    : Component(o), _target(o._target), _anchor(o._anchor), _maxForce(o._maxForce), _frequency(o._frequency),
      _dampingRatio(o._dampingRatio), _targetSet(o._targetSet) {}

void TargetJoint2D::SetTarget(Vector2 p) {
    if (!Usable(p)) {
        Refuse(this, "joint target");
        return;
    }
    _target = p;
    // Keeps SyncBodies from replacing this target with the anchor when it creates the joint.
    _targetSet = true;
    if (_joint) _joint->SetTarget({p.x, p.y});
}
// The anchor is read only when the joint is created.
void TargetJoint2D::SetAnchor(Vector2 local) { _anchor = local; }
// Negative values become 0, and so does NaN, because std::max returns its first argument when the
// comparison fails.
void TargetJoint2D::SetMaxForce(float f) { _maxForce = std::max(0.0f, f); }
void TargetJoint2D::SetFrequency(float hz) { _frequency = std::max(0.0f, hz); }
void TargetJoint2D::SetDampingRatio(float r) { _dampingRatio = std::max(0.0f, r); }

void TargetJoint2D::OnActivated() {
    Physics2D::Install();
    auto& list = W().joints;
    Ref<TargetJoint2D> r(this);
    if (std::find(list.begin(), list.end(), r) == list.end()) list.push_back(r);
}
void TargetJoint2D::OnDeactivated() {
    // If the body went first, DetachFromBody has already cleared _joint, so it is not destroyed
    // twice.
    if (_joint && W().world) W().world->DestroyJoint(_joint);
    _joint = nullptr;
    std::erase(W().joints, Ref<TargetJoint2D>(this));
}
void TargetJoint2D::OnDestroyed() { OnDeactivated(); }

LUMO_TEST_RESET(Engine, Physics2D::ResetForTests);

}  // namespace Engine
