/*
 * Checks the arithmetic that turns anchors, pivot, size delta and anchored position into rects,
 * offsets and world corners, and the scale a canvas takes from the screen size. The transform
 * tests set values on a child of a plain parent rect and read the derived ones back straight away,
 * without a frame in between. The scaler is tested twice: first alone, as a function of its fields
 * and a given screen size, then on an overlay canvas, where UpdateLayout has to run before the new
 * scale and rect can be read.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "support/RenderFixtures.h"
#include "engine/ui/RectTransform.h"

using namespace Engine;

namespace {

class RectTransformTest : public RenderTest::Fixture {};

// One row of the table: the values set on the child, followed by the results expected from them.
struct AnchorCase {
    const char* name;
    Vector2 anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition;
    Rect expectedRect;        // local to the own pivot
    Vector2 expectedBL;       // world bottom-left corner
    // Offsets run from the lower anchor corner to the rect's bottom-left and from the upper anchor
    // corner to its top-right, so a positive min and a negative max mean margins inside the
    // anchors.
    Vector2 offsetMin, offsetMax;
};

// Parent: 400 x 200, pivot centre, at world (1000, 500).
TEST_F(RectTransformTest, AnchorAndPivotArithmetic) {
    // The parent covers (800, 400) to (1200, 600). For "top-right anchor" the pivot lies at (1195,
    // 595), and taking off 40 x 30 gives (1155, 565). For "stretch with margins" the size is 400 -
    // 20 by 200 - 40, which leaves 10 at the left and right and 20 at the top and bottom.
    const AnchorCase cases[] = {
        {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 50}, {0, 0}, {-50, -25, 100, 50}, {950, 475}, {-50, -25}, {50, 25}},
        {"bottom-left pivot", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {10, 20}, {0, 0, 100, 50}, {1010, 520}, {10, 20}, {110, 70}},
        {"corner anchor", {0, 0}, {0, 0}, {0.5f, 0.5f}, {100, 50}, {50, 25}, {-50, -25, 100, 50}, {800, 400}, {0, 0}, {100, 50}},
        {"top-right anchor", {1, 1}, {1, 1}, {1, 1}, {40, 30}, {-5, -5}, {-40, -30, 40, 30}, {1155, 565}, {-45, -35}, {-5, -5}},
        {"full stretch", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {-200, -100, 400, 200}, {800, 400}, {0, 0}, {0, 0}},
        {"stretch with margins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {-20, -40}, {0, 0}, {-190, -80, 380, 160}, {810, 420}, {10, 20}, {-10, -20}},
        {"horizontal stretch, top", {0, 1}, {1, 1}, {0.5f, 1}, {0, 30}, {0, 0}, {-200, -30, 400, 30}, {800, 570}, {0, -30}, {0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* parentGo = GameObject::Create<RectTransform>("parent");
        auto* parent = static_cast<RectTransform*>(parentGo->transform());
        parent->SetSizeDelta({400, 200});
        parent->SetPosition({1000, 500, 0});
        auto* go = GameObject::Create<RectTransform>("child", parent);
        auto* rt = static_cast<RectTransform*>(go->transform());
        rt->SetAnchors(c.anchorMin, c.anchorMax);
        rt->SetPivot(c.pivot);
        rt->SetSizeDelta(c.sizeDelta);
        rt->SetAnchoredPosition(c.anchoredPosition);

        // The rect must match exactly; the corners below get a tolerance because they pass through
        // world space.
        EXPECT_EQ(rt->rect(), c.expectedRect);
        Vector3 corners[4];
        rt->GetWorldCorners(corners);
        EXPECT_NEAR(corners[0].x, c.expectedBL.x, 1e-3f);
        EXPECT_NEAR(corners[0].y, c.expectedBL.y, 1e-3f);
        // Corner 2 is the top-right one. Nothing is scaled here, so the world width equals the
        // local width.
        EXPECT_NEAR(corners[2].x - corners[0].x, c.expectedRect.width, 1e-3f);
        EXPECT_NEAR(rt->offsetMin().x, c.offsetMin.x, 1e-3f);
        EXPECT_NEAR(rt->offsetMin().y, c.offsetMin.y, 1e-3f);
        EXPECT_NEAR(rt->offsetMax().x, c.offsetMax.x, 1e-3f);
        EXPECT_NEAR(rt->offsetMax().y, c.offsetMax.y, 1e-3f);
        EXPECT_NEAR(rt->anchoredPosition().x, c.anchoredPosition.x, 1e-3f);
        Engine::DestroyImmediate(parentGo);
        Application::Step(1);
    }
}

TEST_F(RectTransformTest, ChildrenKeepAnchoredPositionWhenParentResizes) {
    auto* parent = static_cast<RectTransform*>(GameObject::Create<RectTransform>("parent")->transform());
    parent->SetSizeDelta({400, 200});
    auto* stretched = static_cast<RectTransform*>(GameObject::Create<RectTransform>("s", parent)->transform());
    stretched->SetAnchors({0, 0}, {1, 1});
    stretched->SetSizeDelta({-20, -20});
    auto* corner = static_cast<RectTransform*>(GameObject::Create<RectTransform>("c", parent)->transform());
    corner->SetAnchors({1, 1}, {1, 1});
    corner->SetAnchoredPosition({-10, -10});

    // Both children were placed against the old size and are not touched again. The stretched one
    // becomes 800 - 20 by 100 - 20. The corner anchor moves from (200, 100) to (400, 50) relative
    // to the parent's centre, so the local position goes from (190, 90) to (390, 40) while the
    // anchored position stays put.
    parent->SetSizeDelta({800, 100});
    EXPECT_EQ(stretched->rect(), (Rect{-390, -40, 780, 80}));
    EXPECT_EQ(corner->anchoredPosition(), (Vector2{-10, -10}));
    EXPECT_EQ(corner->localPosition().xy(), (Vector2{390, 40}));
}

TEST_F(RectTransformTest, OffsetsSetSizeAndPosition) {
    auto* parent = static_cast<RectTransform*>(GameObject::Create<RectTransform>("parent")->transform());
    parent->SetSizeDelta({400, 200});
    auto* rt = static_cast<RectTransform*>(GameObject::Create<RectTransform>("r", parent)->transform());
    rt->SetAnchors({0, 0}, {1, 1});
    rt->SetOffsetMin({10, 20});
    // Moving the upper corner must leave the lower one where it was. The width is 400 - 10 - 30 =
    // 360 and the height 200 - 20 - 40 = 140.
    rt->SetOffsetMax({-30, -40});
    EXPECT_EQ(rt->rect().width, 360);
    EXPECT_EQ(rt->rect().height, 140);
    EXPECT_EQ(rt->offsetMin(), (Vector2{10, 20}));
    EXPECT_EQ(rt->offsetMax(), (Vector2{-30, -40}));
}

// A match of 0 scales by width and 1 by height; values between blend the two.
struct ScalerCase {
    const char* name;
    float w, h, match;
    float expected;
};

TEST_F(RectTransformTest, CanvasScalerAtReferenceSizes) {
    // Landscape reference 2048 x 1024 matched on height; portrait 1024 x 2048 on width.
    const ScalerCase landscape[] = {
        {"reference", 2048, 1024, 1, 1.0f},
        {"1280x720 height", 1280, 720, 1, 720.0f / 1024},
        {"1920x1080 height", 1920, 1080, 1, 1080.0f / 1024},
        {"1280x720 width", 1280, 720, 0, 1280.0f / 2048},
        {"half blend", 1024, 1024, 0.5f, std::sqrt(0.5f * 1.0f)},
    };
    CanvasScaler scaler;
    scaler.uiScaleMode = ScaleMode::ScaleWithScreenSize;
    scaler.referenceResolution = {2048, 1024};
    // In "half blend" the width ratio is 0.5 and the height ratio 1. The expected result is their
    // geometric mean, about 0.707, and not the average 0.75.
    for (const auto& c : landscape) {
        SCOPED_TRACE(c.name);
        scaler.matchWidthOrHeight = c.match;
        EXPECT_NEAR(scaler.ComputeScaleFactor(c.w, c.h, 160), c.expected, 1e-4f);
    }
    scaler.referenceResolution = {1024, 2048};
    scaler.matchWidthOrHeight = 0;
    // Matched on width this is about 0.703; the height ratio, 1280 / 2048, would give 0.625.
    EXPECT_NEAR(scaler.ComputeScaleFactor(720, 1280, 160), 720.0f / 1024, 1e-4f);
    scaler.uiScaleMode = ScaleMode::ConstantPixelSize;
    scaler.scaleFactor = 2;
    // In this mode the fixed factor is returned as it is, whatever the screen and reference sizes
    // are.
    EXPECT_EQ(scaler.ComputeScaleFactor(720, 1280, 160), 2);
}

TEST_F(RectTransformTest, OverlayCanvasCoversTheScreenInScaledUnits) {
    auto* canvas = MakeCanvas();
    auto* scaler = canvas->gameObject()->AddComponent<CanvasScaler>();
    scaler->uiScaleMode = ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {640, 400};
    scaler->matchWidthOrHeight = 1;
    canvas->UpdateLayout();
    // Matched on height, 200 / 400 = 0.5. The canvas is then 320 / 0.5 = 640 by 400 units, while
    // its world corners still span the 320 x 200 pixels.
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 0.5f);
    EXPECT_EQ(canvas->rectTransform()->rect(), (Rect{-320, -200, 640, 400}));
    Vector3 c[4];
    canvas->rectTransform()->GetWorldCorners(c);
    EXPECT_NEAR(c[0].x, 0, 1e-3f);
    EXPECT_NEAR(c[2].x, 320, 1e-3f);
    EXPECT_NEAR(c[2].y, 200, 1e-3f);

    // The portrait switch swaps the screen and the canvas follows.
    Screen::SetOrientation(ScreenOrientation::Portrait);
    EXPECT_EQ(Screen::width(), 200);
    EXPECT_EQ(Screen::height(), 320);
    canvas->UpdateLayout();
    // The height is now 320, so the scale is 320 / 400 = 0.8 and the width becomes 200 / 0.8 = 250
    // units.
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 0.8f);
    EXPECT_NEAR(canvas->rectTransform()->rect().width, 250, 1e-3f);
}

}  // namespace
