/*
 * Lays out children of a panel with horizontal, vertical and grid groups and with size fitters,
 * and compares the resulting rects with positions worked out by hand. A test creates the children,
 * sets the group's fields, and then needs a layout pass before it reads anything: most force one
 * on the panel, while the fitter test lets a frame step do it. Box turns world corners into
 * coordinates measured from the panel's top-left corner, with y growing downwards, and ExpectBox
 * compares them within a small tolerance.
 */
#include <gtest/gtest.h>

#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "support/RenderFixtures.h"

using namespace Engine;

namespace {

// Rects inside a 1000 x 400 panel at the centre of a canvas; x and y of a child are its
// rect's left and top edges measured from the panel's left and top edges.
class LayoutTest : public RenderTest::Fixture {
protected:
    void SetUp() override {
        RenderTest::Fixture::SetUp();
        canvas = MakeCanvas();
        panel = Rect(canvas->transform(), "Panel", {1000, 400});
    }
    // Inside this class the name Rect means this helper and hides the engine's rectangle type, so
    // that type has to be written Engine::Rect here.
    static RectTransform* Rect(Transform* parent, const std::string& name, Vector2 size) {
        auto* go = GameObject::Create<RectTransform>(name, parent);
        auto* r = static_cast<RectTransform*>(go->transform());
        r->SetSizeDelta(size);
        return r;
    }
    RectTransform* Child(const std::string& name, Vector2 size) { return Rect(panel, name, size); }
    // Left and top edges of a child inside the panel, and its size.
    Engine::Rect Box(RectTransform* r) const {
        // Corners run bottom-left, top-left, top-right, bottom-right. World y grows upwards, so
        // the top edge is the panel's top minus the child's top. A child 30 below the panel's top
        // edge gives y = 30.
        Vector3 c[4], p[4];
        r->GetWorldCorners(c);
        panel->GetWorldCorners(p);
        return {c[0].x - p[0].x, p[1].y - c[1].y, c[2].x - c[0].x, c[1].y - c[0].y};
    }
    static void ExpectBox(const Engine::Rect& b, float x, float y, float w, float h) {
        EXPECT_NEAR(b.x, x, 0.01f);
        EXPECT_NEAR(b.y, y, 0.01f);
        EXPECT_NEAR(b.width, w, 0.01f);
        EXPECT_NEAR(b.height, h, 0.01f);
    }
    Canvas* canvas = nullptr;
    RectTransform* panel = nullptr;
};

TEST_F(LayoutTest, HorizontalPlacesChildrenWithPaddingSpacingAndAlignment) {
    auto* a = Child("A", {100, 50});
    auto* b = Child("B", {200, 80});
    // Far larger than the others on purpose: if an inactive child were counted, each position and
    // preferred size below would shift.
    auto* hidden = Child("Hidden", {500, 500});
    hidden->gameObject()->SetActive(false);
    auto* ignored = Child("Ignored", {60, 60});
    ignored->gameObject()->AddComponent<LayoutElement>()->ignoreLayout = true;
    auto* g = panel->gameObject()->AddComponent<HorizontalLayoutGroup>();
    // With control off the children keep their own sizes, and with expansion off the surplus stays
    // empty, which leaves room for the alignment to show.
    g->childControlWidth = g->childControlHeight = false;
    g->childForceExpandWidth = g->childForceExpandHeight = false;
    // The order is left, right, top, bottom: the inner area starts at (10, 30) and measures 1000 -
    // 30 by 400 - 70.
    g->padding = {10, 20, 30, 40};
    g->spacing = 5;
    // bx is declared last, so a row reads ax, ay, by, bx.
    struct Case {
        TextAnchor alignment;
        float ax, ay, by;
        float bx;
    };
    // Content is 100 + 5 + 200 wide; the inner area 970 x 330.
    const Case cases[] = {
        {TextAnchor::UpperLeft, 10, 30, 30, 115},
        {TextAnchor::MiddleCenter, 10 + (970 - 305) / 2.0f, 30 + (330 - 50) / 2.0f, 30 + (330 - 80) / 2.0f, 115 + (970 - 305) / 2.0f},
        {TextAnchor::LowerRight, 10 + 970 - 305, 360 - 50, 360 - 80, 115 + 970 - 305},
    };
    // The children move as one block along the row, but are aligned separately across it. For
    // MiddleCenter, A lands at (342.5, 170) and B, which is taller, at (447.5, 155).
    for (const Case& c : cases) {
        g->childAlignment = c.alignment;
        LayoutRebuilder::ForceRebuildLayoutImmediate(panel);
        ExpectBox(Box(a), c.ax, c.ay, 100, 50);
        ExpectBox(Box(b), c.bx, c.by, 200, 80);
    }
    // Axis 0 is the width, summed along the row: 335. Axis 1 is the height, taken from the tallest
    // child that counts: 150.
    EXPECT_FLOAT_EQ(g->PreferredSize(0), 10 + 20 + 305);
    EXPECT_FLOAT_EQ(g->PreferredSize(1), 30 + 40 + 80);
    EXPECT_FLOAT_EQ(ignored->sizeDelta().x, 60);
}

TEST_F(LayoutTest, ControlledSizesShareTheSurplusByFlexibleWeights) {
    auto* a = Child("A", {10, 10});
    auto* b = Child("B", {10, 10});
    auto* c = Child("C", {10, 10});
    auto* ea = a->gameObject()->AddComponent<LayoutElement>();
    ea->preferredWidth = 100;
    ea->flexibleWidth = 1;
    auto* eb = b->gameObject()->AddComponent<LayoutElement>();
    eb->preferredWidth = 200;
    eb->flexibleWidth = 3;
    // With no flexible width, C takes no part in the surplus and stays at its preferred 100.
    auto* ec = c->gameObject()->AddComponent<LayoutElement>();
    ec->minWidth = 50;
    ec->preferredWidth = 100;
    ec->preferredHeight = 120;
    auto* g = panel->gameObject()->AddComponent<HorizontalLayoutGroup>();
    g->childForceExpandWidth = false;
    g->childForceExpandHeight = false;
    LayoutRebuilder::ForceRebuildLayoutImmediate(panel);
    // 1000 - 400 preferred = 600 spread 1:3.
    ExpectBox(Box(a), 0, 0, 250, 0);
    // B gets 200 + 600 * 3/4 = 650 and starts where A ends, at 100 + 600 * 1/4 = 250. Its height
    // is 0 because its layout element asks for none and expansion is off.
    ExpectBox(Box(b), 250, 0, 650, 0);
    ExpectBox(Box(c), 900, 0, 100, 120);
    // Narrower than the preferred sum: sizes lerp towards the minimums (a and b have 0).
    panel->SetSizeDelta({200, 400});
    LayoutRebuilder::ForceRebuildLayoutImmediate(panel);
    // The share of the way from the minimum sum 50 to the preferred sum 400 that a width of 200
    // allows: 150 / 350, about 0.43. A becomes about 42.9, B 85.7 and C 71.4, which together fill
    // the 200.
    float t = (200.0f - 50) / (400 - 50);
    EXPECT_NEAR(Box(a).width, 100 * t, 0.01f);
    EXPECT_NEAR(Box(c).width, 50 + 50 * t, 0.01f);
}

TEST_F(LayoutTest, VerticalExpandsChildrenAcross) {
    auto* a = Child("A", {100, 50});
    auto* b = Child("B", {100, 50});
    // Width control and expansion are not switched off, so the children are stretched from 100 to
    // the panel's full 1000.
    auto* g = panel->gameObject()->AddComponent<VerticalLayoutGroup>();
    g->childControlHeight = false;
    g->childForceExpandHeight = false;
    g->spacing = 10;
    g->childAlignment = TextAnchor::LowerCenter;
    LayoutRebuilder::ForceRebuildLayoutImmediate(panel);
    // The content is 50 + 10 + 50 = 110 high and rests on the bottom edge, so A's top is at 290
    // and B's at 350.
    ExpectBox(Box(a), 0, 400 - 110, 1000, 50);
    ExpectBox(Box(b), 0, 400 - 50, 1000, 50);
}

TEST_F(LayoutTest, GridFillsFromItsStartCorner) {
    std::vector<RectTransform*> kids;
    // Five children in three columns make two rows, so kids[3] opens the second row. Their 1 x 1
    // size is replaced by the cell size.
    for (int i = 0; i < 5; ++i) kids.push_back(Child("K" + std::to_string(i), {1, 1}));
    auto* g = panel->gameObject()->AddComponent<GridLayoutGroup>();
    g->cellSize = {100, 50};
    g->spacing = {10, 20};
    g->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
    g->constraintCount = 3;
    using C = GridLayoutGroup::Corner;
    struct Case {
        C corner;
        Vector2 first, fourth;
    };
    // Columns start at 0, 110 and 220, rows at 0 and 70. The corner decides where the filling
    // starts inside this block; the block itself stays at the panel's top left.
    const Case cases[] = {
        {C::UpperLeft, {0, 0}, {0, 70}},
        {C::UpperRight, {220, 0}, {220, 70}},
        {C::LowerLeft, {0, 70}, {0, 0}},
        {C::LowerRight, {220, 70}, {220, 0}},
    };
    for (const Case& c : cases) {
        g->startCorner = c.corner;
        LayoutRebuilder::ForceRebuildLayoutImmediate(panel);
        ExpectBox(Box(kids[0]), c.first.x, c.first.y, 100, 50);
        ExpectBox(Box(kids[3]), c.fourth.x, c.fourth.y, 100, 50);
    }
    // Centred: the 320 x 120 block in the middle of the panel.
    g->startCorner = C::UpperLeft;
    g->childAlignment = TextAnchor::MiddleCenter;
    LayoutRebuilder::ForceRebuildLayoutImmediate(panel);
    // (1000 - 320) / 2 = 340 and (400 - 120) / 2 = 140.
    ExpectBox(Box(kids[0]), 340, 140, 100, 50);
    EXPECT_FLOAT_EQ(g->PreferredSize(0), 320);
    EXPECT_FLOAT_EQ(g->PreferredSize(1), 120);
}

TEST_F(LayoutTest, ContentSizeFitterFollowsGroupAndText) {
    auto* grid = Child("Grid", {1, 1});
    // Seven cells in four columns need two rows: 4 * 100 + 10 = 410 wide and 2 * 100 + 10 = 210
    // high, padding included.
    for (int i = 0; i < 7; ++i) Rect(grid, "K", {1, 1});
    auto* g = grid->gameObject()->AddComponent<GridLayoutGroup>();
    g->cellSize = {100, 100};
    g->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
    g->constraintCount = 4;
    g->padding = {5, 5, 5, 5};
    auto* fit = grid->gameObject()->AddComponent<ContentSizeFitter>();
    fit->horizontalFit = fit->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    auto* label = Child("Label", {10, 10});
    auto* text = label->gameObject()->AddComponent<Text>();
    text->text = "Hello";
    text->fontSize = 40;
    auto* textFit = label->gameObject()->AddComponent<ContentSizeFitter>();
    // The vertical fit is left alone, so the label must keep its height of 10.
    textFit->horizontalFit = ContentSizeFitter::FitMode::PreferredSize;
    // The per-frame pass does it before drawing.
    Application::Step(1);
    EXPECT_FLOAT_EQ(grid->rect().width, 410);
    EXPECT_FLOAT_EQ(grid->rect().height, 210);
    // Guards the next check, which would also hold if both widths were 0.
    EXPECT_GT(text->preferredWidth(), 40);
    EXPECT_FLOAT_EQ(label->rect().width, text->preferredWidth());
    EXPECT_FLOAT_EQ(label->rect().height, 10);
    // A fitter that stands down leaves the size as it is.
    fit->SetEnabled(false);
    Rect(grid, "K", {1, 1});
    Application::Step(1);
    EXPECT_FLOAT_EQ(grid->rect().height, 210);
}

}  // namespace
