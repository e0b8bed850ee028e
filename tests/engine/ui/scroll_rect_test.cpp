// Scroll views: the content follows the finger, stops or stretches at the
// edges by movement type, keeps its speed after a fling, answers and takes
// normalized positions; masks cut what lies outside the viewport, cull what
// is wholly outside (with events) and keep hits inside.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/Mask.h"
#include "engine/ui/ScrollRect.h"
#include "support/RenderFixtures.h"

using namespace Engine;

namespace {

// A 200x100 viewport at the centre of a 320x200 overlay canvas holding a
// vertical list of 20 rows of 50 (1000 tall), its top at the view's top.
class ScrollRectTest : public RenderTest::Fixture {
protected:
    void SetUp() override {
        RenderTest::Fixture::SetUp();
        MakeEventSystem();
        MakeCamera();
        canvas = MakeCanvas();
        auto* view = MakeGraphic(canvas->transform(), "View", {0, 0}, {200, 100}, {0.1f, 0.1f, 0.1f, 1});
        view->gameObject()->AddComponent<RectMask2D>();
        scroll = view->gameObject()->AddComponent<ScrollRect>();
        auto* contentGo = GameObject::Create<RectTransform>("Content", view->transform());
        content = static_cast<RectTransform*>(contentGo->transform());
        content->SetAnchors({0.5f, 1}, {0.5f, 1});
        content->SetPivot({0.5f, 1});
        content->SetSizeDelta({200, 1000});
        content->SetAnchoredPosition({0, 0});
        for (int i = 0; i < 20; ++i) {
            auto* row = MakeGraphic(content, "Row" + std::to_string(i), {0, -25.0f - 50.0f * i}, {200, 50},
                                    i % 2 ? Color{0, 0, 1, 1} : Color{1, 0, 0, 1});
            auto* rt = row->rectTransform();
            rt->SetAnchors({0.5f, 1}, {0.5f, 1});
            rt->SetAnchoredPosition({0, -25.0f - 50.0f * i});
            rows.push_back(row);
        }
        scroll->content = Ref<RectTransform>(content);
        scroll->horizontal = false;
    }
    float Y() const { return content->anchoredPosition().y; }
    // The finger from y0 to y1 at x 160 in `steps` frames (screen pixels, bottom-left origin).
    void Drag(float y0, float y1, int steps, bool release = true) {
        TestInput::Press({160, y0});
        Application::Step(1);
        for (int i = 1; i <= steps; ++i) {
            TestInput::Move({160, y0 + (y1 - y0) * i / steps});
            Application::Step(1);
        }
        if (release) {
            TestInput::Release({160, y1});
            Application::Step(1);
        }
    }

