/*
 * Drives a live window manager through simulated time and checks the toast, the message windows,
 * the cat and the fit of the parental gate's panel. Three fixtures share the same canvas setup and
 * add small helpers that reach the object under test. A typical test opens something through wm()
 * or builds a cat, advances time with Seconds or Frames, and then reads object state. The waits
 * within a test add up, so changing one shifts every later check.
 */
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "presentation/windows/BottomCat.h"
#include "presentation/windows/GateFixtures.h"
#include "presentation/windows/LumoNotification.h"
#include "presentation/windows/Message.h"
#include "presentation/windows/WindowWithCat.h"

using namespace LumoCore;
using namespace PresentationTest;

namespace {

class ToastTest : public RealWindowFixture {
protected:
    Engine::GameObject* toast() const { return wm()->notification.Get(); }
    bool shown() const { return toast()->activeSelf(); }
    std::string text() const { return toast()->GetComponent<LumoNotification>()->massage->text; }
};

TEST_F(ToastTest, LeftAloneItIsGoneAtThreeAndAHalfSeconds) {
    ASSERT_NE(toast(), nullptr);
    EXPECT_FALSE(shown());
    wm()->OpenNotification("Saved!");
    EXPECT_TRUE(shown());
    EXPECT_EQ(text(), "Saved!");
    Seconds(0.5);
    Engine::Transform* panel = toast()->GetComponent<LumoNotification>()->window.Get();
    EXPECT_NEAR(panel->localScale().x, 1.0f, 1e-3f);
    Seconds(2.4);
    EXPECT_TRUE(shown());
    EXPECT_NEAR(panel->localScale().x, 1.0f, 1e-3f);
    Seconds(0.5);  // 3.4 s: shrinking
    EXPECT_TRUE(shown());
    EXPECT_LT(panel->localScale().x, 0.9f);
    // 3.4 + 0.1 = 3.5 s. The toast is now inactive rather than destroyed, since shown() still
    // reads it.
    Seconds(0.1);
    EXPECT_FALSE(shown());
}

TEST_F(ToastTest, BackKeyClosesItOnceAndTheOldTimerNeverFires) {
    wm()->OpenNotification("One");
    Seconds(1);
    PressBack();
    // At about 1.6 s the toast is off, long before its own 3.5 s, so only the back key can have
    // closed it.
    Seconds(0.6);
    EXPECT_FALSE(shown());
    // Shown again before the first one's 3 s would have passed: that timer is gone.
    wm()->OpenNotification("Two");
    Seconds(1.6);  // 3.2 s after the first opening
    EXPECT_TRUE(shown());
    EXPECT_EQ(text(), "Two");
    Seconds(2.0);  // its own 3.5 s
    EXPECT_FALSE(shown());
}

TEST_F(ToastTest, OpeningAgainWhileItShrinksStartsOver) {
    wm()->OpenNotification("One");
    Seconds(3.2);  // the shrink of the first toast runs
    wm()->OpenNotification("Two");
    Seconds(0.5);  // the old shrink would have ended here
    EXPECT_TRUE(shown());
    EXPECT_NEAR(toast()->GetComponent<LumoNotification>()->window->localScale().x, 1.0f, 1e-3f);
    // 0.5 + 2.9 = 3.4 s after the second opening and still active, so time counts from that call.
    // Another 0.7 s takes it past 3.5 s.
    Seconds(2.9);
    EXPECT_TRUE(shown());
    Seconds(0.7);
    EXPECT_FALSE(shown());
}

class MessageTest : public RealWindowFixture {
protected:
    // Returns the last window in the open list, or null if the list is empty or that window is not
    // a Message.
    static Message* Open() {
        auto& windows = wm()->OpenWindows();
        return windows.empty() ? nullptr : dynamic_cast<Message*>(windows.back().Get());
    }
};

TEST_F(MessageTest, ErrorMessageHasOneOkButtonThatClosesTheWindowBeforeTheCallback) {
    Message* shownInCallback = nullptr;
    bool firstGoneFromCanvas = false;
    // A Ref turns null once the window is destroyed, which the last checks rely on. The callback
    // captures it by reference and so sees the value assigned after ShowErrorMessage returns.
    Engine::Ref<Message> first;
    wm()->ShowErrorMessage("No connection", [&] {
        firstGoneFromCanvas = first && first->transform()->parent() == nullptr && first->IsClosing();
        // A message shown from the callback is not refused as a second one.
        wm()->ShowSuccessMessage("Sent");
        shownInCallback = Open();
    });
    first = Open();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->gameObject()->name, "MessageNoLogo");
    EXPECT_EQ(first->title->text, "Error");
    EXPECT_EQ(first->text->text, "No connection");
    EXPECT_EQ(first->buttonText->text, "OK");
    EXPECT_FALSE(first->_closeButton->activeSelf());
    EXPECT_EQ(Child(first->gameObject(), "Window/Logo"), nullptr);

