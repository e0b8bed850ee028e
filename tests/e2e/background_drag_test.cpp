// The app sent to the background in the middle of a free-writing drag, in the
// real app, headless: the home button (a scripted pause) and back (resume)
// while the finger holds the brush. Back in the app, the brush no longer
// follows the finger and stands still.
#include "support/AppFixture.h"

#include <string>

#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Camera.h"
#include "engine/ui/Selectable.h"
#include "game/GameData.h"
#include "game/trace/DrawLetter.h"
#include "game/trace/PaintFingerSlider.h"
#include "game/trace/SceneLayout.h"
#include "game/trace/TraceCommon.h"

using Engine::Vector2;

namespace {

class BackgroundDragE2E : public AppTest::Fixture {
protected:
    static Vector2 ToScreen(Vector2 world) {
        return Engine::Camera::main()->WorldToScreenPoint({world.x, world.y, 0}).xy();
    }
    // The home button at the start of the next frame, back in the app `frames` later.
    static void ScriptHomeButton(int frames) {
        const int next = Engine::Time::frameCount() + 1;
        Engine::InputScript::Start(Engine::InputScript::Parse(std::to_string(next) + " pause\n" +
                                                              std::to_string(next + frames) + " resume\n"));
    }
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
