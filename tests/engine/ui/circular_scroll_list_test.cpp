#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "engine/ui/CircularScrollList.h"
#include "support/RenderFixtures.h"

using namespace Engine;

namespace {

// Five 30 px boxes, 40 px apart, on a 320 x 200 canvas with its list at the centre.
class CircularScrollListTest : public RenderTest::Fixture {
protected:
    void SetUp() override {
        RenderTest::Fixture::SetUp();
        MakeEventSystem();
        MakeCamera();
        canvas = MakeCanvas();
        auto* strip = MakeGraphic(canvas->transform(), "List", {0, 0}, {320, 60}, {1, 1, 1, 0});
        list = strip->gameObject()->AddComponent<CircularScrollList>();
        list->boxSpacing = 40;
        list->sideScale = 0.5f;
    }
    void AddBoxes(int n) {
        for (int i = 0; i < n; ++i) MakeGraphic(list->transform(), "Box" + std::to_string(i), {0, 0}, {30, 30});
        list->Init();
        list->onStop.Add([this](int index) { stops.push_back(index); });
        list->onBeginDrag.Add([this](PointerEventData&) { ++beginDrags; });
    }
    float X(int index) { return static_cast<RectTransform*>(list->box(index)->transform())->anchoredPosition().x; }
    float S(int index) { return list->box(index)->transform()->localScale().x; }
    // Finger from x0 to x1 at y 100 in `steps` frames, then lifted.
    // `hold` frames with the finger still before it is lifted.
    void Swipe(float x0, float x1, int steps, int hold = 0) {
        TestInput::Press({x0, 100});
        Application::Step(1);
        for (int i = 1; i <= steps; ++i) {
            TestInput::Move({x0 + (x1 - x0) * i / steps, 100});
            Application::Step(1);
        }
        Application::Step(hold);
        TestInput::Release({x1, 100});
        Application::Step(1);
    }
    bool SettleWithin(int frames) {
        for (int i = 0; i < frames && list->isMoving(); ++i) Application::Step(1);
        return !list->isMoving();
    }

