#include <gtest/gtest.h>

#include "game/shared/DesignWidthCamera.h"
#include "game/shared/GameSceneBuilder.h"
#include "game/shared/GameTestFixture.h"

namespace {

struct FitCase {
    int w, h;
    float expected;
    float portraitWidth = 0;
};

TEST(DesignWidthCamera, ShowsAtLeastTheDesignWidth) {
    const FitCase cases[] = {
        {1280, 720, 5.0f},             // the design aspect itself
        {2560, 1080, 5.0f},            // wider: height decides, sides grow
        {1024, 768, 5.0f * (16.0f / 9.0f) / (4.0f / 3.0f)},
        {720, 1280, 5.0f * (16.0f / 9.0f) / (720.0f / 1280.0f)},
        // Portrait with the scene's own width: 10 units across a 9:16 screen, 14 across a 3:4 one.
        {720, 1280, 5.0f * 1280.0f / 720.0f, 10},
        {768, 1024, 7.0f * 1024.0f / 768.0f, 14},
        {1000, 1100, 5.0f, 8},        // nearly square: never less than the landscape height
        {1024, 768, 5.0f * (16.0f / 9.0f) / (4.0f / 3.0f), 10},  // landscape ignores it
        {0, 720, 5.0f},                // no screen yet: keep the scene's own size
        {1280, 0, 5.0f},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(LumoGame::FitOrthographicSize(5, c.w, c.h, c.portraitWidth), c.expected, 1e-4f) << c.w << "x" << c.h;
}

class DesignWidthCameraScene : public GameTest::Fixture {};

TEST_F(DesignWidthCameraScene, FollowsTheScreenWhenItChanges) {
    Engine::SceneList::Register(0, "Start", [](Engine::Scene&) {});
    Engine::SceneList::Register(1, "Game", [](Engine::Scene& scene) {
        LumoGame::GameSceneOptions options;
        options.homeButton = options.finishButton = false;
        LumoGame::BuildGameScene(scene, options);
    });
    Engine::Screen::SetPhysicalSize(1024, 768);
    Engine::SceneManager::LoadScene("Game");
    Frames(2);
    ASSERT_NE(Engine::Camera::main(), nullptr);
    const float view43 = 2 * Engine::Camera::main()->orthographicSize * (1024.0f / 768.0f);
    EXPECT_NEAR(view43, 2 * 5 * (16.0f / 9.0f), 1e-3f);  // the whole design width is visible

    Engine::Screen::SetPhysicalSize(1280, 720);
    Frames(1);
    EXPECT_NEAR(Engine::Camera::main()->orthographicSize, 5.0f, 1e-5f);
}

TEST_F(DesignWidthCameraScene, OverlayCanvasKeepsTheDesignWidthOnNarrowScreens) {
    Engine::SceneList::Register(0, "Start", [](Engine::Scene& scene) {
        LumoGame::CreateOverlayCanvas(scene, "Canvas", 5);
    });
    const struct {
        int w, h;
        float scale;  // screen pixels per canvas unit
    } cases[] = {
        {1280, 720, 720.0f / 1536.0f},                      // height matched at the design aspect
        {2560, 1080, 1080.0f / 1536.0f},                    // wider: still the height
        {1024, 768, 1024.0f / (1536.0f * 16.0f / 9.0f)},    // narrower: the design width
        {720, 1280, 720.0f / 1536.0f},                      // portrait: its 10 world units across
    };
    Engine::SceneManager::LoadScene(0);
    Frames(1);
    auto* scaler = Engine::GameObject::Find("Canvas")->GetComponent<Engine::CanvasScaler>();
    for (const auto& c : cases) {
        Engine::Screen::SetPhysicalSize(c.w, c.h);
        Frames(1);
        EXPECT_NEAR(scaler->ComputeScaleFactor(static_cast<float>(c.w), static_cast<float>(c.h), 96), c.scale, 1e-4f)
            << c.w << "x" << c.h;
    }
}

}  // namespace
