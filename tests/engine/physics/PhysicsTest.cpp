/*
 * Steps a small physics world frame by frame and checks what game objects see of it: body motion,
 * the target joint, overlap messages, point queries and the refusal of values the engine cannot
 * take. Tests place their objects through Make, which also attaches a recorder that writes each
 * overlap message into the fixture's `log`, so order and number can be compared as text.
 * Transforms and colliders are changed between frames, and most changes show after the next Step.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/Core.h"
#include "engine/core/TestReset.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/physics/TargetJoint2D.h"
#include "engine/tween/Tween.h"
#include "engine/util/Log.h"

using namespace Engine;

namespace {

class OverlapLog : public Component {
public:
    // Points to the fixture's list and is null until Make sets it. Both handlers use it unchecked,
    // so it must be set before the first frame that can report an overlap.
    std::vector<std::string>* log = nullptr;
    void OnOverlapEnter(Collider2D& other) override { log->push_back(name() + " enter " + other.name()); }
    void OnOverlapExit(Collider2D& other) override { log->push_back(name() + " exit " + other.name()); }
};

class PhysicsTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestReset::All();
        // One Step(1) is then 0.02 s, so 50 frames make one second. The value is shared by the
        // whole program, so TearDown sets it back to 1/60.
        Application::headlessDeltaTime = 0.02;
    }
    void TearDown() override {
        // Takes the objects away while `log` still exists, since their recorders hold a pointer to
        // it.
        TestReset::All();
        Application::headlessDeltaTime = 1.0 / 60.0;
    }
    // Places the object before it adds the collider, so the collider never exists at the origin
    // first, where it could touch something else. Bodies and joints are added by the tests
    // afterwards.
    template <class C>
    C* Make(const std::string& name, Vector2 at, bool trigger) {
        auto* go = GameObject::Create(name);
        go->transform()->SetPosition({at.x, at.y, 0});
        auto* c = go->AddComponent<C>();
        c->SetIsTrigger(trigger);
        go->AddComponent<OverlapLog>()->log = &log;
        return c;
    }
    std::vector<std::string> log;
};

TEST_F(PhysicsTest, BodiesFollowTheirTypeGravityScaleAndVelocity) {
    auto* falling = Make<BoxCollider2D>("Falling", {0, 0}, false)->gameObject()->AddComponent<Rigidbody2D>();
    auto* floating = Make<BoxCollider2D>("Floating", {5, 0}, false)->gameObject()->AddComponent<Rigidbody2D>();
    floating->SetGravityScale(0);
    auto* kinematic = Make<CircleCollider2D>("Kinematic", {10, 0}, false)->gameObject()->AddComponent<Rigidbody2D>();
    kinematic->SetBodyType(RigidbodyType2D::Kinematic);
    kinematic->SetVelocity({1, 0});
    kinematic->SetAngularVelocity(90);
    Application::Step(50);  // 1 s
    // Free fall: about g t^2 / 2 (the integrator lands a little above or below).
    EXPECT_NEAR(falling->transform()->position().y, -4.9f, 0.15f);
    // After 50 frames of 0.02 s the speed is 9.81. The fall adds up to 9.81 * 0.0004 * 1225 = 4.81
    // or, with the speed updated first, * 1275 = 5.00, and both lie within 0.15 of 4.9.
    EXPECT_NEAR(falling->velocity().y, -9.81f, 0.05f);
    EXPECT_NEAR(floating->transform()->position().y, 0, 1e-5f);
    // A kinematic body goes by its velocity: 10 plus one second at 1 gives 11, and 90 degrees a
    // second gives 90.
    EXPECT_NEAR(kinematic->transform()->position().x, 11, 1e-3f);
    EXPECT_NEAR(kinematic->rotation(), 90, 0.01f);
    EXPECT_NEAR(kinematic->transform()->eulerAngles().z, 90, 0.01f);
    EXPECT_GT(falling->mass(), 0);
}

TEST_F(PhysicsTest, ObjectsMovedByCodeArePushedIntoTheirBodies) {
    auto* rb = Make<BoxCollider2D>("Body", {0, 0}, false)->gameObject()->AddComponent<Rigidbody2D>();
    rb->SetGravityScale(0);
    // Runs a frame at the origin first, so that the position set next is a move and not the
    // starting place.
    Application::Step(1);
    rb->transform()->SetPosition({4, 3, 0});
    Application::Step(1);
    EXPECT_NEAR(rb->position().x, 4, 1e-5f);
    EXPECT_NEAR(rb->position().y, 3, 1e-5f);
}

TEST_F(PhysicsTest, TargetJointPullsTheBodyToTheFinger) {
    auto* box = Make<BoxCollider2D>("Piece", {0, 0}, false);
    auto* rb = box->gameObject()->AddComponent<Rigidbody2D>();
    rb->SetGravityScale(0);
    auto* joint = box->gameObject()->AddComponent<TargetJoint2D>();
    joint->SetTarget({3, 2});
    Application::Step(10);
    Vector2 early = rb->position();
    // After 0.2 s the body must be on its way; the 3 s that follow let it settle on the target.
    EXPECT_GT(early.x, 0.1f);
    Application::Step(150);
    EXPECT_NEAR(rb->position().x, 3, 0.05f);
    EXPECT_NEAR(rb->position().y, 2, 0.05f);
    // The finger moves on; so does the piece. Gravity is resisted by the joint.
    rb->SetGravityScale(1);
    joint->SetTarget({-1, 0});
    Application::Step(200);
    EXPECT_NEAR(rb->position().x, -1, 0.1f);
    EXPECT_NEAR(rb->position().y, 0, 0.1f);
    Destroy(joint);
    Application::Step(50);
    // One second of free fall is about 4.9, so -0.5 leaves plenty of room for the speed the body
    // had when the joint went.
    EXPECT_LT(rb->position().y, -0.5f);  // let go: it falls
}

TEST_F(PhysicsTest, OverlapEnterAndExitOnceEachOnBothObjectsWhenMovedByCode) {
    auto* area = Make<BoxCollider2D>("Area", {0, 0}, true);
    // The area reaches from -1 to 1, and the piece at 5 with radius 0.5 begins at 4.5, so they
    // start well apart.
    area->SetSize({2, 2});
    auto* piece = Make<CircleCollider2D>("Piece", {5, 0}, false);
    piece->SetRadius(0.5f);
    Application::Step(3);
    EXPECT_TRUE(log.empty());
    // The circle's left edge is now at 0.7, inside the area's right edge at 1. Neither object has
    // a Rigidbody2D, so moving the transform alone must be enough.
    piece->transform()->SetPosition({1.2f, 0, 0});
    Application::Step(5);
    EXPECT_EQ(log, (std::vector<std::string>{"Area enter Piece", "Piece enter Area"}));
    // Growing or shrinking the collider while it overlaps is no new contact.
    area->transform()->SetLocalScale({2, 2, 1});
    Application::Step(3);
    // The right edge goes from 2 to 1.1, still past 0.7, so the contact holds through both sizes.
    area->transform()->SetLocalScale({1.1f, 1.1f, 1});
    Application::Step(3);
    EXPECT_EQ(log.size(), 2u);
    ASSERT_EQ(Physics2D::GetOverlaps(*area).size(), 1u);
    piece->transform()->SetPosition({5, 0, 0});
    Application::Step(3);
    EXPECT_EQ(log, (std::vector<std::string>{"Area enter Piece", "Piece enter Area", "Area exit Piece",
                                             "Piece exit Area"}));
    // Scaling a collider until it reaches the other one is a contact.
    area->transform()->SetLocalScale({8, 1, 1});
    Application::Step(1);
    // At eight times the width the area ends at 8, beyond 4.5, and a new pair of enter messages
    // follows.
    EXPECT_EQ(log.size(), 6u);
    EXPECT_EQ(log[4], "Area enter Piece");
}

TEST_F(PhysicsTest, TweenMovedTriggersOverlapAndDestroyedOnesExit) {
    auto* a = Make<BoxCollider2D>("A", {4.5f, 5}, true);
    auto* b = Make<PolygonCollider2D>("B", {3, 0}, true);
    // A concave "L": the notch must stay empty.
    b->SetPoints({{0, 0}, {2, 0}, {2, 0.5f}, {0.5f, 0.5f}, {0.5f, 2}, {0, 2}});
    // In the world B's arms lie below y 0.5 and left of x 3.5. A's centre stops at (4.5, 1.5), one
    // unit from both, where a convex hull of B would come closer. The tween lasts 25 of the 40
    // frames.
    Tweens::Move(a->transform(), {4.5f, 1.5f, 0}, 0.5f).SetEase(Ease::Linear);  // down into the notch
    Application::Step(40);
    // The text after << is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(log.empty()) << log.front();
    a->transform()->SetPosition({3.2f, 1.5f, 0});
    Application::Step(2);
    EXPECT_EQ(log, (std::vector<std::string>{"A enter B", "B enter A"}));
    Destroy(b->gameObject());
    Application::Step(2);
    // Checked before indexing. Destroying B must add two lines, as an ordinary exit does.
    ASSERT_EQ(log.size(), 4u);
    EXPECT_EQ(log[2], "A exit B");
    EXPECT_TRUE(Physics2D::GetOverlaps(*a).empty());
}

TEST_F(PhysicsTest, DisabledCollidersStopOverlappingAndPointQueriesSeeOnlyLiveOnes) {
    auto* a = Make<BoxCollider2D>("A", {0, 0}, true);
    auto* b = Make<BoxCollider2D>("B", {0.5f, 0}, false);
    Application::Step(1);
    EXPECT_EQ(log.size(), 2u);
    b->SetEnabled(false);  // ends the overlap at once, on both sides
    EXPECT_EQ(log, (std::vector<std::string>{"A enter B", "B enter A", "A exit B", "B exit A"}));
    // The next frame must not report the same exit a second time.
    Application::Step(1);
    EXPECT_EQ(log.size(), 4u);
    EXPECT_EQ(Physics2D::OverlapPointAll({0.4f, 0}).size(), 1u);
    b->SetEnabled(true);
    // Unlike disabling, enabling reports its overlap only after a frame.
    Application::Step(1);
    EXPECT_EQ(log.size(), 6u);
    EXPECT_EQ(Physics2D::OverlapPointAll({0.4f, 0}).size(), 2u);
    (void)a;
}

}  // namespace

// Box2D aborts on non-finite values: a position, shape, velocity or joint
// target from bad data is refused with a log and the body stays put.
TEST_F(PhysicsTest, NonFiniteAndHugeValuesNeverReachTheEngine) {
    ScopedLogCapture capture;
    const float inf = std::numeric_limits<float>::infinity();
    // 1e30 is finite but far out of range, so a check for infinity and NaN alone would let it
    // through.
    auto* far = Make<CircleCollider2D>("Far", {1e30f, 0}, false);
    far->gameObject()->AddComponent<Rigidbody2D>()->SetGravityScale(0);
    auto* moved = Make<BoxCollider2D>("Moved", {0, 0}, false);
    auto* rb = moved->gameObject()->AddComponent<Rigidbody2D>();
    rb->SetGravityScale(0);
    auto* joint = moved->gameObject()->AddComponent<TargetJoint2D>();
    auto* wall = Make<BoxCollider2D>("Wall", {3, 0}, true);
    // Gives Moved two frames at a good place before the bad values come.
    Application::Step(2);
    moved->transform()->SetPosition({std::numeric_limits<float>::quiet_NaN(), 0, 0});
    wall->transform()->SetPosition({inf, inf, 0});
    wall->transform()->SetLocalScale({1e30f, 1e30f, 1});
    rb->SetVelocity({inf, 0});
    joint->SetTarget({-inf, 1e38f});
    rb->MovePosition({1e38f, 0});
    Application::Step(5);
    EXPECT_TRUE(capture->ContainsSubstring("Physics2D: refused a non-finite or out-of-range position for Moved"));
    EXPECT_TRUE(capture->ContainsSubstring("Physics2D: refused a non-finite or out-of-range velocity for Moved"));
    EXPECT_TRUE(capture->ContainsSubstring("for Far"));
    // The refused body held its last good place; a good value later is taken again.
    EXPECT_TRUE(std::isfinite(rb->velocity().x));
    moved->transform()->SetPosition({1, 2, 0});
    // The joint is still attached, so its target goes to the same point; otherwise it would pull
    // the body away from there.
    joint->SetTarget({1, 2});
    Application::Step(2);
    EXPECT_NEAR(moved->transform()->position().x, 1, 0.05f);
    EXPECT_NEAR(moved->transform()->position().y, 2, 0.05f);
}

TEST_F(PhysicsTest, ACircleWithoutAUsableRadiusGetsNoShape) {
    ScopedLogCapture capture;
    auto* zero = Make<CircleCollider2D>("Zero", {0, 0}, false);
    zero->SetRadius(0);
    auto* nan = Make<CircleCollider2D>("NotANumber", {3, 0}, false);
    nan->SetRadius(std::numeric_limits<float>::quiet_NaN());
    auto* flat = Make<CircleCollider2D>("Flat", {6, 0}, false);
    // The radius itself is fine here, but a scale of zero leaves nothing of it.
    flat->transform()->SetLocalScale({0, 0, 1});
    auto* good = Make<CircleCollider2D>("Good", {9, 0}, false);
    Application::Step(2);
    for (const char* name : {"Zero", "NotANumber", "Flat"})
        EXPECT_TRUE(capture->ContainsSubstring(std::string("Collider2D on ") + name + " has no usable shape")) << name;
    EXPECT_FALSE(capture->ContainsSubstring("Collider2D on Good"));
    // The control: a usable circle in the same run is found by a point query and logs no
    // complaint.
    EXPECT_EQ(Physics2D::OverlapPointAll({9, 0}).size(), 1u);
    (void)good;
}