    Canvas* canvas = nullptr;
    CircularScrollList* list = nullptr;
    std::vector<int> stops;
    int beginDrags = 0;
};

TEST_F(CircularScrollListTest, BoxesWrapAroundTheCentredOne) {
    AddBoxes(5);
    EXPECT_EQ(list->CenteredIndex(), 0);
    EXPECT_EQ(list->GetCenteredBox(), list->box(0));
    // Box 4 sits left of box 0, box 1 right of it; the scale falls off away from the centre.
    EXPECT_FLOAT_EQ(X(0), 0);
    EXPECT_FLOAT_EQ(X(1), 40);
    EXPECT_FLOAT_EQ(X(4), -40);
    EXPECT_FLOAT_EQ(X(3), -80);
    EXPECT_FLOAT_EQ(S(0), 1);
    EXPECT_FLOAT_EQ(S(1), 0.5f);
    // The centred box is drawn (and hit) last among its siblings.
    EXPECT_EQ(list->box(0)->transform()->GetSiblingIndex(), 4);
    EXPECT_EQ(EventSystem::RaycastAllAt({160, 100}).front().gameObject, list->box(0)->gameObject());
}

TEST_F(CircularScrollListTest, JumpIsSilentGlideTakesTheShortWayAndStopsOnce) {
    AddBoxes(5);
    list->MoveToIndex(3, false);
    EXPECT_EQ(list->CenteredIndex(), 3);
    EXPECT_FLOAT_EQ(X(3), 0);
    EXPECT_FALSE(list->isMoving());
    Application::Step(3);
    EXPECT_TRUE(stops.empty());

    // From 3 to 0 is two boxes to the right, not three to the left.
    list->MoveToIndex(0);
    Application::Step(1);
    EXPECT_GT(list->scrollPosition(), 3.0f);
    ASSERT_TRUE(SettleWithin(120));
    EXPECT_EQ(list->CenteredIndex(), 0);
    EXPECT_FLOAT_EQ(X(0), 0);
    EXPECT_EQ(stops, std::vector<int>{0});
    Application::Step(10);
    EXPECT_EQ(stops.size(), 1u);

    // Init again after the layout reordered the siblings: the numbers stay.
    CircularScrollListBox* third = list->box(3);
    list->Init();
    EXPECT_EQ(list->box(3), third);
    EXPECT_EQ(list->CenteredIndex(), 0);

    // Indices wrap; a box of another list is refused.
    list->MoveToIndex(-1, false);
    EXPECT_EQ(list->CenteredIndex(), 4);
    CircularScrollListBox foreign;
    list->MoveToBox(&foreign);
    EXPECT_FALSE(list->isMoving());
}

TEST_F(CircularScrollListTest, SlowDragSnapsToTheNearestBox) {
    AddBoxes(5);
    // 52 px to the left, then held: past one box (40) but short of half the next.
    Swipe(160, 108, 26, 30);
    EXPECT_EQ(beginDrags, 1);
    ASSERT_TRUE(SettleWithin(120));
    EXPECT_EQ(list->CenteredIndex(), 1);
    EXPECT_FLOAT_EQ(X(1), 0);
    EXPECT_EQ(stops, std::vector<int>{1});
}

TEST_F(CircularScrollListTest, RightToLeftMirrorsTheRowAndDragsStillFollowTheFinger) {
    list->rightToLeft = true;
    AddBoxes(5);
    EXPECT_FLOAT_EQ(X(1), -40);
    EXPECT_FLOAT_EQ(X(4), 40);
    // The finger drawn left brings the box on the right, box 4, to the middle.
    Swipe(160, 108, 26, 30);
    ASSERT_TRUE(SettleWithin(120));
    EXPECT_EQ(list->CenteredIndex(), 4);
    EXPECT_FLOAT_EQ(X(4), 0);
    EXPECT_FLOAT_EQ(X(3), 40);
}

TEST_F(CircularScrollListTest, FlingCarriesOnAndEndsOnABox) {
    AddBoxes(5);
    // 60 px to the right in three frames: fast enough to keep going after release.
    Swipe(160, 220, 3);
    const float released = list->scrollPosition();
    EXPECT_EQ(list->motion(), CircularScrollList::Motion::Inertia);
    // It travels on past where the finger let go (to the right is towards lower indices).
    float lowest = released;
    for (int i = 0; i < 600 && list->isMoving(); ++i) {
        Application::Step(1);
        if (list->isMoving()) lowest = std::min(lowest, list->scrollPosition());
    }
    ASSERT_FALSE(list->isMoving());
    EXPECT_LT(lowest, released - 1.0f);
    EXPECT_EQ(stops.size(), 1u);
    EXPECT_EQ(stops.back(), list->CenteredIndex());
    EXPECT_FLOAT_EQ(X(list->CenteredIndex()), 0);
}

TEST_F(CircularScrollListTest, PressOnAMovingListSettlesIt) {
    AddBoxes(5);
    list->MoveToIndex(2);
    Application::Step(2);
    ASSERT_TRUE(list->isMoving());
    TestInput::Press({160, 100});
    Application::Step(1);
    ASSERT_TRUE(SettleWithin(120));
    TestInput::Release({160, 100});
    Application::Step(1);
    // It stopped on the box nearest where it was caught, short of box 2.
    EXPECT_NE(list->CenteredIndex(), 2);
    EXPECT_EQ(stops.size(), 1u);
}

TEST_F(CircularScrollListTest, ResetCentresTheFirstBoxSilently) {
    AddBoxes(5);
    list->MoveToIndex(3);
    Application::Step(2);
    list->Reset();
    EXPECT_FALSE(list->isMoving());
    EXPECT_EQ(list->CenteredIndex(), 0);
    EXPECT_FLOAT_EQ(X(0), 0);
    Application::Step(30);
    EXPECT_TRUE(stops.empty());
}

TEST_F(CircularScrollListTest, EmptyListAnswersNothingAndIgnoresMoves) {
    AddBoxes(0);
    EXPECT_EQ(list->boxCount(), 0);
    EXPECT_EQ(list->CenteredIndex(), -1);
    EXPECT_EQ(list->GetCenteredBox(), nullptr);
    EXPECT_EQ(list->box(0), nullptr);
    list->MoveToIndex(3);
    list->MoveToIndex(3, false);
    EXPECT_FALSE(list->isMoving());
    Swipe(160, 100, 5);
    EXPECT_EQ(beginDrags, 0);
    EXPECT_FALSE(list->isMoving());
    EXPECT_TRUE(stops.empty());
}

}  // namespace

// A finger thrown to the far end of the float range, or a delta of one, must
// not leave the list empty or deaf: positions stay on screen, speed bounded.
TEST_F(CircularScrollListTest, AbsurdDragsLeaveAWorkingList) {
    AddBoxes(5);
    Swipe(160, 3.4e38f, 2);
    TestInput::Press({160, 100});
    TestInput::Move({std::numeric_limits<float>::quiet_NaN(), 100});
    Application::Step(1);
    TestInput::Release({160, 100});
    Application::Step(1);
    ASSERT_TRUE(SettleWithin(600));
    EXPECT_TRUE(std::isfinite(list->scrollPosition()));
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(std::isfinite(X(i))) << i;
    // Direct drag events of absurd size are bounded by the list itself.
    PointerEventData e;
    list->OnBeginDrag(e);
    for (float d : {1e9f, -3.4e38f, std::numeric_limits<float>::infinity()}) {
        e.delta = {d, 0};
        list->OnDrag(e);
        Application::Step(1);
        EXPECT_TRUE(std::isfinite(list->scrollPosition()));
        EXPECT_LE(std::fabs(list->velocity()), 60.0f);
        EXPECT_LE(std::fabs(list->scrollPosition()), 20.0f);
    }
    list->OnEndDrag(e);
    ASSERT_TRUE(SettleWithin(600));
    // And it still answers a plain slow drag by one box.
    const int before = list->CenteredIndex();
    Swipe(160, 108, 26, 30);
    ASSERT_TRUE(SettleWithin(120));
    EXPECT_EQ(list->CenteredIndex(), (before + 1) % 5);
}
