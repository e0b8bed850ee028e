// The real window (needs a display: run under xvfb-run): frames reach it and
// mouse clicks from its event queue reach a button.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>

#include "support/RenderFixtures.h"
#include "engine/ui/Selectable.h"
#include "engine/window/Display.h"

using namespace Engine;

namespace {

class WindowTest : public RenderTest::Fixture {};

void PushMouse(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.which = 0;
    e.button.x = x;
    e.button.y = y;
    e.button.windowID = 0;
    SDL_PushEvent(&e);
}

TEST_F(WindowTest, OpensAndAnswersClicks) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    DisplayOptions o;
    o.width = screenW;
    o.height = screenH;
    o.headless = false;
    Display::Setup(o);
    ASSERT_TRUE(Display::OpenWindow());
    MakeCamera();
    MakeEventSystem();
    auto* canvas = MakeCanvas();
    auto* img = MakeGraphic(canvas->transform(), "b", {0, 0}, {100, 60});
    int clicks = 0;
    img->gameObject()->AddComponent<Button>()->onClick.Add([&] { ++clicks; });

    for (int frame = 0; frame < 3; ++frame) {
        ASSERT_TRUE(Display::PumpEvents());
        Application::Step(1);
    }
    // Window pixels: top-left origin, like the mouse.
    PushMouse(SDL_MOUSEBUTTONDOWN, 160, 100);
    ASSERT_TRUE(Display::PumpEvents());
    Application::Step(1);
    PushMouse(SDL_MOUSEBUTTONUP, 160, 100);
    ASSERT_TRUE(Display::PumpEvents());
    Application::Step(1);
    EXPECT_EQ(clicks, 1);
    // A click outside the button does nothing.
    PushMouse(SDL_MOUSEBUTTONDOWN, 10, 10);
    Display::PumpEvents();
    Application::Step(1);
    PushMouse(SDL_MOUSEBUTTONUP, 10, 10);
    Display::PumpEvents();
    Application::Step(1);
    EXPECT_EQ(clicks, 1);
    Display::Close();
    EXPECT_FALSE(Display::isWindowOpen());
}

}  // namespace
