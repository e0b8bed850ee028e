#include <vector>

#include "engine/ui/Canvas.h"
#include "engine/ui/Selectable.h"
#include "presentation/buttons/ButtonBase.h"
#include "presentation/buttons/HomeButtonsCanvas.h"
#include "presentation/buttons/HomeLayout.h"
#include "core/LibraryState.h"
#include "presentation/scenes/PresentationFixture.h"
#include "presentation/windows/PresentationSetup.h"

using namespace LumoCore;
using namespace PresentationTest;

namespace {

// Counts calls, to show that a press on the engine's button arrives at the ButtonBase override.
class CountingButton : public ButtonBase {
public:
    ENGINE_CLONEABLE(CountingButton)
    int clicks = 0;
    void OnClick() override { ++clicks; }
};

// Exposes the protected fitting operations.
class ProbeCanvas : public SceneButtonsCanvasBase {
public:
    ENGINE_CLONEABLE(ProbeCanvas)
    using SceneButtonsCanvasBase::CreateButton;
    using SceneButtonsCanvasBase::FitButtonsToScreen;
    using SceneButtonsCanvasBase::FitCanvasScalerToScreen;
};

// A library whose readiness the test sets.
class TestLibrary final : public LibraryState {
public:
    bool ready = false;
    bool IsReady() const override { return ready; }
};

// The cast is unchecked, so the object must have been made with a RectTransform or had its
// transform replaced by one.
Engine::RectTransform* Rect(Engine::GameObject* go) { return static_cast<Engine::RectTransform*>(go->transform()); }

class SceneButtonsTest : public Fixture {
protected:
    void SetUp() override {
        Fixture::SetUp();
        RegisterScenesWindowsAndButtons();
        for (const char* name : {"RateUsButton", "MoreGamesButton", "ConnectDevicesButton"}) {
            Engine::Templates::Register(std::string("LumoCore/Templates/") + name, [name](Engine::GameObject& root) {
                root.ReplaceTransform<Engine::RectTransform>();
                // Corner buttons: the more-games one sits bottom right.
                Rect(&root)->SetAnchoredPosition(std::string(name) == "MoreGamesButton" ? Engine::Vector2{-40, 30}
                                                                                         : Engine::Vector2{25, -70});
            });
        }
    }
    ProbeCanvas* MakeProbe() {
        auto* go = Engine::GameObject::Create<Engine::RectTransform>("Probe");
        go->AddComponent<Engine::Canvas>();
        auto* scaler = go->AddComponent<Engine::CanvasScaler>();
        scaler->referenceResolution = {1024, 2048};
        return go->AddComponent<ProbeCanvas>();
    }
    HomeLayout* MakeLayout() {
        auto* layout = Engine::GameObject::Create("HomeLayout")->AddComponent<HomeLayout>();
        layout->templatePath = HOME_BUTTONS_CANVAS_TEMPLATE;
        return layout;
    }
    TestLibrary library;  // installed by the tests that wait for it; the reset uninstalls it
};

// On the two extreme shapes a button moves 60 units away from zero, along x when very wide and
// along y when very tall. From x = -40 it goes to -100 and from 25 to 85; an x of 0 counts as
// positive and becomes 60. The other axis stays, and plain Wide and Tall move nothing.
TEST_F(SceneButtonsTest, ButtonsArePushedOutwardOnExtremeScreens) {
    struct Row {
        ScreenType type;
        Engine::Vector2 from, to;
    };
    const Row rows[] = {
        {ScreenType::VeryWide, {-40, 10}, {-100, 10}}, {ScreenType::VeryWide, {25, -5}, {85, -5}},
        {ScreenType::VeryWide, {0, 0}, {60, 0}},       {ScreenType::Wide, {-40, 10}, {-40, 10}},
        {ScreenType::VeryTall, {-40, 10}, {-40, 70}},  {ScreenType::VeryTall, {5, -30}, {5, -90}},
        {ScreenType::Tall, {5, -30}, {5, -30}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(static_cast<int>(r.type));
        auto* probe = MakeProbe();
        // The button has to be a child of the probe, because the fitting works on what lies under
        // the canvas.
        auto* child = Engine::GameObject::Create<Engine::RectTransform>("Button", probe->transform());
        Rect(child)->SetAnchoredPosition(r.from);
        probe->FitButtonsToScreen(r.type);
        EXPECT_NEAR(Rect(child)->anchoredPosition().x, r.to.x, 1e-4f);
        EXPECT_NEAR(Rect(child)->anchoredPosition().y, r.to.y, 1e-4f);
    }
}

TEST_F(SceneButtonsTest, ScalerFollowsTheScreenShape) {
    struct Row {
        Engine::Vector2 screen;
        bool ipad;
        float match;
        Engine::Vector2 reference;
    };
    const Row rows[] = {
        {{2048, 1536}, true, 0.5f, {2048, 1024}},   // landscape tablet
        {{2048, 1536}, false, 1.0f, {2048, 1024}},
        {{1536, 2048}, true, 0.745f, {1024, 2048}},  // portrait tablet
        {{1536, 2048}, false, 0.0f, {1024, 2048}},
        {{1000, 1600}, true, 0.0f, {1024, 2048}},    // tall
        {{1600, 1000}, true, 1.0f, {2048, 1024}},    // wide
        {{2000, 1000}, false, 1.0f, {2048, 1024}},   // very wide
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.screen.x);
        SetScreen(r.screen);
        auto* probe = MakeProbe();
        probe->FitCanvasScalerToScreen(r.ipad);
        auto* scaler = probe->GetComponent<Engine::CanvasScaler>();
        EXPECT_FLOAT_EQ(scaler->matchWidthOrHeight, r.match);
        EXPECT_EQ(scaler->referenceResolution, r.reference);
        EXPECT_TRUE(scaler->enabled());
    }
}

// A button without a template is a normal case: the caller gets null and no error is logged. The
// registered name at the end shows that the same canvas can make a button when its template
// exists.
TEST_F(SceneButtonsTest, MissingButtonTemplateYieldsNothingQuietly) {
    auto* probe = MakeProbe();
    EXPECT_EQ(probe->CreateButton("NoSuchButton"), nullptr);
    EXPECT_TRUE(Log().Texts(Engine::LogLevel::Error).empty());
    EXPECT_NE(probe->CreateButton("MoreGamesButton"), nullptr);
}

// The newest canvas becomes the current one. When an older canvas is destroyed after its successor
// has appeared, it must not clear the successor's entry; only the current canvas going away leaves
// null.
TEST_F(SceneButtonsTest, CurrentIsClearedOnlyByItsOwnCanvas) {
    auto* older = MakeProbe();
    auto* newer = MakeProbe();
    EXPECT_EQ(SceneButtonsCanvasBase::Current(), newer);
    Engine::Destroy(older->gameObject());
    Frames(1);
    EXPECT_EQ(SceneButtonsCanvasBase::Current(), newer);
    Engine::Destroy(newer->gameObject());
    Frames(1);
    EXPECT_EQ(SceneButtonsCanvasBase::Current(), nullptr);
}

TEST_F(SceneButtonsTest, HomeCanvasWaitsForTheLibraryAndMakesItsButtons) {
    LibraryState::Install(&library);
    auto* layout = MakeLayout();
    Frames(10);
    EXPECT_EQ(layout->homeButtonsCanvas(), nullptr);
    EXPECT_FALSE(SceneButtonsCanvasBase::IsReady());
    library.ready = true;
    Frames(3);
    auto* canvas = layout->homeButtonsCanvas();
    ASSERT_NE(canvas, nullptr);
    EXPECT_TRUE(SceneButtonsCanvasBase::IsReady());
    EXPECT_NE(canvas->rateUsButton(), nullptr);
    EXPECT_NE(canvas->moreGamesButton(), nullptr);
    EXPECT_EQ(canvas->connectDevicesButton(), nullptr);
    // Landscape tablet: matched half-way with a landscape reference.
    auto* scaler = canvas->GetComponent<Engine::CanvasScaler>();
    EXPECT_FLOAT_EQ(scaler->matchWidthOrHeight, 0.5f);
    EXPECT_EQ(scaler->referenceResolution, (Engine::Vector2{2048, 1024}));
    EXPECT_TRUE(Log().Texts(Engine::LogLevel::Error).empty());
}

TEST_F(SceneButtonsTest, LibraryNeverReadyGivesUpAfterThreeSeconds) {
    LibraryState::Install(&library);
    auto* layout = MakeLayout();
    Frames(170);
    EXPECT_EQ(layout->homeButtonsCanvas(), nullptr);
    Frames(20);
    EXPECT_TRUE(Log().Contains("HomeLayout: safeTimer > MAX_TIME_TO_WAIT"));
    ASSERT_NE(layout->homeButtonsCanvas(), nullptr);
    Frames(1);
    EXPECT_TRUE(SceneButtonsCanvasBase::IsReady());
}

// The layout must hold back its canvas until the slide from one scene to the other has ended, and
// then build it without a further call.
TEST_F(SceneButtonsTest, HomeWaitsWhileATransitionRuns) {
    Engine::GameObject::Create("ScreenLoader")->AddComponent<ScreenLoader>();
    Engine::SceneList::Register(1, "One", [](Engine::Scene& s) {
        auto* root = s.CreateGameObject("Canvas");
        root->ReplaceTransform<Engine::RectTransform>();
        root->AddComponent<Engine::Canvas>();
        Engine::GameObject::Create<Engine::RectTransform>("Screen", root->transform());
    });
    Engine::SceneList::Register(2, "Two", Engine::SceneList::Build([](Engine::Scene& s) {
        auto* root = s.CreateGameObject("Canvas");
        root->ReplaceTransform<Engine::RectTransform>();
        root->AddComponent<Engine::Canvas>();
        Engine::GameObject::Create<Engine::RectTransform>("Screen", root->transform());
    }));
    Engine::SceneManager::LoadScene("One");
    Frames(1);
    ScreenLoader::instance->MoveToScene("Two", ScreenTransitionDirection::Right, 0.5f, ScreenTransition::Slide, {});
    // The move needs some frames to get under way; the assertion below makes sure that the layout
    // really starts in the middle of a transition.
    Frames(3);
    ASSERT_TRUE(ScreenLoader::instance->IsLoadingScreen());
    auto* layout = MakeLayout();
    // The transition replaces the scene, and without this the layout would be destroyed along with
    // the old one.
    Engine::DontDestroyOnLoad(layout->gameObject());
    // Without a transition the canvas would be there by now, so its absence shows the wait.
    Frames(5);
    EXPECT_EQ(layout->homeButtonsCanvas(), nullptr);
    // At 60 frames a second this is about 0.67 seconds, longer than the half-second slide.
    Frames(40);
    EXPECT_FALSE(ScreenLoader::instance->IsLoadingScreen());
    EXPECT_NE(layout->homeButtonsCanvas(), nullptr);
}

// Clearing a corner works in either order. Before the canvas exists the layout remembers the call
// and the button never appears; afterwards the existing button is destroyed.
TEST_F(SceneButtonsTest, ClearingACornerBeforeOrAfterTheCanvasExists) {
    {
        auto* layout = MakeLayout();
        layout->ClearBottomRight();
        Frames(3);
        ASSERT_NE(layout->homeButtonsCanvas(), nullptr);
        EXPECT_EQ(layout->homeButtonsCanvas()->moreGamesButton(), nullptr);
        EXPECT_TRUE(layout->IsClearBottomRightCalled());
        // Removes the first layout before the second is made, so the two never exist side by side.
        Engine::Destroy(layout->gameObject());
        Frames(1);
    }
    auto* layout = MakeLayout();
    Frames(3);
    auto* canvas = layout->homeButtonsCanvas();
    ASSERT_NE(canvas, nullptr);
    // A Ref turns false once its object is destroyed, so it can be tested after the clearing, when
    // a raw pointer could not.
    Engine::Ref<Engine::GameObject> moreGames = canvas->moreGamesButton();
    ASSERT_TRUE(moreGames);
    canvas->CreateConnectDevicesButton();
    Engine::Ref<Engine::GameObject> connect = canvas->connectDevicesButton();
    ASSERT_TRUE(connect);
    layout->ClearBottomRight();
    layout->ClearBottomLeft();
    // The accessor is null at once, while the object itself goes away with the next frame.
    EXPECT_EQ(canvas->moreGamesButton(), nullptr);
    Frames(1);
    EXPECT_FALSE(moreGames);
    EXPECT_FALSE(connect);
}

// Hide and Show only switch the Canvas component, so the object and its buttons survive.
// HideAndDestroy removes the canvas object and also the layout, which leaves Instance null.
TEST_F(SceneButtonsTest, HideShowAndDestroy) {
    auto* layout = MakeLayout();
    Frames(3);
    auto* canvas = layout->homeButtonsCanvas()->GetComponent<Engine::Canvas>();
    layout->Hide();
    EXPECT_FALSE(canvas->enabled());
    layout->Show();
    EXPECT_TRUE(canvas->enabled());
    // Taken before the destruction, because the raw canvas pointer must not be used after it.
    Engine::Ref<Engine::GameObject> canvasObject = canvas->gameObject();
    layout->HideAndDestroy();
    Frames(1);
    EXPECT_FALSE(canvasObject);
    EXPECT_EQ(HomeLayout::Instance(), nullptr);
}

// Sitting on the same object as the Button is all that a ButtonBase needs: nothing is connected by
// hand, and two presses give exactly two calls, so the handler is attached once.
TEST_F(SceneButtonsTest, ButtonBaseRunsOnClick) {
    auto* go = Engine::GameObject::Create<Engine::RectTransform>("Button");
    auto* button = go->AddComponent<Engine::Button>();
    auto* counting = go->AddComponent<CountingButton>();
    button->Press();
    button->Press();
    EXPECT_EQ(counting->clicks, 2);
}

}  // namespace
