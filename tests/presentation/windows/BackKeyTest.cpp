/*
 * Presses the back key in different states of the window canvas and checks who takes it. An open
 * toast, gate or window comes before the scene; with none open, the OnBackButtonAction handlers
 * are asked, and if none answers true, a table keyed by scene name loads another scene or asks
 * whether to exit. A running slide or the loading overlay blocks the key before the handlers. The
 * tests open a scene, press, let frames pass and read the scene name, the closing flags and the
 * number of exit dialogs.
 */
#include <vector>

#include "android/AlertDialog.h"
#include "presentation/scenes/SceneFixtures.h"
#include "presentation/windows/LumoNotification.h"
#include "presentation/windows/WindowFixtures.h"

using namespace LumoCore;
using namespace PresentationTest;

namespace {

class BackKeyTest : public WindowFixture {
protected:
    void SetUp() override {
        WindowFixture::SetUp();
        RegisterTransitionScenes();
        Engine::GameObject::Create("ScreenLoader")->AddComponent<ScreenLoader>();
        // The flag chooses between a slide (true) and a load at once (false). Two slides to One,
        // Three jumps to Two, and One names AndroidDialog, which brings up the exit question and
        // not a scene.
        wm()->AddNameBackScene(Name_Back_Scene{{"Two", {"One", true}},
                                               {"Three", {"Two", false}},
                                               {"One", {"AndroidDialog", false}}});
    }
    void Open(const std::string& scene) {
        Engine::SceneManager::LoadScene(scene);
        Frames(1);
        // A failed ASSERT leaves just this helper, not the calling test, which then runs on in the
        // wrong scene.
        ASSERT_EQ(SceneName(), scene);
    }
    static std::string SceneName() { return Engine::SceneManager::GetActiveScene().name(); }
    // 60 frames outlast the closings and slides started in these tests.
    void Settle() { Frames(60); }
    static size_t ExitQuestions() { return Android::AlertDialog::Showing().size(); }
};

// Scene Three has a table entry leading to Two, so staying in Three shows that the window
// swallowed the key and did not merely stay open.
TEST_F(BackKeyTest, MessageWindowIgnoresTheKey) {
    Open("Three");
    Window* message = wm()->OpenWindow("Message");
    ASSERT_NE(message, nullptr);
    PressBack();
    Settle();
    EXPECT_FALSE(message->IsClosing());
    EXPECT_EQ(SceneName(), "Three");
}

TEST_F(BackKeyTest, ToastClosesFirstThenTheWindow) {
    auto* window = static_cast<TestWindow*>(wm()->OpenWindow("A"));
    wm()->OpenNotification("Saved");
    ASSERT_TRUE(wm()->notification->activeSelf());
    PressBack();
    Settle();
    EXPECT_FALSE(wm()->notification->activeSelf());
    EXPECT_FALSE(window->IsClosing());
    // The flag is read right after this press, without Settle, while the window is still closing.
    PressBack();
    EXPECT_TRUE(window->IsClosing());
}

// Opens both gates over a window and peels them off with one press each: date gate, multiplication
// gate, window. Settle in between lets each closing finish before the next press.
TEST_F(BackKeyTest, GatesTakeTheKeyBeforeWindows) {
    wm()->OpenWindow("A");
    wm()->OpenPerentalControlWithAction(nullptr, nullptr, true);
    wm()->OpenPerentalControlWithAction(nullptr, nullptr, false);
    auto* date = wm()->ParentalGateDateObject();
    auto* math = wm()->ParentalGateMathObject();
    ASSERT_TRUE(date->activeSelf() && math->activeSelf());
    PressBack();
    Settle();
    EXPECT_FALSE(date->activeSelf());
    EXPECT_TRUE(math->activeSelf());
    PressBack();
    Settle();
    EXPECT_FALSE(math->activeSelf());
    auto* window = static_cast<TestWindow*>(wm()->GetActiveWindow());
    ASSERT_NE(window, nullptr);
    PressBack();
    EXPECT_TRUE(window->IsClosing());
}

// Stands in a toast that lost its own component.
class StrayPiece : public Engine::Component {
public:
    ENGINE_CLONEABLE(StrayPiece)
};

TEST_F(BackKeyTest, UnknownActiveComponentIsLogged) {
    Engine::GameObject* toast = wm()->notification.Get();
    // Removed at once, not at the end of the frame, so the press finds the toast active with a
    // component it has no case for. The log must name that type.
    Engine::DestroyImmediate(toast->GetComponent<LumoNotification>());
    toast->AddComponent<StrayPiece>();
    toast->SetActive(true);
    PressBack();
    EXPECT_TRUE(Log().Contains("No case found for a window StrayPiece"));
}

// The first handler answers true and the second false. Stopping at the first true would leave
// calls as {1}, and taking the last answer would let the table move Two to One.
TEST_F(BackKeyTest, EveryChainHandlerRunsAndAnyTrueConsumesTheKey) {
    Open("Two");
    std::vector<int> calls;
    WindowManager::OnBackButtonAction.Add([&] {
        calls.push_back(1);
        return true;  // e.g. a "Home" scene button that navigated
    });
    WindowManager::OnBackButtonAction.Add([&] {
        calls.push_back(2);
        return false;
    });
    PressBack();
    Settle();
    EXPECT_EQ(calls, (std::vector<int>{1, 2}));
    EXPECT_FALSE(ScreenLoader::instance->IsLoadingScreen());
    EXPECT_EQ(SceneName(), "Two");  // no second navigation from the table
}

TEST_F(BackKeyTest, ChainThatAnswersFalseFallsThroughToTheTable) {
    Open("Three");
    int calls = 0;
    // The comma expression counts the call and then answers false.
    WindowManager::OnBackButtonAction.Add([&] { return ++calls, false; });
    PressBack();
    Frames(2);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(SceneName(), "Two");  // without animation: loaded at once
}

TEST_F(BackKeyTest, TableSlidesLeftOrAsksToExit) {
    Open("Two");
    float startX = 0;
    ScreenLoader::OnStartLoadingScreenCallback.Add([&](Engine::Ref<Engine::GameObject>) {
        // Read in the callback at the start of the slide, because the position changes from then
        // on. Minus one screen width means that the new scene comes in from the left.
        startX = ScreenLoader::instance->nextCanvas->transform()->GetChild(0)->localPosition().x;
    });
    PressBack();
    EXPECT_TRUE(ScreenLoader::instance->IsLoadingScreen());
    Settle();
    EXPECT_EQ(SceneName(), "One");
    EXPECT_FLOAT_EQ(startX, -SCREEN_WIDTH);
    EXPECT_EQ(ExitQuestions(), 0u);
    // The same key now meets the entry of One: one exit question and no scene change.
    PressBack();
    Settle();
    EXPECT_EQ(ExitQuestions(), 1u);
    EXPECT_EQ(SceneName(), "One");
}

TEST_F(BackKeyTest, SceneWithoutEntryIgnoresTheKey) {
    Open("Bare");
    PressBack();
    Settle();
    EXPECT_EQ(SceneName(), "Bare");
    EXPECT_EQ(ExitQuestions(), 0u);
}

TEST_F(BackKeyTest, IgnoredDuringASlideAndUnderTheLoadingOverlay) {
    Open("Three");
    // Starts a slide of half a second; three frames later it is still running when the key is
    // pressed.
    ScreenLoader::instance->MoveToScene("Two", ScreenTransitionDirection::Right, 0.5f, ScreenTransition::Slide, {});
    Frames(3);
    ASSERT_TRUE(ScreenLoader::instance->IsLoadingScreen());
    int calls = 0;
    // Answers true, so once the key gets through, the table does not change the scene as well.
    WindowManager::OnBackButtonAction.Add([&] { return ++calls, true; });
    PressBack();
    EXPECT_EQ(calls, 0);
    Settle();
    ASSERT_EQ(SceneName(), "Two");

    Utils::ShowAvalibleLoading();
    PressBack();
    EXPECT_EQ(calls, 0);
    Utils::HideAvalibleLoading();
    // With the overlay hidden the same handler is reached, so the earlier zeros came from the
    // blocking and not from a handler that was never connected.
    PressBack();
    EXPECT_EQ(calls, 1);
}

}  // namespace