    // The callback has to run inside Press, as the next checks follow without a frame step. At
    // that moment the window has left the canvas but still exists; the frame below destroys it.
    Child(first->gameObject(), "Window/CtaButton")->GetComponent<Engine::Button>()->Press();
    EXPECT_TRUE(firstGoneFromCanvas);
    ASSERT_NE(shownInCallback, nullptr);
    EXPECT_EQ(shownInCallback->title->text, "Success");
    Frames(1);
    EXPECT_FALSE(first);
    EXPECT_EQ(wm()->OpenWindows().size(), 1u);
}

TEST_F(MessageTest, CloseButtonRunsItsOwnCallbackAndTheBackKeyLeavesTheWindowAlone) {
    int cta = 0, closed = 0;
    wm()->ShowMessage("Hello", "Text", "Go", [&] { ++cta; }, true, [&] { ++closed; }, true);
    Message* message = Open();
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->gameObject()->name, "Message");
    EXPECT_NE(Child(message->gameObject(), "Window/Logo"), nullptr);
    EXPECT_TRUE(message->_closeButton->activeSelf());
    PressBack();
    Frames(2);
    EXPECT_EQ(Open(), message);

    // One message of a kind at a time.
    wm()->ShowMessage("Again", "Text", "Go", nullptr, true, nullptr, true);
    EXPECT_TRUE(Log().Contains("messageWindow is null!"));

    // The window outlives the first call until the next frame, so the handler can be entered
    // again; closed must end at 1, not 2.
    message->OnCloseButtonClick();
    message->OnCloseButtonClick();  // a second tap in the same frame
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(cta, 0);
    Frames(1);
    EXPECT_EQ(Open(), nullptr);
}

TEST_F(MessageTest, ACallbackOutlivesTheWindowItCameFrom) {
    // The callback frees its own window at once (as a scene load would): what it
    // captured must live until it returns.
    static bool probeGone;
    // Static because a local class cannot use the enclosing function's automatic variables. It
    // keeps its value if the test is repeated in one process, hence the reset.
    probeGone = false;
    struct Probe {
        ~Probe() { probeGone = true; }
    };
    auto probe = std::make_shared<Probe>();
    int calls = 0;
    bool goneDuringTheCall = false;
    Engine::GameObject* window = nullptr;
    wm()->ShowErrorMessage("x", [probe, &calls, &goneDuringTheCall, &window] {
        ++calls;
        Engine::DestroyImmediate(window);
        // Read while the callback still runs but its window is gone: true here would mean its
        // captures had been freed under it.
        goneDuringTheCall = probeGone;
    });
    // Drops the test's own reference, so from here the probe lives only as long as the callback's
    // copies of it.
    probe.reset();
    Message* message = Open();
    ASSERT_NE(message, nullptr);
    window = message->gameObject();
    message->OnCTAButtonClick();
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(goneDuringTheCall);
    EXPECT_TRUE(probeGone);  // and nothing keeps it after the call
    Frames(1);
    EXPECT_EQ(calls, 1);
}

// ---------------------------------------------------------------- cat

class CatTest : public RealWindowFixture {
protected:
    // Builds a bare cat under the canvas. The skeleton path must be set before Initialize, and
    // _type before Show, because the type ends the animation name: "Enter" becomes "Enter_Hurray"
    // for Hurray.
    BottomCat* MakeCat(BottomCat::Type type) {
        auto* go = Engine::GameObject::Create<Engine::RectTransform>("Cat", wm()->transform());
        auto* graphic = go->AddComponent<Engine::Skeletal::SkeletonGraphic>();
        graphic->instance().skeletonDataPath = CAT_SKELETON;
        graphic->Initialize();
        auto* cat = go->AddComponent<BottomCat>();
        cat->_type = type;
        cat->_skeletalGraphic = graphic;
        return cat;
    }
    static std::string Playing(BottomCat* cat) {
        auto entry = cat->_skeletalGraphic->AnimationState()->GetCurrent(0);
        return entry ? entry->name() : "";
    }
};

TEST_F(CatTest, HurrayCheersOnceThenIdlesWithoutTheMovementCycle) {
    BottomCat* cat = MakeCat(BottomCat::Type::Hurray);
    ASSERT_TRUE(cat->_skeletalGraphic->valid());
    EXPECT_EQ(cat->GetAnimationName("Enter"), "Enter_Hurray");
    cat->Show();
    Frames(1);
    EXPECT_EQ(Playing(cat), "Enter_Hurray");
    Seconds(0.7);
    EXPECT_EQ(Playing(cat), "Hurray");
    Seconds(1.5);
    EXPECT_EQ(Playing(cat), "Idle_Hurray");
    // 16 steps of 0.5 s make 8 s, more than the five-second cycle of the other cats, so a movement
    // would have time to appear.
    for (int i = 0; i < 16; ++i) {
        Seconds(0.5);
        EXPECT_EQ(Playing(cat), "Idle_Hurray") << "at " << Engine::Time::time();
    }
}

