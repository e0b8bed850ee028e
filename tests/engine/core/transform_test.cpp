/*
 * Checks how world and local placement are derived from each other through a parent, and what
 * changes when the tree is edited. Objects are built under a parent with a known shift, turn and
 * scale, so the expected numbers can be worked out by hand. Results are read straight after a
 * change, with no frame step between.
 */
#include "CoreFixture.h"

using namespace Engine;
using namespace CoreTest;

namespace {
class TransformTest : public CoreTestBase {};

// The tolerance is absolute and applies to x, y and z separately, leaving room for float rounding
// in the rotations.
void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}
}  // namespace

TEST_F(TransformTest, WorldPlacementComposesDownTheTree) {
    GameObject* parent = GameObject::Create("parent");
    GameObject* child = GameObject::Create("child", parent->transform());
    Transform* p = parent->transform();
    Transform* c = child->transform();
    p->SetLocalPosition({10, 0, 0});
    p->SetLocalEulerAngles({0, 0, 90});
    p->SetLocalScale({2, 2, 1});
    c->SetLocalPosition({1, 0, 0});
    // The parent scales, then turns, then shifts: (1,0,0) becomes (2,0,0), then (0,2,0), then
    // (10,2,0).
    ExpectNear(c->position(), {10, 2, 0});
    ExpectNear(c->lossyScale(), {2, 2, 1});
    EXPECT_NEAR(c->eulerAngles().z, 90, 1e-3f);
    ExpectNear(p->InverseTransformPoint(c->position()), {1, 0, 0});
    // A direction takes the turn but neither the shift nor the scale, so its length stays 1.
    ExpectNear(p->TransformDirection({1, 0, 0}), {0, 1, 0});
    c->SetPosition({10, 0, 0});
    ExpectNear(c->localPosition(), {0, 0, 0});
}

TEST_F(TransformTest, EulerAnglesRoundTrip) {
    const Vector3 cases[] = {{0, 0, 45}, {30, 0, 0}, {0, 60, 0}, {10, 20, 30}, {0, 0, 270}};
    for (Vector3 e : cases) {
        Quaternion q = Quaternion::Euler(e);
        Quaternion back = Quaternion::Euler(q.eulerAngles());
        // The rotations are compared, not the angles, because different angle triples can describe
        // the same turn.
        EXPECT_LT(Quaternion::Angle(q, back), 0.01f) << e.x << "," << e.y << "," << e.z;
    }
    GameObject* go = GameObject::Create("a");
    go->transform()->SetLocalEulerAngles({0, 0, 370});
    EXPECT_FLOAT_EQ(go->transform()->localEulerAngles().z, 370);  // as set
}

TEST_F(TransformTest, SetParentKeepsWorldOrLocalPlacement) {
    GameObject* parent = GameObject::Create("parent");
    parent->transform()->SetLocalPosition({5, 5, 0});
    parent->transform()->SetLocalScale({2, 2, 2});
    GameObject* a = GameObject::Create("a");
    GameObject* b = GameObject::Create("b");
    a->transform()->SetLocalPosition({1, 1, 0});
    b->transform()->SetLocalPosition({1, 1, 0});
    // Keeping the world place means new local values: (1 - 5) / 2 = -2 for x and y, and a local
    // scale of 0.5.
    a->transform()->SetParent(parent->transform(), true);
    // Keeping the local values moves the object in the world: 5 + 2 * 1 = 7.
    b->transform()->SetParent(parent->transform(), false);
    ExpectNear(a->transform()->position(), {1, 1, 0});
    ExpectNear(a->transform()->lossyScale(), {1, 1, 1});
    ExpectNear(b->transform()->position(), {7, 7, 0});
    // No cycles.
    parent->transform()->SetParent(a->transform());
    EXPECT_EQ(parent->transform()->parent(), nullptr);
    EXPECT_TRUE(log->ContainsSubstring("can't be parented under itself"));
}

TEST_F(TransformTest, SiblingOrderAndChangeCounter) {
    GameObject* root = GameObject::Create("root");
    GameObject* a = GameObject::Create("a", root->transform());
    GameObject* b = GameObject::Create("b", root->transform());
    GameObject* c = GameObject::Create("c", root->transform());
    c->transform()->SetAsFirstSibling();
    EXPECT_EQ(root->transform()->GetChild(0), c->transform());
    // The order is now c, a, b.
    EXPECT_EQ(a->transform()->GetSiblingIndex(), 1);
    a->transform()->SetAsLastSibling();
    EXPECT_EQ(root->transform()->GetChild(2), a->transform());
    // An index past the end is clamped to the last place: c, b, a becomes c, a, b.
    b->transform()->SetSiblingIndex(99);
    EXPECT_EQ(b->transform()->GetSiblingIndex(), 2);
    // Reading is stricter than moving: an index out of range gives null and is not clamped.
    EXPECT_EQ(root->transform()->GetChild(5), nullptr);

    // The counter is compared with an earlier reading, while the flag must be cleared by its user
    // before it can show a new change.
    uint64_t before = b->transform()->changeCount();
    b->transform()->hasChanged = false;
    root->transform()->SetLocalPosition({1, 0, 0});  // a parent's move moves the child
    EXPECT_GT(b->transform()->changeCount(), before);
    EXPECT_TRUE(b->transform()->hasChanged);
}
