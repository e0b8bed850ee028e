#pragma once
// Fresh engine per test, a log capture, and a screen whose size the test sets.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/AppLifecycleListener.h"
#include "core/SettingsManager.h"
#include "core/Utils.h"
#include "engine/core/Core.h"
#include "engine/core/TestReset.h"
#include "engine/util/Log.h"
#include "presentation/buttons/HomeLayout.h"
#include "presentation/buttons/SceneButtonsCanvasBase.h"
#include "presentation/scenes/ScreenLoader.h"
#include "presentation/scenes/ScreenOrientationManager.h"
#include "presentation/windows/Window.h"
#include "presentation/windows/WindowManager.h"

namespace PresentationTest {

// Screen of the test: width and height in pixels, changed at will.
inline Engine::Vector2 g_screen{2048, 1536};

inline void ResetPresentation() {
    Engine::TestReset::All();
    Engine::SceneList::Clear();
    Engine::Templates::Clear();
}

class Fixture : public ::testing::Test {
protected:
    void SetUp() override {
        ResetPresentation();
        g_screen = {2048, 1536};
        LumoCore::Utils::ScreenSizeHook = [] { return g_screen; };
        capture = std::make_unique<Engine::ScopedLogCapture>();
    }
    void TearDown() override {
        capture.reset();
        ResetPresentation();
    }
    Engine::CaptureSink& Log() { return capture->Sink(); }
    static void Frames(int n = 1) { Engine::Application::Step(n); }

    std::unique_ptr<Engine::ScopedLogCapture> capture;
};

// Host for routines and a place to hang objects.
class Host : public Engine::Component {
public:
    ENGINE_CLONEABLE(Host)
};

}  // namespace PresentationTest
