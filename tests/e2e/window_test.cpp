// The real window (needs a display: run under xvfb-run): frames reach it,
// mouse clicks from its event queue reach a button, and minimising it or
// moving the focus to another window sends the app to the background.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "support/RenderFixtures.h"
#include "engine/ui/Selectable.h"
#include "engine/window/Display.h"

using namespace Engine;

namespace {

// Both tests open a window through Display, put hand-made SDL events into SDL's own queue and let
// the engine pick them up as if the desktop had sent them. The order is push, then PumpEvents to
// read the queue, then one Application::Step, after which the effect is checked. Clicks are
// counted by a button's listener, while pauses and focus changes are collected by a Lifecycle
// component writing into the test's vector.
class WindowTest : public RenderTest::Fixture {};

// Records the app notifications in the order they arrive.
class Lifecycle : public Component {
public:
    ENGINE_CLONEABLE(Lifecycle)
    std::vector<std::string>* seen = nullptr;
    // Both callbacks write through seen, so it has to point at a living vector before the first
    // notification arrives.
    void OnAppPause(bool paused) override { seen->push_back(paused ? "pause" : "resume"); }
    void OnAppFocus(bool focused) override { seen->push_back(focused ? "focus" : "unfocus"); }
};

// SDL copies the event into its queue, so a local one is enough; the braces zero the fields not
// set here.
void PushWindowEvent(Uint8 event) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    SDL_PushEvent(&e);
}

// A press and a release differ only in their type here.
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
    // The skip comes before Display is set up, so a machine without a display opens nothing.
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
    // The release comes a frame after the press and at the same point, since a click needs both on
    // the same button.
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
    // Still 1: the count runs on from the first click, so a click outside would have made it 2.
    EXPECT_EQ(clicks, 1);
    Display::Close();
    EXPECT_FALSE(Display::isWindowOpen());
}

TEST_F(WindowTest, MinimiseAndFocusLossSendTheAppToTheBackgroundAndBack) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    DisplayOptions o;
    o.width = screenW;
    o.height = screenH;
    o.headless = false;
    Display::Setup(o);
    ASSERT_TRUE(Display::OpenWindow());
    std::vector<std::string> seen;
    GameObject::Create("Listener")->AddComponent<Lifecycle>()->seen = &seen;
    for (int frame = 0; frame < 2; ++frame) {
        ASSERT_TRUE(Display::PumpEvents());
        Application::Step(1);
    }
    seen.clear();  // whatever the display server said while the window opened
    struct Row {
        const char* what;
        std::vector<Uint8> events;
        std::vector<std::string> expected;
        bool pausedAfter;
    };
    // The rows form one story, each starting from the state the last one left, so they can't be
    // reordered or run alone. Losing focus gives unfocus before pause, and coming back gives
    // resume before focus. A pause is told once: the minimise and hide events after a lost focus
    // add nothing, and a restored window stays paused until focus returns. Minimising with focus
    // kept gives a pause alone.
    const Row rows[] = {
        {"focused", {SDL_WINDOWEVENT_FOCUS_GAINED}, {}, false},
        {"another window in front", {SDL_WINDOWEVENT_FOCUS_LOST}, {"unfocus", "pause"}, true},
        {"back in front", {SDL_WINDOWEVENT_FOCUS_GAINED}, {"resume", "focus"}, false},
        {"minimised", {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_HIDDEN},
         {"unfocus", "pause"}, true},
        {"restored, still without focus", {SDL_WINDOWEVENT_SHOWN, SDL_WINDOWEVENT_RESTORED}, {}, true},
        {"restored and focused", {SDL_WINDOWEVENT_FOCUS_GAINED}, {"resume", "focus"}, false},
        {"minimised while focused", {SDL_WINDOWEVENT_MINIMIZED}, {"pause"}, true},
        {"restored while focused", {SDL_WINDOWEVENT_RESTORED}, {"resume"}, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        seen.clear();
        // A row's events are all queued before a single pump, so the three of a minimise arrive
        // within one frame.
        for (Uint8 e : r.events) PushWindowEvent(e);
        ASSERT_TRUE(Display::PumpEvents());
        Application::Step(1);
        // Comparing whole vectors checks order and number too, so a repeated or extra notification
        // fails the row.
        EXPECT_EQ(seen, r.expected);
        EXPECT_EQ(Application::isPaused(), r.pausedAfter);
    }
    Display::Close();
}

}  // namespace