TEST_F(CatTest, OtherCatsMoveOnceEveryFiveSecondsAndLeaveOnHide) {
    BottomCat* cat = MakeCat(BottomCat::Type::Thinking);
    cat->Show();
    Seconds(0.7);  // Enter_Thinking (0.6 s) is over
    EXPECT_EQ(Playing(cat), "Idle_Thinking");
    // 0.7 + 2.2 = 2.9 s, which is 2.3 s into the cycle that began at 0.6 s. The second movement
    // check falls at the same point of the next cycle: 7.9 - 5.6 = 2.3 s.
    Seconds(2.2);
    EXPECT_EQ(Playing(cat), "Movement_Thinking");
    Seconds(1.6);
    EXPECT_EQ(Playing(cat), "Idle_Thinking");
    Seconds(2.0);  // 6.5 s: the next cycle began at 5.6 s with its idle
    EXPECT_EQ(Playing(cat), "Idle_Thinking");
    Seconds(1.4);
    EXPECT_EQ(Playing(cat), "Movement_Thinking");
    cat->Hide();
    Frames(1);
    EXPECT_EQ(Playing(cat), "Exit_Thinking");
    // 6 s is more than a whole cycle, so a cycle still running after Hide would have replaced the
    // exit animation by now.
    Seconds(6);
    EXPECT_EQ(Playing(cat), "Exit_Thinking");
}

TEST_F(CatTest, OnAWideScreenThePanelKeepsItsPlaceButTheCatShrinks) {
    SetScreen({1920, 1080});  // Wide
    wm()->OpenPerentalControlWithAction(nullptr, nullptr, false);
    Engine::GameObject* gate = wm()->ParentalGateMathObject();
    ASSERT_NE(gate, nullptr);
    auto* panel = dynamic_cast<Engine::RectTransform*>(Child(gate, "Window")->transform());
    EXPECT_EQ(panel->anchoredPosition(), (Engine::Vector2{0, 40}));
    EXPECT_FLOAT_EQ(gate->GetComponent<WindowWithCat>()->StartScale().x, 1.0f);
    Frames(1);
    auto* cat = dynamic_cast<Engine::RectTransform*>(Child(gate, "BottomCat")->transform());
    EXPECT_FLOAT_EQ(cat->localScale().x, 0.571f);
    EXPECT_EQ(cat->anchoredPosition(), (Engine::Vector2{-657, -254}));
}

TEST_F(CatTest, PanelFitsEachPortraitShape) {
    struct Case {
        Engine::Vector2 screen;
        float scale;
        Engine::Vector2 position;
    };
    for (const Case& c : {Case{{1536, 2048}, 0.805f, {0, 262}}, Case{{1080, 1920}, 0.97f, {0, 403}},
                          Case{{1080, 2400}, 1.0f, {0, 307}}, Case{{2048, 1536}, 0.7650936f, {0, 131}}}) {
        SetScreen(c.screen);
        wm()->OpenPerentalControlWithAction(nullptr, nullptr, false);
        Engine::GameObject* gate = wm()->ParentalGateMathObject();
        ASSERT_NE(gate, nullptr);
        auto* panel = dynamic_cast<Engine::RectTransform*>(Child(gate, "Window")->transform());
        EXPECT_FLOAT_EQ(gate->GetComponent<WindowWithCat>()->StartScale().x, c.scale) << c.screen.x;
        EXPECT_EQ(panel->anchoredPosition(), c.position) << c.screen.x;
        Frames(1);
    }
}

TEST_F(CatTest, OpenAndCloseAnimationsFlagTheirRunAndFinishInOrder) {
    wm()->OpenPerentalControlWithAction(nullptr, nullptr, false);
    auto* window = wm()->ParentalGateMathObject()->GetComponent<WindowWithCat>();
    EXPECT_TRUE(window->IsTweenInProgress());
    Seconds(0.4);
    EXPECT_TRUE(window->IsTweenInProgress());
    Seconds(0.2);
    EXPECT_FALSE(window->IsTweenInProgress());
    // Gets one entry per call of the finish callback, so equality with a single false shows that
    // it ran once and that the flag was already down.
    std::vector<bool> flagDuringFinish;
    window->PlayCloseAnimation([&] { flagDuringFinish.push_back(window->IsTweenInProgress()); });
    EXPECT_TRUE(window->IsTweenInProgress());
    Seconds(0.6);
    EXPECT_EQ(flagDuringFinish, std::vector<bool>{false});
    EXPECT_FALSE(window->IsTweenInProgress());
}

}  // namespace
