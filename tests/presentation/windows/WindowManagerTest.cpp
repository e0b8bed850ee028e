/*
 * Checks how the window manager orders, limits and closes windows, and how it handles gates, the
 * loading overlay, screen changes and the back-scene table. The windows opened by name are the
 * fixture's TestWindow, whose close takes 5 frames: the tests step 1 or 2 frames to act during a
 * close and 10 to get past it. Destruction takes effect with a later frame, so checks for it come
 * after a Frames call.
 */
#include <cmath>

#include "engine/ui/Canvas.h"
#include "support/GateSteps.h"
#include "presentation/windows/ClickBlockerLoadingCircle.h"
#include "presentation/windows/WindowFixtures.h"

using namespace LumoCore;
using namespace PresentationTest;

namespace {

class WindowManagerTest : public WindowFixture {};

TEST_F(WindowManagerTest, WindowsLieInOpeningOrderBeneathTheBirthYearGate) {
    // With no window open the gate is the first child. Each window is then inserted just below it
    // in sibling order, so a later window covers earlier ones and the gate covers them all.
    EXPECT_EQ(Children().front(), "ParentalGateDate_Landscape");
    EXPECT_FALSE(wm()->ParentalGateDateObject()->activeSelf());
    Window* a = wm()->OpenWindow("A");
    Window* b = wm()->OpenWindow("B");
    Window* c = wm()->OpenWindow("C");
    ASSERT_TRUE(a && b && c);
    auto names = Children();
    ASSERT_GE(names.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + 4),
              (std::vector<std::string>{"A", "B", "C", "ParentalGateDate_Landscape"}));
    EXPECT_TRUE(wm()->AreThereAnyVisibleWindows());

    // Closing the middle one keeps the last one on top.
    b->CloseWindow();
    Frames(10);
    EXPECT_EQ(wm()->GetActiveWindow(), c);
    EXPECT_EQ(wm()->OpenWindows().size(), 2u);
}

TEST_F(WindowManagerTest, OneWindowPerNameEvenWhileItCloses) {
    Window* first = wm()->OpenWindow("RateUs/RateUs_", "Portrait");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->gameObject()->name, "RateUs_Portrait");
    EXPECT_EQ(wm()->OpenWindow("RateUs/RateUs_", "Portrait"), nullptr);
    first->CloseWindow();
    Frames(2);  // closing animation runs
    // Only 2 of the 5 closing frames have passed, so the name still counts as taken and the call
    // yields null. It is free again once the close has ended.
    EXPECT_EQ(wm()->OpenWindow("RateUs/RateUs_", "Portrait"), nullptr);
    Frames(10);
    EXPECT_FALSE(wm()->AreThereAnyVisibleWindows());
    EXPECT_NE(wm()->OpenWindow("RateUs/RateUs_", "Portrait"), nullptr);
    // Copies may be asked for explicitly.
    EXPECT_NE(wm()->OpenWindowFromPath("LumoCore/Windows/RateUs/RateUs_Portrait", true), nullptr);
}

TEST_F(WindowManagerTest, MissingTemplatesAreLoggedAndYieldNothing) {
    EXPECT_EQ(wm()->OpenWindow("Nope"), nullptr);
    // The logged path shows that OpenWindow puts "LumoCore/Windows/" before the name, the same
    // prefix the fixture registers its templates under.
    EXPECT_TRUE(Log().Contains("Window is null for path[LumoCore/Windows/Nope]"));
    EXPECT_EQ(wm()->OpenWindowFromTemplate(static_cast<const Engine::Template*>(nullptr)), nullptr);
    EXPECT_TRUE(Log().Contains("template is null!"));
}

TEST_F(WindowManagerTest, OpenCloseAndDestroyEventsOnceEach) {
    int opened = 0, closed = 0, destroyed = 0;
    Window::OnWindowOpenEvent.Add([&](Window*) { ++opened; });
    Window::OnWindowCloseEvent.Add([&](Window*) { ++closed; });
    Window::OnWindowDestroyEvent.Add([&](Window*) { ++destroyed; });
    auto* window = static_cast<TestWindow*>(wm()->OpenWindow("A"));
    window->CloseWindow();
    Frames(1);
    window->CloseWindow();  // back key during the close animation
    // Both calls reached the window, yet the close event below is counted once: repeats must not
    // raise it again.
    EXPECT_EQ(window->closeCalls, 2);
    Frames(10);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(destroyed, 1);
    EXPECT_FALSE(wm()->AreThereAnyVisibleWindows());
}