    Canvas* canvas = nullptr;
    ScrollRect* scroll = nullptr;
    RectTransform* content = nullptr;
    std::vector<Image*> rows;
};

TEST_F(ScrollRectTest, ContentFollowsTheFingerOnceTheDragHasBegun) {
    scroll->movementType = MovementType::Clamped;
    Drag(60, 90, 6, false);  // past the drag threshold
    const float begun = Y();
    TestInput::Move({160, 130});
    Application::Step(1);
    EXPECT_NEAR(Y() - begun, 40, 0.01f);
    EXPECT_TRUE(scroll->isDragging());
    TestInput::Move({160, 190});  // horizontal moves are ignored by a vertical view
    Application::Step(1);
    EXPECT_EQ(content->anchoredPosition().x, 0);
    TestInput::Release({160, 190});
    Application::Step(1);
    EXPECT_FALSE(scroll->isDragging());
}

TEST_F(ScrollRectTest, ClampedNeverPassesAnEdge) {
    scroll->movementType = MovementType::Clamped;
    scroll->inertia = false;
    Drag(145, 20, 10);  // pulls the top of the list down
    EXPECT_EQ(Y(), 0);
    scroll->SetVerticalNormalizedPosition(0);
    EXPECT_NEAR(Y(), 900, 0.01f);
    Drag(55, 145, 10);
    EXPECT_NEAR(Y(), 900, 0.01f);
}

TEST_F(ScrollRectTest, ElasticStretchesWithResistanceAndSpringsBack) {
    scroll->movementType = MovementType::Elastic;
    Drag(145, 55, 10, false);
    const float stretched = Y();
    EXPECT_LT(stretched, -10);   // past the top edge
    EXPECT_GT(stretched, -90);   // but less than the finger travelled
    TestInput::Release({160, 55});
    Application::StepFor(1.0);
    EXPECT_NEAR(Y(), 0, 0.5f);
    EXPECT_EQ(scroll->velocity().y, 0);
}

TEST_F(ScrollRectTest, AFlingKeepsGoingThenStopsInsideTheContent) {
    Drag(60, 145, 5);  // fast, upwards: scrolls down the list
    const float atRelease = Y();
    Application::Step(10);
    EXPECT_GT(Y(), atRelease + 5);  // inertia
    Application::StepFor(6.0);
    EXPECT_EQ(scroll->velocity().y, 0);
    EXPECT_GE(Y(), 0);
    EXPECT_LE(Y(), 900.5f);
    // With inertia off the content stops where the finger left it.
    scroll->inertia = false;
    Drag(60, 145, 5);
    const float left = Y();
    Application::Step(10);
    EXPECT_NEAR(Y(), left, 0.01f);
}

TEST_F(ScrollRectTest, NormalizedPositionRoundTrip) {
    std::vector<float> seen;
    scroll->onValueChanged.Add([&](Vector2 p) { seen.push_back(p.y); });
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1, 1e-4f);  // top
    for (float v : {0.0f, 0.25f, 1.0f}) {
        scroll->SetVerticalNormalizedPosition(v);
        EXPECT_NEAR(scroll->verticalNormalizedPosition(), v, 1e-4f);
        EXPECT_NEAR(Y(), 900 * (1 - v), 0.01f);
    }
    EXPECT_EQ(seen.size(), 3u);
    scroll->SetVerticalNormalizedPosition(std::nanf(""));
    EXPECT_EQ(Y(), 0);
}

TEST_F(ScrollRectTest, RowsOutsideTheViewportAreCulledWithEvents) {
    std::vector<std::pair<int, bool>> events;
    for (int i = 0; i < 20; ++i) rows[i]->onCullStateChanged.Add([&events, i](bool c) { events.push_back({i, c}); });
    Application::Step(1);
    EXPECT_FALSE(rows[0]->culled());
    EXPECT_FALSE(rows[1]->culled());
    EXPECT_TRUE(rows[2]->culled());  // its top edge touches the view's bottom
    EXPECT_EQ(events.size(), 18u);
    events.clear();
    scroll->SetVerticalNormalizedPosition(0.5f);  // rows 9 and 10 in view
    Application::Step(1);
    std::vector<std::pair<int, bool>> expected{{0, true}, {1, true}, {9, false}, {10, false}};
    EXPECT_EQ(events, expected);
}

TEST_F(ScrollRectTest, NothingIsDrawnOrHitOutsideTheViewport) {
    scroll->SetVerticalNormalizedPosition(1.0f - 25.0f / 900.0f);  // row 0 half out at the top
    Application::Step(1);
    const auto& f = Graphics::frame();  // top-left origin; the view spans y 50..150
    EXPECT_EQ(f.GetPixel(160, 45).r, 0);    // above the view: black, though row 0 lies there
    EXPECT_EQ(f.GetPixel(160, 52).r, 255);  // its visible half
    EXPECT_EQ(f.GetPixel(160, 100).b, 255); // row 1
    EXPECT_EQ(f.GetPixel(160, 155).b, 0);   // below the view
    EXPECT_EQ(f.GetPixel(160, 155).r, 0);
    // Hits: inside the view the row, outside it nothing of the list.
    auto hits = EventSystem::RaycastAllAt({160, 148});
    ASSERT_FALSE(hits.empty());
    EXPECT_EQ(hits.front().gameObject->name, "Row0");
    for (auto& h : EventSystem::RaycastAllAt({160, 153})) EXPECT_NE(h.gameObject->name, "Row0");
}

}  // namespace

namespace {

TEST_F(ScrollRectTest, EndlessContentWrapsItsPosition) {
    scroll->endless = true;
    scroll->SetVerticalNormalizedPosition(1.25f);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0.25f, 1e-4f);
    scroll->SetVerticalNormalizedPosition(-0.5f);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0.5f, 1e-4f);
}

}  // namespace
