// The real window (needs a display: run under xvfb-run) is shown a frame only
// when something on it changed.
#include <gtest/gtest.h>

#include <cstdlib>

#include "support/WindowFixtures.h"

using namespace Engine;

namespace {

class WindowPresentTest : public RenderTest::WindowFixture {};

TEST_F(WindowPresentTest, StillFramesPresentNothing) {
    OPEN_WINDOW_OR_SKIP();
    MakeCamera();
    auto* canvas = MakeCanvas();
    auto* img = MakeGraphic(canvas->transform(), "b", {0, 0}, {100, 60});
    Frames(3);
    const uint64_t shown = Display::presentCount();
    EXPECT_GE(shown, 1u);
    Frames(5);
    EXPECT_EQ(Display::presentCount(), shown);
    static_cast<RectTransform*>(img->transform())->SetAnchoredPosition({30, 10});
    ASSERT_TRUE(Display::PumpEvents());
    Application::Step(1);
    EXPECT_EQ(Display::presentCount(), shown + 1);
}

}  // namespace
