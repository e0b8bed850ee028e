/*
 * Checks the timing and end state of the shared move, scale, shake and fade helpers by stepping
 * frames, 60 to a second. One object carries both managers, and adding them publishes their
 * Instance pointers. Tweens take a target, a duration and an optional callback, and counters
 * captured by reference show whether and how often it ran. Fades are routines, so those tests also
 * ask the returned handle whether it is still running.
 */
#include <gtest/gtest.h>

#include "engine/render/SpriteRenderer.h"
#include "game/shared/GameTestFixture.h"

namespace {

// For values at rest. Checks in the middle of a tween allow more, since a single frame already
// shifts the value noticeably.
constexpr float EPS = 1e-3f;

class SharedManagersTest : public GameTest::Fixture {
protected:
    void SetUp() override {
        Fixture::SetUp();
        // Must follow the base SetUp, whose reset clears the world and both Instance pointers.
        managers = Engine::GameObject::Create("Managers");
        tweens = managers->AddComponent<TweenManager>();
        tools = managers->AddComponent<ToolsManager>();
    }
    Engine::SpriteRenderer* MakeSprite(Engine::Color color) {
        auto* renderer = Engine::GameObject::Create("Sprite")->AddComponent<Engine::SpriteRenderer>();
        renderer->color = color;
        return renderer;
    }
    Engine::GameObject* managers = nullptr;
    TweenManager* tweens = nullptr;
    ToolsManager* tools = nullptr;
};

TEST_F(SharedManagersTest, InstancesArePublishedAtCreationAndClearedAtDestruction) {
    EXPECT_EQ(TweenManager::Instance, tweens);
    EXPECT_EQ(ToolsManager::Instance, tools);
    Engine::Destroy(managers);
    Frames(1);
    EXPECT_EQ(TweenManager::Instance, nullptr);
    EXPECT_EQ(ToolsManager::Instance, nullptr);
}

TEST_F(SharedManagersTest, MoveToIsLinearByDefaultAndCallsBackOnceAtTheEnd) {
    auto* parent = Engine::GameObject::Create("Parent");
    parent->transform()->SetPosition({10, 0, 0});
    auto* world = Engine::GameObject::Create("World", parent->transform());
    auto* local = Engine::GameObject::Create("Local", parent->transform());
    world->transform()->SetLocalPosition({0, 0, 0});
    local->transform()->SetLocalPosition({0, 0, 0});
    int worldDone = 0, localDone = 0;
    // The flag after the ease picks the space: false is world, true is local. With the parent at x
    // 10, the same target x of 2 ends at world x 2 here and at world x 12 for the local move
    // below.
    tweens->MoveTo(world, {2, 4, 0}, 1.0f, Engine::Ease::Linear, false, [&] { ++worldDone; });
    tweens->MoveTo(local, {2, 4, 0}, 1.0f, Engine::Ease::Linear, true, [&] { ++localDone; });
    // Default ease is linear: halfway in time is halfway in space.
    tweens->MoveTo(Engine::GameObject::Create("Default"), {6, 0, 0}, 1.0f);
    auto* byDefault = Engine::GameObject::Find("Default");

    // 30 frames are half of the second. The world move began at x 10 and aims at 2, so it is at 6;
    // the default one runs from 0 to 6 and is at 3.
    Frames(30);
    EXPECT_NEAR(byDefault->transform()->position().x, 3.0f, 0.02f);
    EXPECT_NEAR(world->transform()->position().x, 6.0f, 0.05f);
    EXPECT_EQ(worldDone + localDone, 0);

    // 65 frames in all, just past the end of the one-second tweens.
    Frames(35);
    EXPECT_EQ(worldDone, 1);
    EXPECT_EQ(localDone, 1);
    EXPECT_NEAR(world->transform()->position().x, 2.0f, EPS);
    EXPECT_NEAR(world->transform()->position().y, 4.0f, EPS);
    EXPECT_NEAR(local->transform()->localPosition().x, 2.0f, EPS);
    EXPECT_NEAR(local->transform()->position().x, 12.0f, EPS);
    // More frames after the end, to show that the callback does not repeat.
    Frames(30);
    EXPECT_EQ(worldDone, 1);
}

TEST_F(SharedManagersTest, ScaleToNeverChangesZ) {
    auto* go = Engine::GameObject::Create("Scaled");
    go->transform()->SetLocalScale({1, 1, 3});
    int done = 0;
    tweens->ScaleTo(go, 0.5f, 2, 4, Engine::Ease::Linear, [&] { ++done; });
    // 15 of 30 frames: x is halfway from 1 to 2 and y halfway from 1 to 4. The z is compared
    // exactly, because it must not be written at all.
    Frames(15);
    Engine::Vector3 mid = go->transform()->localScale();
    EXPECT_NEAR(mid.x, 1.5f, 0.05f);
    EXPECT_NEAR(mid.y, 2.5f, 0.1f);
    EXPECT_EQ(mid.z, 3.0f);
    // A z set by someone else meanwhile is left alone too.
    go->transform()->SetLocalScale({mid.x, mid.y, 7});
    Frames(20);
    EXPECT_EQ(done, 1);
    Engine::Vector3 end = go->transform()->localScale();
    EXPECT_NEAR(end.x, 2.0f, EPS);
    EXPECT_NEAR(end.y, 4.0f, EPS);
    EXPECT_EQ(end.z, 7.0f);
}

TEST_F(SharedManagersTest, ScaleToWithANamedEase) {
    auto* go = Engine::GameObject::Create("Scaled");
    tweens->ScaleTo(go, 1.0f, 0, 0, Engine::Ease::InBack);
    // Early in the 60 frames, while InBack still moves away from its target. The target is 0, so
    // the scale rises above 1.
    Frames(6);
    // Ease-in back first swings past the start.
    EXPECT_GT(go->transform()->localScale().x, 1.0f);
    EXPECT_EQ(go->transform()->localScale().z, 1.0f);
}

TEST_F(SharedManagersTest, ShakeRotationCallsBackAndReturnsToTheStart) {
    auto* go = Engine::GameObject::Create("Shaken");
    int done = 0;
    tweens->ShakeRotation(go, 'z', 30, 0.5f, Engine::Ease::Linear, [&] { ++done; });
    // The shake lasts 30 frames: no callback after 10, one by 35, with the angle back at its
    // start.
    Frames(10);
    EXPECT_EQ(done, 0);
    Frames(25);
    EXPECT_EQ(done, 1);
    EXPECT_NEAR(go->transform()->localEulerAngles().z, 0.0f, 0.01f);
}

TEST_F(SharedManagersTest, BadArgumentsStartNothing) {
    int done = 0;
    auto* go = Engine::GameObject::Create("Shaken");
    // An unknown axis or a null target gives an inactive tween, and its callback is dropped, not
    // called at once.
    EXPECT_FALSE(tweens->ShakeRotation(go, 'q', 30, 0.5f, Engine::Ease::Linear, [&] { ++done; }).IsActive());
    EXPECT_FALSE(tweens->MoveTo(nullptr, {1, 1, 1}, 0.5f, Engine::Ease::Linear, false, [&] { ++done; }).IsActive());
    EXPECT_FALSE(tweens->ScaleTo(nullptr, 0.5f, 1, 1).IsActive());
    Frames(60);
    EXPECT_EQ(done, 0);
    EXPECT_GE(Log().Count(Engine::LogLevel::Error), 1u);
}

TEST_F(SharedManagersTest, TweenOfADestroyedObjectNeverCallsBack) {
    auto* go = Engine::GameObject::Create("Gone");
    int done = 0;
    tweens->MoveTo(go, {5, 0, 0}, 0.5f, Engine::Ease::Linear, false, [&] { ++done; });
    Frames(5);
    // Destroyed 5 frames into a 30-frame move. The tween has to end with its target, without
    // reporting completion.
    Engine::Destroy(go);
    Frames(60);
    EXPECT_EQ(done, 0);
}

TEST_F(SharedManagersTest, FadeInColorLeavesAnOpaqueSpriteAsItWas) {
    auto* renderer = MakeSprite({1, 0, 0, 1});
    // Alpha is already 1, so the routine ends within this call and never gets to turning the
    // sprite white.
    Engine::RoutineHandle handle = tools->FadeInColorRoutine(renderer, 1);
    EXPECT_FALSE(handle.IsRunning());
    Frames(3);
    EXPECT_EQ(renderer->color.r, 1.0f);
    EXPECT_EQ(renderer->color.g, 0.0f);
    EXPECT_EQ(renderer->color.b, 0.0f);
    EXPECT_EQ(renderer->color.a, 1.0f);
}

TEST_F(SharedManagersTest, FadeInColorWhitensAndEndsOnceAlphaReachesOne) {
    auto* renderer = MakeSprite({1, 0, 0, 0});
    // The rate is alpha per second: 2 adds 2/60 a frame and takes about 30 frames from 0 to 1.
    Engine::RoutineHandle handle = tools->FadeInColorRoutine(renderer, 2);
    // The first step runs at once, by this frame's time.
    EXPECT_EQ(renderer->color.r, 1.0f);
    EXPECT_EQ(renderer->color.g, 1.0f);
    EXPECT_EQ(renderer->color.b, 1.0f);
    EXPECT_LT(renderer->color.a, 0.1f);
    Frames(20);
    EXPECT_TRUE(handle.IsRunning());
    // The step at the start and the 20 frames make 21 steps, so alpha is about 21 * 2 / 60 = 0.7.
    EXPECT_NEAR(renderer->color.a, 21 * 2.0f / 60.0f, 0.05f);
    Frames(15);
    EXPECT_FALSE(handle.IsRunning());
    EXPECT_GE(renderer->color.a, 1.0f);
    // Alpha may pass 1, but by no more than one step.
    EXPECT_LT(renderer->color.a, 1.0f + 2.0f / 60.0f + EPS);
}

TEST_F(SharedManagersTest, FadeInColorAtRateOneTakesAboutASecond) {
    auto* renderer = MakeSprite({1, 1, 1, 0});
    Engine::RoutineHandle handle = tools->FadeInColorRoutine(renderer, 1);
    // 55 frames fall short of a second; the 10 that follow pass it.
    Frames(55);
    EXPECT_TRUE(handle.IsRunning());
    EXPECT_LT(renderer->color.a, 1.0f);
    Frames(10);
    EXPECT_FALSE(handle.IsRunning());
}

TEST_F(SharedManagersTest, FadeInColorOnAnotherHostAndOnADestroyedSprite) {
    auto* renderer = MakeSprite({1, 1, 1, 0.5f});
    auto* host = Engine::GameObject::Create("Host")->AddComponent<TweenManager>();
    // FadeInColor is static, so another component can host the routine.
    Engine::RoutineHandle handle = host->StartRoutine(ToolsManager::FadeInColor(renderer, 1));
    Frames(5);
    EXPECT_TRUE(handle.IsRunning());
    // The host lives on, so the routine itself has to notice that the renderer is gone and end.
    Engine::Destroy(renderer->gameObject());
    Frames(3);
    EXPECT_FALSE(handle.IsRunning());
}

}  // namespace