TEST_F(WindowManagerTest, ShapeChangeRebuildsGatesAndRefitsTheScaler) {
    auto* scaler = wm()->GetComponent<Engine::CanvasScaler>();
    EXPECT_EQ(scaler->referenceResolution, (Engine::Vector2{2048, 1024}));
    EXPECT_FLOAT_EQ(scaler->matchWidthOrHeight, 1.0f);
    wm()->OpenPerentalControlWithAction(nullptr, nullptr, false);  // makes the multiplication gate
    // Refs rather than raw pointers, so that the checks at the end can see both old gates
    // destroyed.
    Engine::Ref<Engine::GameObject> oldDate = wm()->ParentalGateDateObject();
    Engine::Ref<Engine::GameObject> oldMath = wm()->ParentalGateMathObject();
    ASSERT_TRUE(oldDate && oldMath);
    ASSERT_NE(wm()->OpenWindow("A"), nullptr);

    SetScreen({1000, 1600});  // portrait
    ASSERT_NE(wm()->OpenWindow("B"), nullptr);
    EXPECT_EQ(scaler->referenceResolution, (Engine::Vector2{1024, 2048}));
    EXPECT_FLOAT_EQ(scaler->matchWidthOrHeight, 0.0f);
    EXPECT_EQ(wm()->CurrentScreenType(), ScreenType::Tall);
    ASSERT_NE(wm()->ParentalGateDateObject(), nullptr);
    EXPECT_NE(wm()->ParentalGateDateObject(), oldDate.Get());
    EXPECT_EQ(wm()->ParentalGateDateObject()->name, "ParentalGateDate_Portrait");
    // The two gates differ here: the birth-year gate is replaced at once, while the multiplication
    // gate stays null until it is next opened.
    EXPECT_EQ(wm()->ParentalGateMathObject(), nullptr);  // made again on demand
    wm()->OpenPerentalControlWithAction(nullptr, nullptr, false);
    EXPECT_EQ(wm()->ParentalGateMathObject()->name, "ParentalGateMath_Portrait");
    // The rebuilt birth-year gate lies above every open window.
    auto names = Children();
    EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + 3),
              (std::vector<std::string>{"A", "B", "ParentalGateDate_Portrait"}));
    Frames(1);
    EXPECT_FALSE(oldDate);
    EXPECT_FALSE(oldMath);
}

TEST_F(WindowManagerTest, MultiplicationGateLiesDirectlyBelowTheBlocker) {
    wm()->OpenPerentalControlWithAction(nullptr, nullptr, false);
    auto* gate = wm()->ParentalGateMathObject();
    ASSERT_NE(gate, nullptr);
    EXPECT_EQ(gate->transform()->GetSiblingIndex() + 1, wm()->clickBlocker->transform()->GetSiblingIndex());
}

TEST_F(WindowManagerTest, GatedWindowOpensOnTheRightAnswer) {
    // The provider returns milliseconds, hence the factor 1000; the product does not fit in 32
    // bits, so the literal is made int64_t first. A fixed time keeps the birth-year answer
    // independent of the day the test runs.
    Engine::Clock::SetNowProvider([] { return int64_t{1780315200} * 1000; });  // 1 June 2026
    wm()->OpenWindowWithPerentalControl("A");
    EXPECT_TRUE(wm()->OpenWindows().empty());
    GateSteps::AnswerDateGate(true);
    ASSERT_EQ(wm()->OpenWindows().size(), 1u);
    EXPECT_EQ(wm()->OpenWindows()[0]->gameObject()->name, "A");
}

TEST_F(WindowManagerTest, LoadingOverlayShowsTheBlockerAndTurnsTheBackKeyOff) {
    auto* blocker = wm()->clickBlocker.Get();
    auto* circle = blocker->transform()->GetChild(0);
    Utils::ShowAvalibleLoading();
    EXPECT_TRUE(blocker->activeSelf());
    EXPECT_FALSE(wm()->IsBackButtonEnable());
    Frames(30);  // half a second: -50 degrees
    // The angle may be reported as -50 or as 310. Adding 360 and taking the remainder maps both to
    // 310: -50 + 360 = 310, and 310 + 360 = 670, which leaves 310.
    EXPECT_NEAR(std::fmod(circle->localEulerAngles().z + 360.0f, 360.0f), 310.0f, 0.5f);
    Utils::HideAvalibleLoading();
    EXPECT_FALSE(blocker->activeSelf());
    EXPECT_TRUE(wm()->IsBackButtonEnable());
    wm()->ShowClickBlocker();  // starts upright again
    EXPECT_NEAR(circle->localEulerAngles().z, 0.0f, 1e-3f);
}

TEST_F(WindowManagerTest, SecondManagerDestroysItself) {
    auto* first = wm();
    // The copy must not take over the static instance, even before it is destroyed; the Ref shows
    // that it is gone a frame later.
    Engine::Ref<Engine::GameObject> copy = Engine::Instantiate(WINDOW_MANAGER_TEMPLATE);
    Frames(1);
    EXPECT_EQ(wm(), first);
    EXPECT_FALSE(copy);
}

TEST_F(WindowManagerTest, BackSceneTableFromSettingsKeepsTheFirstOfADuplicate) {
    wm()->AddNameBackScene(Engine::Json::ParseText(R"({"Two": {"backScene": "One", "withAnimation": true}})"));
    // "Two" is already in the table, so this entry is logged and dropped whole: backScene stays
    // "One" and withAnimation stays true.
    wm()->AddNameBackScene(Name_Back_Scene{{"Two", {"Three", false}}});
    EXPECT_EQ(wm()->nameBackScene.at("Two").backScene, "One");
    EXPECT_TRUE(wm()->nameBackScene.at("Two").withAnimation);
    EXPECT_TRUE(Log().ContainsSubstring("scene[Two] is already in the back-scene table"));
    // backScene must be a string. The number 5 gets the entry logged and skipped, with no
    // half-filled "Bad" left in the table.
    wm()->AddNameBackScene(Engine::Json::ParseText(R"({"Bad": {"backScene": 5}})"));
    EXPECT_EQ(wm()->nameBackScene.count("Bad"), 0u);
    EXPECT_TRUE(Log().ContainsSubstring("bad back-scene entry[Bad]"));
}

}  // namespace
