/*
 * Drives the scene-changing buttons by tap, by back key and by direct call, then checks which
 * scene results. Each test starts in an empty Game scene to which the fixture adds a camera, an
 * event system and a canvas. Open-scene buttons join the shared back-button action, and a home
 * button answers it by loading its scene if a raycast finds its own object on top. Loads are
 * checked after at least one stepped frame.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/shared/GameSceneBuilder.h"
#include "game/shared/GameTestFixture.h"

namespace {

class SceneButtonsTest : public GameTest::Fixture {
protected:
    void SetUp() override {
        Fixture::SetUp();
        RegisterScenes({"Game", "Home", "ThirdGamePlay", "GameOver"});
        Engine::SceneManager::LoadScene("Game");
        Frames(1);
        ASSERT_EQ(ActiveScene(), "Game");
        // Made after Game has become active; objects made earlier would go away with the scene
        // being left.
        MakeCamera();
        MakeEventSystem();
        canvas = MakeCanvas("SceneCanvas", 5);
    }
    // A window-like overlay above the scene canvas, covering the whole screen.
    void CoverScreen() {
        // Order 1000 lies above the scene canvas at 5, so a raycast meets the window first.
        Engine::Canvas* windows = MakeCanvas("WindowCanvas", 1000);
        auto* cover = MakeImage(windows, "Window", {0, 0}, {float(screenW), float(screenH)});
        (void)cover;
    }
    Engine::Canvas* canvas = nullptr;
};

// handled is what Run must return and sceneAfter the active scene one frame later. The two are
// separate because a covered home button uses up the key and still leaves Game active.
struct BackKeyCase {
    const char* name;
    std::vector<const char*> targets;  // buttons in the order they join the back key
    bool covered;
    bool handled;
    const char* sceneAfter;
};

// GoogleTest finds this through argument-dependent lookup, so it has to stay in the namespace of
// BackKeyCase.
void PrintTo(const BackKeyCase& c, std::ostream* os) { *os << c.name; }

class BackKeyTable : public SceneButtonsTest, public ::testing::WithParamInterface<BackKeyCase> {};

TEST_P(BackKeyTable, HomeButtonsAnswerTheBackKey) {
    const BackKeyCase& c = GetParam();
    // The buttons are 100 units wide and 150 apart, so two of them sit at -120 and 30 and do not
    // overlap.
    float x = -120;
    for (const char* target : c.targets) {
        MakeOpenSceneButton(canvas, std::string("To") + target, target, {x, 0});
        x += 150;
    }
    if (c.covered) CoverScreen();
    Frames(1);
    ASSERT_EQ(LumoCore::WindowManager::OnBackButtonAction.Count(), c.targets.size());

    // A button with another target lets the key pass on: ThirdGamePlay alone gives false, while
    // next to it a home button is reached whether it joined first or second.
    EXPECT_EQ(LumoCore::WindowManager::OnBackButtonAction.Run(), c.handled);
    Frames(1);
    EXPECT_EQ(ActiveScene(), c.sceneAfter);
}

INSTANTIATE_TEST_SUITE_P(
    OpenSceneButton, BackKeyTable,
    ::testing::Values(BackKeyCase{"HomeUncovered", {"Home"}, false, true, "Home"},
                      BackKeyCase{"HomeCoveredByWindow", {"Home"}, true, true, "Game"},
                      BackKeyCase{"OtherTargetOnly", {"ThirdGamePlay"}, false, false, "Game"},
                      BackKeyCase{"HomeJoinedFirst", {"Home", "ThirdGamePlay"}, false, true, "Home"},
                      BackKeyCase{"HomeJoinedSecond", {"ThirdGamePlay", "Home"}, false, true, "Home"},
                      BackKeyCase{"BothCovered", {"ThirdGamePlay", "Home"}, true, true, "Game"}),
    [](const ::testing::TestParamInfo<BackKeyCase>& info) { return std::string(info.param.name); });

TEST_F(SceneButtonsTest, RaycastSeesOnlyTheButtonsOwnObjectOnTop) {
    OpenSceneButton* button = MakeOpenSceneButton(canvas, "ToHome", "Home", {50, 20});
    Frames(1);
    EXPECT_TRUE(button->IsObjectRaycastNotBlocked());

    // A sibling drawn later lies on top of it.
    MakeImage(canvas, "Sticker", {50, 20}, {20, 20});
    EXPECT_FALSE(button->IsObjectRaycastNotBlocked());
}

TEST_F(SceneButtonsTest, NoHitAtAllCountsAsBlocked) {
    OpenSceneButton* button = MakeOpenSceneButton(canvas, "ToHome", "Home");
    // With its image out of raycasts the button's point hits nothing, which is treated like being
    // covered: the key is used up but no scene loads.
    button->GetComponent<Engine::Image>()->raycastTarget = false;
    Frames(1);
    EXPECT_FALSE(button->IsObjectRaycastNotBlocked());
    EXPECT_TRUE(button->OnBackButton());
    Frames(1);
    EXPECT_EQ(ActiveScene(), "Game");
}

TEST_F(SceneButtonsTest, ButtonOnCameraCanvasIsFoundThroughTheCamera) {
    Engine::Canvas* cameraCanvas = MakeCanvas("CameraCanvas", 5, Engine::RenderMode::ScreenSpaceCamera);
    OpenSceneButton* button = MakeOpenSceneButton(cameraCanvas, "ToHome", "Home", {-100, 60});
    Frames(1);
    EXPECT_TRUE(button->IsObjectRaycastNotBlocked());
    CoverScreen();
    EXPECT_FALSE(button->IsObjectRaycastNotBlocked());
}

TEST_F(SceneButtonsTest, TapLoadsTheTargetAndLeavingTheSceneUnjoinsTheBackKey) {
    MakeOpenSceneButton(canvas, "ToThird", "ThirdGamePlay", {0, 0});
    Frames(1);
    ASSERT_EQ(LumoCore::WindowManager::OnBackButtonAction.Count(), 1u);
    // The button at {0, 0} is in the middle of the screen, here at (200, 150).
    Tap({screenW / 2.0f, screenH / 2.0f});
    Frames(1);
    EXPECT_EQ(ActiveScene(), "ThirdGamePlay");
    // The button went away with its scene; a handler left in the list would be called on a
    // destroyed object.
    EXPECT_EQ(LumoCore::WindowManager::OnBackButtonAction.Count(), 0u);
}

TEST_F(SceneButtonsTest, UnknownTargetChangesNothing) {
    OpenSceneButton* button = MakeOpenSceneButton(canvas, "ToNowhere", "Nowhere");
    Frames(1);
    button->OnClick();
    Frames(2);
    EXPECT_EQ(ActiveScene(), "Game");
    // The failed load shows up in the log as an error, not as an exception.
    EXPECT_GE(Log().Count(Engine::LogLevel::Error), 1u);
}

TEST_F(SceneButtonsTest, FinishButtonRaisesItsEventAndOpensGameOverOverTheGame) {
    Engine::GameObject* go = MakeImage(canvas, "Finish", {0, 0}, {100, 100});
    go->AddComponent<Engine::Button>();
    go->AddComponent<EndSceneButton>();
    int raised = 0;
    // The handler refers to a local and is not removed here; the fixture's Reset clears the list
    // after the test.
    EndSceneButton::OnEndSceneAction.Add([&raised] { ++raised; });
    Frames(1);

    Tap({screenW / 2.0f, screenH / 2.0f});
    Frames(1);
    EXPECT_EQ(raised, 1);
    EXPECT_TRUE(Engine::SceneManager::GetSceneByName("GameOver").IsValid());
    // Both scenes are valid, so GameOver was added to Game and did not replace it.
    EXPECT_TRUE(Engine::SceneManager::GetSceneByName("Game").IsValid());
}

TEST_F(SceneButtonsTest, FinishButtonWithoutSubscribersStillOpensGameOver) {
    Engine::GameObject* go = Engine::GameObject::Create("Finish");
    auto* button = go->AddComponent<EndSceneButton>();
    button->OnClick();
    Frames(1);
    EXPECT_TRUE(Engine::SceneManager::GetSceneByName("GameOver").IsValid());
}

TEST_F(SceneButtonsTest, BuiltGameSceneHasOneOfEachSharedPiece) {
    // Index 9 is clear of 0 to 4, which RegisterScenes filled in SetUp.
    Engine::SceneList::Register(9, "Built", [](Engine::Scene& s) { LumoGame::BuildGameScene(s); });
    Engine::SceneManager::LoadScene("Built");
    Frames(2);
    ASSERT_EQ(ActiveScene(), "Built");
    ASSERT_NE(TweenManager::Instance, nullptr);
    ASSERT_NE(ToolsManager::Instance, nullptr);
    EXPECT_EQ(TweenManager::Instance->gameObject()->scene().name(), "Built");

    Engine::GameObject* home = Engine::GameObject::Find(LumoGame::HOME_BUTTON_OBJECT);
    Engine::GameObject* finish = Engine::GameObject::Find(LumoGame::FINISH_BUTTON_OBJECT);
    ASSERT_NE(home, nullptr);
    ASSERT_NE(finish, nullptr);
    EXPECT_EQ(home->GetComponent<OpenSceneButton>()->sceneName(), "Home");
    EXPECT_NE(finish->GetComponent<EndSceneButton>(), nullptr);
    // Home top left, finish top right.
    EXPECT_LT(home->transform()->position().x, screenW / 2.0f);
    EXPECT_GT(home->transform()->position().y, screenH / 2.0f);
    EXPECT_GT(finish->transform()->position().x, screenW / 2.0f);

    // Its own position is a point on it, so nothing else counts as covering it.
    EXPECT_TRUE(home->GetComponent<OpenSceneButton>()->IsObjectRaycastNotBlocked());
    // The back key goes home from a built scene.
    EXPECT_TRUE(LumoCore::WindowManager::OnBackButtonAction.Run());
    Frames(1);
    EXPECT_EQ(ActiveScene(), "Home");
    // The managers belonged to the scene just left and must clear their Instance, or code in the
    // next scene would find dangling pointers.
    EXPECT_EQ(TweenManager::Instance, nullptr);
    EXPECT_EQ(ToolsManager::Instance, nullptr);
}

}  // namespace
