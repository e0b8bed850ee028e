// Quick taps through the real window's event queue (needs a display: run
// under xvfb-run): SDL mouse events pushed into the queue, read by the
// window once a frame as a device's would be. Every press and release
// counts, also a press and its release within one frame, several taps in
// one frame, and a release that comes with the next key's press.
#include <gtest/gtest.h>
#include <unistd.h>

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/AppMain.h"
#include "app/AppOptions.h"
#include "core/AppLifecycleListener.h"
#include "engine/core/Core.h"
#include "engine/core/Screen.h"
#include "engine/ui/Selectable.h"
#include "engine/util/Clock.h"
#include "engine/window/Display.h"
#include "presentation/windows/WindowManager.h"
#include "support/WindowFixtures.h"

namespace fs = std::filesystem;

namespace {

// One frame's events: taps on targets (by index), and optionally a press on
// a target whose release comes in the next frame's events.
struct FrameTaps {
    std::vector<int> taps;
    int pressOnly = -1;
};

struct TapCase {
    const char* name;
    std::vector<FrameTaps> frames;
};

// Four taps on targets 0, 1, 2, 3 in ways a quick finger gives them.
std::vector<TapCase> TapCases() {
    return {
        {"one tap a frame, press and release together", {{{0}}, {{1}}, {{2}}, {{3}}}},
        {"two taps in one frame", {{{0, 1}}, {{2, 3}}}},
        {"all four in one frame", {{{0, 1, 2, 3}}}},
        {"release with the next press", {{{}, 0}, {{}, 1}, {{}, 2}, {{}, 3}, {}}},
        {"taps in consecutive frames with a frame between", {{{0}}, {}, {{1}}, {{2}}, {}, {{3}}}},
    };
}

// At the window pixel of a point of the frame (bottom-left origin).
void PushMouse(Uint32 type, Engine::Vector2 screen) {
    RenderTest::PushWindowMouse(type, static_cast<int>(screen.x), Engine::Screen::height() - static_cast<int>(screen.y));
}

void PushTap(Engine::Vector2 at) {
    PushMouse(SDL_MOUSEMOTION, at);
    PushMouse(SDL_MOUSEBUTTONDOWN, at);
    PushMouse(SDL_MOUSEBUTTONUP, at);
}

// Pushes the case's events frame by frame, `targets` giving each target's
// screen point, then runs `settle` more frames.
void PlayTaps(const TapCase& c, const std::vector<Engine::Vector2>& targets, int settle) {
    int held = -1;
    for (const FrameTaps& f : c.frames) {
        if (held >= 0) PushMouse(SDL_MOUSEBUTTONUP, targets[held]);
        held = -1;
        for (int t : f.taps) PushTap(targets[t]);
        if (f.pressOnly >= 0) {
            PushMouse(SDL_MOUSEMOTION, targets[f.pressOnly]);
            PushMouse(SDL_MOUSEBUTTONDOWN, targets[f.pressOnly]);
            held = f.pressOnly;
        }
        ASSERT_TRUE(Engine::Display::PumpEvents());
        Engine::Application::Step(1);
    }
    if (held >= 0) PushMouse(SDL_MOUSEBUTTONUP, targets[held]);
    for (int i = 0; i < settle; ++i) {
        ASSERT_TRUE(Engine::Display::PumpEvents());
        Engine::Application::Step(1);
    }
}

// Tiles: a row of buttons in a plain canvas; each tap is heard by its own tile, in order.
class WindowTapsTest : public RenderTest::WindowFixture {};

TEST_F(WindowTapsTest, EveryTapOnTheTilesCountsInOrder) {
    OPEN_WINDOW_OR_SKIP();
    MakeCamera();
    MakeEventSystem();
    auto* canvas = MakeCanvas();
    std::vector<int> heard;
    std::vector<Engine::Vector2> targets;
    for (int i = 0; i < 4; ++i) {
        auto* tile = MakeGraphic(canvas->transform(), "Tile" + std::to_string(i), {-120.0f + 80.0f * i, 0}, {60, 60});
        tile->gameObject()->AddComponent<Engine::Button>()->onClick.Add([&heard, i] { heard.push_back(i); });
        targets.push_back({screenW / 2.0f - 120.0f + 80.0f * i, screenH / 2.0f});
    }
    Frames(2);
    for (const TapCase& c : TapCases()) {
        heard.clear();
        PlayTaps(c, targets, 10);
        EXPECT_EQ(heard, (std::vector<int>{0, 1, 2, 3})) << c.name;
    }
}

// The birth-year gate's keypad in the running app: a year typed quickly in
// each of the ways lets the adult through.
class WindowTapsKeypadTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
        device = fs::temp_directory_path() / ("lumo_taps_e2e_" + std::to_string(::getpid()));
        fs::remove_all(device);
        LumoApp::AppOptions options;
        options.headless = true;
        options.width = 800;
        options.height = 480;
        options.sizeGiven = true;
        options.deviceRoot = device.string();
        options.assetsRoot = LUMO_ASSETS_DIR;
        options.logLevel = "off";
        LumoCore::AppLifecycleListener::ResetForTests();
        // 1 June 2026, midday: adults were born before 2008.
        Engine::Clock::SetNowProvider([] { return int64_t{1780315200} * 1000; });
        ASSERT_TRUE(LumoApp::StartUp(options));
        started = true;
        ASSERT_TRUE(Engine::Display::OpenWindow());
        for (int i = 0; i < 1200 && Engine::SceneManager::GetActiveScene().name() != "Home"; ++i) Frame();
        ASSERT_EQ(Engine::SceneManager::GetActiveScene().name(), "Home");
        for (int i = 0; i < 600 && LumoCore::WindowManager::instance->clickBlocker->activeSelf(); ++i) Frame();
    }
    void TearDown() override {
        if (started) {
            Engine::Display::Close();
            LumoApp::ShutDown();
        }
        Engine::Clock::SetNowProvider(nullptr);
        fs::remove_all(device);
    }
    static void Frame() {
        Engine::Display::PumpEvents();
        Engine::Application::Step(1);
    }

    fs::path device;
    bool started = false;
};

TEST_F(WindowTapsKeypadTest, AYearTypedQuicklyInEveryWayLetsTheAdultThrough) {
    for (const TapCase& c : TapCases()) {
        int right = 0, wrong = 0;
        LumoCore::WindowManager::instance->OpenPerentalControlWithAction([&] { ++right; }, [&] { ++wrong; }, true);
        Engine::GameObject* gate = LumoCore::WindowManager::instance->ParentalGateDateObject();
        ASSERT_NE(gate, nullptr);
        for (int i = 0; i < 6; ++i) Frame();
        std::vector<Engine::Vector2> keys;
        for (char d : std::string("1984")) {
            Engine::Transform* key = gate->transform()->Find(std::string("Window/Key") + d);
            ASSERT_NE(key, nullptr) << d;
            keys.push_back(key->position().xy());
        }
        PlayTaps(c, keys, 40);
        EXPECT_EQ(right, 1) << c.name;
        EXPECT_EQ(wrong, 0) << c.name;
        EXPECT_FALSE(gate->activeSelf()) << c.name;
    }
}

}  // namespace
