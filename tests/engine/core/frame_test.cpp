/*
 * Drives the engine's frame loop by hand through Application::Step and checks what runs in it, in
 * which order and how often. Systems, physics-step callbacks and component hooks write labels to
 * one shared journal, which a test clears after its setup and compares after stepping.
 * Notifications, messages and posted work are checked before and after the next step, to show that
 * they wait for the frame. Registered callbacks outlive the test body, so the fixture collects
 * their tokens and releases them on teardown.
 */
#include <thread>

#include "CoreFixture.h"

using namespace Engine;
using namespace CoreTest;
using Strings = std::vector<std::string>;

namespace {
class Frames : public CoreTestBase {
protected:
    void TearDown() override {
        // Callbacks may hold references to locals of a test body that has already returned, so
        // they are unregistered before the base teardown runs. Tokens of physics steps go the same
        // way as those of systems.
        for (auto t : tokens) Application::UnregisterSystem(t);
        CoreTestBase::TearDown();
    }
    void System(FramePhase phase, int order, const std::string& label) {
        tokens.push_back(Application::RegisterSystem(phase, order, [label] { Journal().push_back(label); }));
    }
    std::vector<SystemToken> tokens;
};

// Waits twice within a single frame: the first wait resumes after the frame hooks, and the second,
// begun there, still ends in the same Step.
Routine FrameAndEnd() {
    co_await Wait::Frame();
    Journal().push_back("routine.frame");
    co_await Wait::EndOfFrame();
    Journal().push_back("routine.end");
}
}  // namespace

TEST_F(Frames, PhasesRunInOrderWithSystemsAroundEngineWork) {
    Probe* p = GameObject::Create("p")->AddComponent<Probe>();
    p->StartRoutine(FrameAndEnd());
    for (int i = 0; i < static_cast<int>(FramePhase::Count); ++i)
        System(static_cast<FramePhase>(i), 0, FramePhaseName(static_cast<FramePhase>(i)));
    // A negative order runs ahead of the engine's own work in the phase, zero and above after it.
    // Order 3 is registered before order 1 to show that the number decides, not the registration.
    System(FramePhase::Frame, -5, "before-frame");
    System(FramePhase::Frame, 3, "after-frame-3");
    System(FramePhase::Frame, 1, "after-frame-1");
    tokens.push_back(Application::RegisterPhysicsStep(0, [] { Journal().push_back("physics-step"); }));
    Application::headlessDeltaTime = 0.02;  // exactly one physics step
    Journal().clear();
    Application::Step();
    EXPECT_EQ(Journal(), (Strings{"Messages", "Input", "p.OnStarted", "Start", "p.OnPhysicsStep", "physics-step",
                                  "Physics", "Pointer", "before-frame", "p.OnFrame", "Frame", "after-frame-1",
                                  "after-frame-3", "routine.frame", "Routines", "Timers", "Tweens", "Animations",
                                  "p.OnLateFrame", "LateFrame", "Render", "routine.end", "EndOfFrame"}));
}

// expectedSteps is frames * delta * timeScale / 0.02, where 0.02 s is the fixed step length.
struct StepCase {
    const char* name;
    double delta;
    float timeScale;
    int frames;
    int expectedSteps;
};

class PhysicsSteps : public Frames, public ::testing::WithParamInterface<StepCase> {};

TEST_P(PhysicsSteps, FixedStepsOfScaledTime) {
    const StepCase& c = GetParam();
    int steps = 0;
    float stepDelta = 0;
    tokens.push_back(Application::RegisterPhysicsStep(0, [&] {
        ++steps;
        stepDelta = Time::deltaTime();
    }));
    Time::timeScale = c.timeScale;
    Application::headlessDeltaTime = c.delta;
    Application::Step(c.frames);
    EXPECT_EQ(steps, c.expectedSteps) << c.name;
    if (steps) {
        EXPECT_FLOAT_EQ(stepDelta, 0.02f);
    }
}

