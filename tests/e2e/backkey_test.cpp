/*
 * Drives the headless app with injected back key presses and checks what takes them: a window on
 * top, or the table of back scenes when no window is open. Every test starts the app on an empty
 * device folder and steps frames until Home is active, so the tests can rely on the loader's
 * managers being there. A press does nothing by itself; the frame stepped after it handles the
 * key. The tests add their own scenes, table entries and window template to the running app before
 * they press anything.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "app/AppMain.h"
#include "app/AppOptions.h"
#include "engine/core/Core.h"
#include "engine/input/TestInput.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "presentation/scenes/ScreenLoader.h"
#include "presentation/scenes/ScreenOrientationManager.h"
#include "presentation/sound/SoundManager.h"
#include "presentation/windows/Window.h"
#include "presentation/windows/WindowManager.h"
#include "support/AppFixture.h"

namespace fs = std::filesystem;
using namespace LumoCore;

namespace {

// Ends its closing in the same call instead of waiting for a later CloseWindowEnd. That is why a
// single back key frame is enough for both the close and the destroy event below.
class PlainWindow : public Window {
public:
    ENGINE_CLONEABLE(PlainWindow)
    void CloseWindow() override {
        Window::CloseWindow();
        CloseWindowEnd();
    }
};

void BuildSlidingScene(Engine::Scene& scene) {
    Engine::GameObject* root = scene.CreateGameObject("Canvas");
    root->ReplaceTransform<Engine::RectTransform>();
    root->AddComponent<Engine::Canvas>();
    // The child is 640 by 360, the same size the fixture gives the app, so it fills the screen
    // during a slide.
    auto* screen = Engine::GameObject::Create<Engine::RectTransform>("Screen", root->transform());
    static_cast<Engine::RectTransform*>(screen->transform())->SetSizeDelta({640, 360});
}

class BackKeyE2E : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run side by side out of each other's device
        // folder.
        device = fs::temp_directory_path() / ("lumo_backkey_e2e_" + std::to_string(::getpid()));
        fs::remove_all(device);
        // A fatal failure here skips the test body, but TearDown still runs.
        ASSERT_TRUE(AppTest::StartApp(AppTest::HeadlessOptions(device.string(), 640, 360)));
        // Start, then the splash (a first launch cannot skip it), then Home.
        for (int i = 0; i < 900 && Active() != "Home"; ++i) Engine::Application::Step(1);
    }
    void TearDown() override {
        LumoApp::ShutDown();
        fs::remove_all(device);
    }
    static std::string Active() { return Engine::SceneManager::GetActiveScene().name(); }
    static void Back() {
        Engine::TestInput::BackKey();
        Engine::Application::Step(1);
    }
    fs::path device;
};

TEST_F(BackKeyE2E, ManagersComeFromTheLoaderWithTheBackSceneTable) {
    ASSERT_NE(ScreenLoader::instance, nullptr);
    ASSERT_NE(WindowManager::instance, nullptr);
    ASSERT_NE(ScreenOrientationManager::Instance(), nullptr);
    EXPECT_EQ(Active(), "Home");
    const auto& table = WindowManager::instance->nameBackScene;
    ASSERT_EQ(table.count("SceneSelection"), 1u);
    EXPECT_EQ(table.at("SceneSelection").backScene, "Home");
    EXPECT_TRUE(table.at("SceneSelection").withAnimation);
    EXPECT_EQ(table.at("Home").backScene, "AndroidDialog");
}

TEST_F(BackKeyE2E, BackKeyWalksBackThroughTheTableWithTheSlide) {
    Engine::SceneList::Register(20, "BackFrom", BuildSlidingScene);
    Engine::SceneList::Register(21, "BackTo", BuildSlidingScene);
    // The entry reads as scene, then target and whether to slide: back from BackFrom goes to
    // BackTo with animation.
    WindowManager::instance->AddNameBackScene(Name_Back_Scene{{"BackFrom", {"BackTo", true}}});
    Engine::SceneManager::LoadScene("BackFrom");
    Engine::Application::Step(2);
    ASSERT_EQ(Active(), "BackFrom");
    Back();
    // One frame after the key the slide is already running, which is the state the second press
    // needs.
    EXPECT_TRUE(ScreenLoader::instance->IsLoadingScreen());
    Back();  // ignored while sliding
    Engine::Application::Step(60);
    EXPECT_FALSE(ScreenLoader::instance->IsLoadingScreen());
    EXPECT_EQ(Active(), "BackTo");
    // The slide must leave no Canvas among the persistent roots. One already marked for
    // destruction counts as gone.
    int canvases = 0;
    for (auto* root : Engine::SceneManager::GetPersistentScene().GetRootGameObjects())
        canvases += root->name == "Canvas" && !root->isDestroyPending();
    EXPECT_EQ(canvases, 0);

    // A scene entry without animation loads at once.
    WindowManager::instance->AddNameBackScene(Name_Back_Scene{{"BackTo", {"SceneSelection", false}}});
    Back();
    Engine::Application::Step(2);
    EXPECT_EQ(Active(), "SceneSelection");
}

TEST_F(BackKeyE2E, WindowOpensAndClosesWithItsSounds) {
    Engine::Templates::Register("LumoCore/Windows/E2EWindow", [](Engine::GameObject& root) {
        root.ReplaceTransform<Engine::RectTransform>();
        auto* window = root.AddComponent<PlainWindow>();
        // Only the open sound is set. The close sound stays unset, so the name seen at the end has
        // to come from the defaults.
        window->openWindowSoundName = "Button Appears";
    });
    ASSERT_NE(SoundManager::instance, nullptr);
    int opened = 0, closed = 0, destroyed = 0;
    // The handlers capture locals by reference while the events are static, so they are removed
    // before the locals go out of scope.
    auto t1 = Window::OnWindowOpenEvent.Add([&](Window*) { ++opened; });
    auto t2 = Window::OnWindowCloseEvent.Add([&](Window*) { ++closed; });
    std::string closeSound;
    auto t3 = Window::OnWindowDestroyEvent.Add([&](Window* w) {
        ++destroyed;
        // The name is copied inside the handler, while the window can still be read.
        closeSound = w->closeWindowSoundName;
    });

    Window* window = WindowManager::instance->OpenWindow("E2EWindow");
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(SoundManager::instance->IsPlaying(0));  // the open sound
    // Waits for the open sound to end, for 600 frames at most. Otherwise the check after the back
    // key could not tell the close sound from the open one.
    for (int i = 0; i < 600 && SoundManager::instance->IsPlaying(0); ++i) Engine::Application::Step(1);
    ASSERT_FALSE(SoundManager::instance->IsPlaying(0));

    Back();  // the top window takes the key; it ends at once
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(closeSound, "Blob");  // the configured default
    EXPECT_TRUE(SoundManager::instance->IsPlaying(0));
    EXPECT_FALSE(WindowManager::instance->AreThereAnyVisibleWindows());
    EXPECT_EQ(Active(), "Home");  // the key went to the window, not the table

    Window::OnWindowOpenEvent.Remove(t1);
    Window::OnWindowCloseEvent.Remove(t2);
    Window::OnWindowDestroyEvent.Remove(t3);
}

}  // namespace
