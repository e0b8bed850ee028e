// The UI kit and rectTransform() on the object: what a builder gets is the
// rect it asked for, also under a parent whose pivot is not its centre (there
// an anchored position left out would show), and the object's rect stays its
// own through a swapped Transform and a copy.
#include <gtest/gtest.h>

#include "engine/core/Instantiate.h"
#include "engine/ui/UIKit.h"
#include "support/RenderFixtures.h"

using namespace Engine;

namespace {

class UIKitTest : public RenderTest::Fixture {
protected:
    // 400 x 200 with its pivot at the top left, at world (1000, 500): it spans x 1000..1400, y 300..500.
    RectTransform* Parent() {
        RectTransform* parent = GameObject::Create<RectTransform>("Parent")->rectTransform();
        parent->SetPivot({0, 1});
        parent->SetSizeDelta({400, 200});
        parent->SetPosition({1000, 500, 0});
        return parent;
    }
};

Rect WorldRect(const RectTransform* rect) {
    Vector3 c[4];
    rect->GetWorldCorners(c);
    return {c[0].x, c[0].y, c[2].x - c[0].x, c[2].y - c[0].y};
}

TEST_F(UIKitTest, EachPlacementGivesTheRectAskedFor) {
    struct Case {
        const char* name;
        RectTransform* (*make)(Transform* parent);
        Rect world;
        Vector2 pivot;
    };
    const Case cases[] = {
        {"child at the top-right anchor", [](Transform* p) { return UI::Child(p, "c", {1, 1}, {-30, -25}, {40, 30}); },
         {1350, 460, 40, 30}, {0.5f, 0.5f}},
        {"child with its pivot at its corner", [](Transform* p) { return UI::Child(p, "c", {1, 1}, {-10, -10}, {40, 30}, {1, 1}); },
         {1350, 460, 40, 30}, {1, 1}},
        {"child inset from a corner", [](Transform* p) { return UI::ChildAtCorner(p, "c", {1, 1}, {-10, -10}, {40, 30}); },
         {1350, 460, 40, 30}, {0.5f, 0.5f}},
        {"child inset from the bottom edge", [](Transform* p) { return UI::ChildAtCorner(p, "c", {0.5f, 0}, {0, 20}, {100, 50}); },
         {1150, 320, 100, 50}, {0.5f, 0.5f}},
        {"centred child", [](Transform* p) { return UI::Centered(p, "c", {10, -20}, {100, 50}); }, {1160, 355, 100, 50}, {0.5f, 0.5f}},
        {"stretched child", [](Transform* p) { return UI::StretchedChild(p, "c"); }, {1000, 300, 400, 200}, {0.5f, 0.5f}},
        {"stretched child with an inset", [](Transform* p) { return UI::StretchedChild(p, "c", 10); }, {1010, 310, 380, 180}, {0.5f, 0.5f}},
        {"a moved rect stretched", [](Transform* p) {
             RectTransform* rect = UI::Centered(p, "c", {70, 30}, {10, 10});
             return UI::Stretch(rect);
         }, {1000, 300, 400, 200}, {0.5f, 0.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RectTransform* parent = Parent();
        RectTransform* rect = c.make(parent);
        ASSERT_TRUE(rect);
        EXPECT_EQ(rect->parent(), parent);
        EXPECT_EQ(rect->gameObject()->name, "c");
        const Rect w = WorldRect(rect);
        EXPECT_NEAR(w.x, c.world.x, 1e-3f);
        EXPECT_NEAR(w.y, c.world.y, 1e-3f);
        EXPECT_NEAR(w.width, c.world.width, 1e-3f);
        EXPECT_NEAR(w.height, c.world.height, 1e-3f);
        EXPECT_EQ(rect->pivot(), c.pivot);
        DestroyImmediate(parent->gameObject());
    }
}

TEST_F(UIKitTest, TheObjectsRectIsItsOwnThroughASwapAndACopy) {
    GameObject* plain = GameObject::Create("Plain");
    GameObject* child = GameObject::Create("Child", plain->transform());
    EXPECT_EQ(plain->rectTransform(), nullptr);

    // A plain Transform made a rect keeps its children; the rect is the object's Transform and every component's.
    RectTransform* rect = UI::EnsureRect(*plain);
    ASSERT_TRUE(rect);
    EXPECT_EQ(plain->rectTransform(), rect);
    EXPECT_EQ(static_cast<Transform*>(rect), plain->transform());
    EXPECT_EQ(child->transform()->parent(), rect);
    EXPECT_EQ(child->rectTransform(), nullptr);
    auto* image = plain->AddComponent<Image>();
    EXPECT_EQ(image->rectTransform(), rect);
    EXPECT_EQ(UI::EnsureRect(*plain), rect);  // already a rect: the same one

    // A copy has a rect of its own.
    UI::Centered(rect, "Inner", {5, 5}, {20, 20});
    GameObject* copy = Instantiate(*plain);
    ASSERT_TRUE(copy->rectTransform());
    EXPECT_NE(copy->rectTransform(), rect);
    EXPECT_EQ(copy->rectTransform(), copy->transform());
    EXPECT_EQ(copy->GetComponent<Image>()->rectTransform(), copy->rectTransform());
    Transform* innerCopy = copy->transform()->Find("Inner");
    ASSERT_TRUE(innerCopy);
    ASSERT_TRUE(innerCopy->rectTransform());
    EXPECT_EQ(innerCopy->rectTransform()->parentRect(), copy->rectTransform());
    EXPECT_EQ(innerCopy->rectTransform()->sizeDelta(), (Vector2{20, 20}));
}

}  // namespace
