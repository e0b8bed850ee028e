#pragma once
// The whole app in the test process, headless and small: started as main()
// starts it (device, settings store, scene list, loader), stepped frame by
// frame, shut down as on a normal exit. Nothing is drawn.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "app/AppMain.h"
#include "core/AppLifecycleListener.h"
#include "engine/audio/Audio.h"
#include "engine/core/Core.h"
#include "engine/core/TestReset.h"
#include "engine/window/InputScript.h"
#include "engine/input/TestInput.h"
#include "engine/render/Graphics.h"

namespace AppTest {

// What main() takes for a headless run on `deviceRoot` at `width` x `height`,
// warnings and errors logged.
inline LumoApp::AppOptions HeadlessOptions(const std::string& deviceRoot, int width, int height) {
    LumoApp::AppOptions options;
    options.headless = true;
    options.deviceRoot = deviceRoot;
    options.assetsRoot = LUMO_ASSETS_DIR;
    options.width = width;
    options.height = height;
    options.sizeGiven = true;
    options.logLevel = "warning";
    return options;
}

// Starts the app in this process as main() starts it, every singleton as a
// fresh process has it (an earlier run's shut-down leaves the quitting flag set).
inline bool StartApp(const LumoApp::AppOptions& options) {
    Engine::TestReset::All();
    return LumoApp::StartUp(options);
}

inline std::string Active() { return Engine::SceneManager::GetActiveScene().name(); }

// Steps frames of 1/60 s until done, for at most `seconds` of them.
inline bool StepUntil(const std::function<bool()>& done, float seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
        if (done()) return true;
        Engine::Application::Step(1);
    }
    return done();
}

class Fixture : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("lumo_app_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        Start();
        Engine::Audio::UseNullOutput(48000, 2);
    }
    // A start on this test's device, to its home screen; nothing is drawn.
    void Start() {
        started = StartApp(HeadlessOptions((dir / "device").string(), 320, 180));
        ASSERT_TRUE(started);
        Engine::Graphics::renderingEnabled = false;
        ASSERT_TRUE(StepUntil([] { return Active() == "Home"; }, 20)) << Active();
    }
    void TearDown() override {
        Engine::InputScript::Stop();
        if (started) LumoApp::ShutDown();
        Engine::Graphics::renderingEnabled = true;
        std::filesystem::remove_all(dir);
    }
    static std::string Active() { return AppTest::Active(); }
    static bool StepUntil(const std::function<bool()>& done, float seconds) {
        return AppTest::StepUntil(done, seconds);
    }
    // A tap on an object of an overlay canvas, whose world position is its screen pixel.
    static void TapOn(const char* name) {
        Engine::GameObject* go = Engine::GameObject::Find(name);
        ASSERT_NE(go, nullptr) << name;
        const Engine::Vector3 p = go->transform()->position();
        Engine::TestInput::Press({p.x, p.y});
        Engine::Application::Step(1);
        Engine::TestInput::Release({p.x, p.y});
        Engine::Application::Step(1);
    }

    std::filesystem::path dir;
    bool started = false;
};

}  // namespace AppTest