// Sixty frames of 1/60 s make one second, or 50 steps of 0.02 s; half speed gives 25. Frames of
// 0.1 s need five steps each to catch up, so three of them give 15.
INSTANTIATE_TEST_SUITE_P(Table, PhysicsSteps,
                         ::testing::Values(StepCase{"sixty_fps_one_second", 1.0 / 60, 1.0f, 60, 50},
                                           StepCase{"half_speed", 1.0 / 60, 0.5f, 60, 25},
                                           StepCase{"paused", 1.0 / 60, 0.0f, 60, 0},
                                           StepCase{"double_speed", 1.0 / 60, 2.0f, 60, 100},
                                           StepCase{"slow_frames_catch_up", 0.1, 1.0f, 3, 15}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Frames, TimeAdvancesScaledAndUnscaled) {
    Time::timeScale = 0.5f;
    Application::Step(60);
    EXPECT_EQ(Time::frameCount(), 60);
    EXPECT_NEAR(Time::time(), 0.5f, 1e-4f);
    EXPECT_NEAR(Time::unscaledTime(), 1.0f, 1e-4f);
    EXPECT_NEAR(Time::realtimeSinceStartup(), 1.0f, 1e-4f);
    EXPECT_NEAR(Time::deltaTime(), 0.5f / 60, 1e-6f);
    EXPECT_NEAR(Time::unscaledDeltaTime(), 1.0f / 60, 1e-6f);
    Application::StepFrame(5.0);  // a stalled window frame is cut
    EXPECT_NEAR(Time::unscaledDeltaTime(), Time::maximumDeltaTime, 1e-6f);
}

// Delivery goes notification by notification across the objects, not object by object, and passes
// over the inactive one.
TEST_F(Frames, NotificationsReachEveryActiveComponentNextFrame) {
    GameObject::Create("a")->AddComponent<Probe>()->tag = "a";
    GameObject* kept = GameObject::Create("kept");
    kept->AddComponent<Probe>()->tag = "kept";
    DontDestroyOnLoad(kept);
    GameObject* off = GameObject::Create("off");
    off->AddComponent<Probe>()->tag = "off";
    off->SetActive(false);
    Application::NotifyPause(true);
    Application::NotifyFocus(false);
    Application::NotifyQuit();
    int lowMemory = 0;
    Application::lowMemory.Add([&] { ++lowMemory; });
    Application::NotifyLowMemory();
    // The pause flag changes with the delivery in the next frame, not in the Notify call.
    EXPECT_FALSE(Application::isPaused());
    Journal().clear();
    Application::Step();
    EXPECT_EQ(Only({"OnAppPause(true)", "OnAppFocus(false)", "OnAppQuit"}),
              (Strings{"a.OnAppPause(true)", "kept.OnAppPause(true)", "a.OnAppFocus(false)", "kept.OnAppFocus(false)",
                       "a.OnAppQuit", "kept.OnAppQuit"}));
    EXPECT_EQ(lowMemory, 1);
    EXPECT_TRUE(Application::isPaused());
    EXPECT_FALSE(Application::isFocused());
}

TEST_F(Frames, SendMessageDeliversNextFrameAndLogsUnknownTargets) {
    struct Receiver : Component {
        std::vector<std::string> got;
        void OnCreated() override {
            RegisterMessageHandler("OnFileSaved", [this](const std::string& t) { got.push_back(t); });
        }
    };
    auto* r = GameObject::Create("AndroidFileManager")->AddComponent<Receiver>();
    SendMessage("AndroidFileManager", "OnFileSaved", "ok:1");
    SendMessage("Nobody", "OnFileSaved", "x");
    SendMessage("AndroidFileManager", "OnUnknown", "y");
    EXPECT_TRUE(r->got.empty());
    Application::Step();
    EXPECT_EQ(r->got, (Strings{"ok:1"}));
    EXPECT_TRUE(log->Contains("SendMessage: no active object named \"Nobody\" for message \"OnFileSaved\""));
    EXPECT_TRUE(log->Contains("SendMessage: object \"AndroidFileManager\" has no handler for \"OnUnknown\""));
}

TEST_F(Frames, PostedWorkFromAnotherThreadRunsOnNextFrame) {
    std::vector<int> ran;
    std::thread worker([&] {
        for (int i = 0; i < 3; ++i) Application::Post([&ran, i] { ran.push_back(i); });
    });
    // Joining first means all three posts are queued before the frame, so the empty check shows
    // the deferral and not a race.
    worker.join();
    EXPECT_TRUE(ran.empty());
    Application::Step();
    EXPECT_EQ(ran, (std::vector<int>{0, 1, 2}));
}

TEST_F(Frames, SystemsUnregisteredWhileRunningStopAtOnce) {
    int a = 0, b = 0;
    // The first callback captures tb by reference because the second token is assigned only after
    // it. Both systems are in one phase, so the first removes the second before its turn; the
    // second frame hands in the same, already released token again.
    SystemToken tb = 0;
    tokens.push_back(Application::RegisterSystem(FramePhase::Tweens, 0, [&] {
        ++a;
        Application::UnregisterSystem(tb);
    }));
    tb = Application::RegisterSystem(FramePhase::Tweens, 1, [&] { ++b; });
    Application::Step(2);
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 0);
}
