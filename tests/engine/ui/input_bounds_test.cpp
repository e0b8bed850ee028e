#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/input/Input.h"
#include "engine/input/TestInput.h"
#include "support/RenderFixtures.h"

using namespace Engine;

namespace {
class InputBoundsTest : public RenderTest::Fixture {};
}  // namespace

// Pointer positions from outside are held on the 320 x 200 screen; non-finite ones are dropped.
TEST_F(InputBoundsTest, PointerPositionsStayOnTheScreen) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        Vector2 queued, seen;
    } cases[] = {
        {{100, 50}, {100, 50}},   {{3.4e38f, 50}, {320, 50}}, {{-1e9f, -1e9f}, {0, 0}},
        {{nan, 10}, {0, 0}},      {{10, inf}, {0, 0}},        {{50, 1e30f}, {50, 200}},
    };
    TestInput::Press({0, 0});
    Application::Step(1);
    Vector2 last{0, 0};
    for (const Case& c : cases) {
        TestInput::Move(c.queued);
        Application::Step(1);
        // A dropped move leaves the pointer where it was.
        const bool dropped = !std::isfinite(c.queued.x) || !std::isfinite(c.queued.y);
        const Vector2 expected = dropped ? last : c.seen;
        EXPECT_EQ(Input::mousePosition().x, expected.x) << c.queued.x << "," << c.queued.y;
        EXPECT_EQ(Input::mousePosition().y, expected.y) << c.queued.x << "," << c.queued.y;
        last = expected;
    }
    // A release at an unusable position still lifts the finger, where it was.
    TestInput::Release({nan, nan});
    Application::Step(1);
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_EQ(Input::mousePosition().x, last.x);
    EXPECT_EQ(Input::mousePosition().y, last.y);
}
