#pragma once
// Tests in the real window (they need a display: ./run test runs them under
// xvfb-run): a fixture that opens it at the fixture's size, frames that pump
// its event queue, and mouse events pushed into that queue.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>

#include "engine/window/Display.h"
#include "support/RenderFixtures.h"

namespace RenderTest {

// A mouse event of the left button pushed into the window's queue, at window
// pixels (top-left origin, like the mouse). Motion carries the left button.
inline void PushWindowMouse(Uint32 type, int x, int y, int dy = 0) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.state = SDL_BUTTON_LMASK;
        e.motion.x = x;
        e.motion.y = y;
        e.motion.yrel = dy;
    } else {
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
    }
    SDL_PushEvent(&e);
}

class WindowFixture : public Fixture {
protected:
    // Opens the window; false (and the test skipped) without a display.
    bool OpenWindow() {
        if (!std::getenv("DISPLAY")) return false;
        Engine::DisplayOptions o;
        o.width = screenW;
        o.height = screenH;
        o.headless = false;
        Engine::Display::Setup(o);
        return Engine::Display::OpenWindow();
    }
    void TearDown() override {
        Engine::Display::Close();
        Fixture::TearDown();
    }
    // Frames that each read the window's events first.
    static void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            ASSERT_TRUE(Engine::Display::PumpEvents());
            Engine::Application::Step(1);
        }
    }
    static void PushMouse(Uint32 type, int x, int y, int dy = 0) { PushWindowMouse(type, x, y, dy); }
};

}  // namespace RenderTest

#define OPEN_WINDOW_OR_SKIP()                                         \
    do {                                                              \
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";    \
        ASSERT_TRUE(OpenWindow());                                    \
    } while (0)
