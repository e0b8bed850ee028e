// The app sent to the background in the middle of a free-writing drag, in the
// real app, headless: the home button (a scripted pause) and back (resume)
// while the finger holds the brush. Back in the app, the brush no longer
// follows the finger and stands still.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "app/AppMain.h"
#include "core/AppLifecycleListener.h"
#include "engine/audio/Audio.h"
#include "engine/core/Core.h"
#include "engine/input/InputScript.h"
#include "engine/input/TestInput.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/ui/Selectable.h"
#include "game/GameData.h"
#include "game/trace/DrawLetter.h"
#include "game/trace/PaintFingerSlider.h"
#include "game/trace/SceneLayout.h"
#include "game/trace/TraceCommon.h"

namespace fs = std::filesystem;
using Engine::Vector2;

namespace {

class BackgroundDragE2E : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("lumo_background_e2e_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        Engine::Application::ResetForTests();
        LumoCore::AppLifecycleListener::ResetForTests();
        LumoApp::AppOptions options;
        options.headless = true;
        options.deviceRoot = (dir / "device").string();
        options.assetsRoot = LUMO_ASSETS_DIR;
        options.width = 320;  // small: nothing here checks pixels
        options.height = 180;
        options.sizeGiven = true;
        options.logLevel = "warning";
        started = LumoApp::StartUp(options);
        ASSERT_TRUE(started);
        Engine::Audio::UseNullOutput(48000, 2);
        Engine::Graphics::renderingEnabled = false;
        ASSERT_TRUE(StepUntil([] { return Active() == "Home"; }, 20)) << Active();
    }
    void TearDown() override {
        Engine::InputScript::Stop();
        if (started) LumoApp::ShutDown();
        Engine::Graphics::renderingEnabled = true;
        fs::remove_all(dir);
    }
    static std::string Active() { return Engine::SceneManager::GetActiveScene().name(); }
    static bool StepUntil(const std::function<bool()>& done, float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
            if (done()) return true;
            Engine::Application::Step(1);
        }
        return done();
    }
    static Vector2 ToScreen(Vector2 world) {
        return Engine::Camera::main()->WorldToScreenPoint({world.x, world.y, 0}).xy();
    }
    static void TapOn(const char* name) {
        Engine::GameObject* go = Engine::GameObject::Find(name);
        ASSERT_NE(go, nullptr) << name;
        const Engine::Vector3 p = go->transform()->position();  // overlay canvas: screen pixels
        Engine::TestInput::Press({p.x, p.y});
        Engine::Application::Step(1);
        Engine::TestInput::Release({p.x, p.y});
        Engine::Application::Step(1);
    }
    // The home button at the start of the next frame, back in the app `frames` later.
    static void ScriptHomeButton(int frames) {
        const int next = Engine::Time::frameCount() + 1;
        Engine::InputScript::Start(Engine::InputScript::Parse(std::to_string(next) + " pause\n" +
                                                              std::to_string(next + frames) + " resume\n"));
    }

    fs::path dir;
    bool started = false;
};

TEST_F(BackgroundDragE2E, BrushLetGoWhenTheAppComesBackMidDrag) {
    const int countBefore = LumoCore::AppLifecycleListener::ApplicationPauseCounter;
    GameData::LetterChoosed = u'A';
    Engine::SceneManager::LoadScene(SecondGamePlay::SCENE_NAME);
    ASSERT_TRUE(StepUntil([] { return Active() == SecondGamePlay::SCENE_NAME; }, 2));
    // After the demonstration the skip button fills the bar; write again brings a free-writing letter.
    auto ready = [](const char* name) {
        return [name] {
            auto* go = Engine::GameObject::Find(name);
            auto* button = go ? go->GetComponent<Engine::Button>() : nullptr;
            return button && button->IsInteractable() && go->transform()->localScale().x > 0.99f;
        };
    };
    ASSERT_TRUE(StepUntil(ready(SecondGamePlay::SKIP_BUTTON_OBJECT), 30));
    TapOn(SecondGamePlay::SKIP_BUTTON_OBJECT);
    ASSERT_TRUE(StepUntil(ready(SecondGamePlay::WRITE_AGAIN_BUTTON_OBJECT), 20));
    TapOn(SecondGamePlay::WRITE_AGAIN_BUTTON_OBJECT);
    auto letterReady = [] {
        SecondGamePlay::DrawLetter* l = SecondGamePlay::DrawLetter::Instance.Get();
        return l && !l->isFinished && l->transform()->position().SqrMagnitude() < 1e-6f;
    };
    ASSERT_TRUE(StepUntil(letterReady, 5));
    auto* brush = SecondGamePlay::DrawLetter::Instance->GetComponentInChildren<SecondGamePlay::PaintFingerSlider>();
    ASSERT_NE(brush, nullptr);
    auto* body = brush->GetComponent<Engine::Rigidbody2D>();
    ASSERT_NE(body, nullptr);

    // The finger takes the brush and drags it to the right; the brush follows.
    const Vector2 start = brush->transform()->position().xy();
    Engine::TestInput::Press(ToScreen(start));
    Engine::Application::Step(1);
    Vector2 finger = start;
    for (int i = 1; i <= 20; ++i) {
        finger = start + Vector2{0.08f * static_cast<float>(i), 0};
        Engine::TestInput::Move(ToScreen(finger));
        Engine::Application::Step(1);
    }
    ASSERT_TRUE(brush->IsDragged());
    ASSERT_GT(brush->transform()->position().x, start.x + 0.8f);
    ASSERT_GT(body->velocity().Magnitude(), 0.1f);  // still catching up with the finger

    // Home button and back while the finger stays down, before the brush has caught up.
    ScriptHomeButton(2);
    Engine::Application::Step(1);
    EXPECT_TRUE(Engine::Application::isPaused());
    Engine::Application::Step(2);
    EXPECT_FALSE(Engine::Application::isPaused());
    EXPECT_EQ(LumoCore::AppLifecycleListener::ApplicationPauseCounter, countBefore + 2);
    EXPECT_FALSE(brush->IsDragged());
    EXPECT_NEAR(body->velocity().Magnitude(), 0.0f, 1e-4f);
    EXPECT_NEAR(body->angularVelocity(), 0.0f, 1e-4f);

    // The finger goes on; the brush stays where it was let go.
    const Vector2 letGo = brush->transform()->position().xy();
    for (int i = 1; i <= 20; ++i) {
        Engine::TestInput::Move(ToScreen(finger + Vector2{0, -0.08f * static_cast<float>(i)}));
        Engine::Application::Step(1);
    }
    EXPECT_LT((brush->transform()->position().xy() - letGo).Magnitude(), 0.05f);
    EXPECT_FALSE(brush->IsDragged());
    Engine::TestInput::Release(ToScreen(finger));
    Engine::Application::Step(2);
}

}  // namespace
