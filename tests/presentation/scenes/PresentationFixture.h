#pragma once
// Fresh engine per test, a log capture, and a screen whose size the test sets.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/Screen.h"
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

// The screen of the test, in pixels, changed at will.
inline void SetScreen(Engine::Vector2 size) {
    Engine::Screen::SetPhysicalSize(static_cast<int>(size.x), static_cast<int>(size.y));
}

inline void ResetPresentation() {
    Engine::TestReset::All();
    Engine::SceneList::Clear();
    Engine::Templates::Clear();
}

class Fixture : public ::testing::Test {
protected:
    void SetUp() override {
        ResetPresentation();
        SetScreen({2048, 1536});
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
