// The real window (needs a display: run under xvfb-run) is shown a frame only
// when something on it changed.
#include <gtest/gtest.h>

#include <cstdlib>

#include "support/RenderFixtures.h"
#include "engine/window/Display.h"

using namespace Engine;

namespace {

class WindowPresentTest : public RenderTest::Fixture {};

TEST_F(WindowPresentTest, StillFramesPresentNothing) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    DisplayOptions o;
    o.width = screenW;
    o.height = screenH;
    o.headless = false;
    Display::Setup(o);
    ASSERT_TRUE(Display::OpenWindow());
    MakeCamera();
    auto* canvas = MakeCanvas();
    auto* img = MakeGraphic(canvas->transform(), "b", {0, 0}, {100, 60});
    for (int frame = 0; frame < 3; ++frame) {
        ASSERT_TRUE(Display::PumpEvents());
        Application::Step(1);
    }
    const uint64_t shown = Display::presentCount();
    EXPECT_GE(shown, 1u);
    for (int frame = 0; frame < 5; ++frame) {
        ASSERT_TRUE(Display::PumpEvents());
        Application::Step(1);
    }
    EXPECT_EQ(Display::presentCount(), shown);
    static_cast<RectTransform*>(img->transform())->SetAnchoredPosition({30, 10});
    ASSERT_TRUE(Display::PumpEvents());
    Application::Step(1);
    EXPECT_EQ(Display::presentCount(), shown + 1);
    Display::Close();
}

}  // namespace
