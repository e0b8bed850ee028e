/*
 * Checks how coroutines hosted by components start, wait, nest, stop and fail. StartRoutine runs a
 * body up to its first wait inside the call; from there Application::Step resumes it, so tests can
 * pin results to frame numbers. Stopping a routine, deactivating its object or destroying it ends
 * the routine, and the returned handle tells whether it still runs. Routine bodies report through
 * the shared journal or through flags owned by the test, which must outlive the stepping.
 */
#include "CoreFixture.h"

using namespace Engine;
using namespace CoreTest;
using Strings = std::vector<std::string>;

namespace {
// A host without hooks of its own, so the journal holds what the routines wrote and nothing from
// the host.
struct Quiet : Component {};

class Routines : public CoreTestBase {
protected:
    Component* Host(const std::string& name = "host") { return GameObject::Create(name)->AddComponent<Quiet>(); }
};

std::vector<std::string>& Trace() { return Journal(); }

Routine WaitFrames(int n) {
    for (int i = 0; i < n; ++i) {
        co_await Wait::Frame();
        Trace().push_back("frame " + std::to_string(Time::frameCount()));
    }
}

// The label is taken by value because the coroutine keeps its parameters across waits; a reference
// to the caller's temporary would dangle after the first one.
Routine Marker(std::string label) {
    Trace().push_back(label + " start");
    co_await Wait::Frame();
    Trace().push_back(label + " end");
}

// Steps until done answers true and gives that frame's number. The cap turns a wait that does not
// end into a failed comparison instead of a hang.
int FrameWhen(const std::function<bool()>& done, int maxFrames = 600) {
    for (int i = 0; i < maxFrames && !done(); ++i) Application::Step();
    return Time::frameCount();
}
}  // namespace

TEST_F(Routines, RunsSynchronouslyUpToFirstWait) {
    Component* host = Host();
    Trace().clear();
    RoutineHandle h = host->StartRoutine(Marker("a"));
    EXPECT_EQ(Trace(), (Strings{"a start"}));
    EXPECT_TRUE(h.IsRunning());
    Application::Step();
    EXPECT_EQ(Trace(), (Strings{"a start", "a end"}));
    EXPECT_FALSE(h.IsRunning());
}

TEST_F(Routines, FrameWaitResumesOncePerFrameAfterOnFrame) {
    Component* host = GameObject::Create("probe")->AddComponent<Probe>();
    // Puts the count at frame 1, so the three waits end in frames 2, 3 and 4. The fourth step adds
    // an OnFrame but no routine line.
    Application::Step();
    Trace().clear();
    host->StartRoutine(WaitFrames(3));
    Application::Step(4);
    EXPECT_EQ(Only({"OnFrame"}).size(), 4u);
    Strings frames;
    for (auto& l : Trace())
        if (l.rfind("frame", 0) == 0) frames.push_back(l);
    EXPECT_EQ(frames, (Strings{"frame 2", "frame 3", "frame 4"})) << ::testing::PrintToString(Trace());
    // Resumed after the frame hook, before the late one.
    auto pos = [&](const std::string& s) { return std::find(Trace().begin(), Trace().end(), s) - Trace().begin(); };
    EXPECT_LT(pos("p.OnFrame"), pos("frame 2"));
}

struct WaitCase {
    const char* name;
    std::function<Routine(bool*)> make;
    float timeScale;
    int expectedFrame;  // frame in which the routine ends (60 frames a second)
};

Routine SecondsBody(bool* done) {
    co_await Wait::Seconds(1.0f);
    *done = true;
}
Routine RealtimeBody(bool* done) {
    co_await Wait::SecondsRealtime(0.5f);
    *done = true;
}
Routine EndOfFrameBody(bool* done) {
    co_await Wait::EndOfFrame();
    *done = true;
}

class WaitKinds : public Routines, public ::testing::WithParamInterface<WaitCase> {};

TEST_P(WaitKinds, EndsInExpectedFrame) {
    const WaitCase& c = GetParam();
    Time::timeScale = c.timeScale;
    bool done = false;
    Host()->StartRoutine(c.make(&done));
    EXPECT_FALSE(done);
    EXPECT_EQ(FrameWhen([&] { return done; }), c.expectedFrame) << c.name;
}

// At 60 frames a second, one second ends in frame 60. Half speed adds 1/120 s a frame and takes
// 120; the real-time half second takes 30 even at scale 0; the end-of-frame wait ends within the
// first frame.
INSTANTIATE_TEST_SUITE_P(
    All, WaitKinds,
    ::testing::Values(WaitCase{"seconds", SecondsBody, 1.0f, 60}, WaitCase{"seconds_half_speed", SecondsBody, 0.5f, 120},
                      WaitCase{"realtime_ignores_scale", RealtimeBody, 0.0f, 30},
                      WaitCase{"end_of_frame", EndOfFrameBody, 1.0f, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Routines, SecondsDoNotPassWhilePaused) {
    Time::timeScale = 0;
    bool done = false;
    Host()->StartRoutine(SecondsBody(&done));
    // Two hundred frames at scale 0 add nothing to the wait, so the full second is still owed
    // afterwards and takes the 60 frames below.
    Application::Step(200);
    EXPECT_FALSE(done);
    Time::timeScale = 1;
    Application::Step(60);
    EXPECT_TRUE(done);
}

Routine UntilBody(std::function<bool()> cond, bool* done) {
    co_await Wait::Until(std::move(cond));
    *done = true;
}
Routine WhileBody(std::function<bool()> cond, bool* done) {
    co_await Wait::While(std::move(cond));
    *done = true;
}

TEST_F(Routines, UntilAndWhileCheckEveryFrameAndPassAtOnceWhenAlreadyTrue) {
    Component* host = Host();
    int flag = 0;
    bool untilDone = false, whileDone = false, immediate = false;
    host->StartRoutine(UntilBody([&] { return flag == 1; }, &untilDone));
    host->StartRoutine(WhileBody([&] { return flag == 0; }, &whileDone));
    // The condition is tested on the spot at the wait, so this body finishes inside StartRoutine
    // without a frame.
    host->StartRoutine(UntilBody([] { return true; }, &immediate));
    EXPECT_TRUE(immediate);
    Application::Step(5);
    EXPECT_FALSE(untilDone);
    EXPECT_FALSE(whileDone);
    flag = 1;
    Application::Step();
    EXPECT_TRUE(untilDone);
    EXPECT_TRUE(whileDone);
}

Routine Child(std::string label, int frames) {
    Trace().push_back(label + " in");
    for (int i = 0; i < frames; ++i) co_await Wait::Frame();
    Trace().push_back(label + " out");
}
Routine Parent() {
    Trace().push_back("parent in");
    co_await Child("child", 2);
    // With zero frames this child has no wait, so once "child" ends in the second step, the parent
    // runs to its end in that same step.
    co_await Child("quick", 0);
    Trace().push_back("parent out");
}

TEST_F(Routines, NestedRoutineRunsToCompletionBeforeParentContinues) {
    Component* host = Host();
    Trace().clear();
    RoutineHandle h = host->StartRoutine(Parent());
    EXPECT_EQ(Trace(), (Strings{"parent in", "child in"}));
    Application::Step(2);
    EXPECT_EQ(Trace(), (Strings{"parent in", "child in", "child out", "quick in", "quick out", "parent out"}));
    EXPECT_FALSE(h.IsRunning());
}

TEST_F(Routines, StoppingParentStopsNestedChild) {
    Component* host = Host();
    Trace().clear();
    RoutineHandle h = host->StartRoutine(Parent());
    // The handle covers the whole chain: the nested child waiting at this moment is dropped with
    // its parent, so neither writes its "out" line.
    h.Stop();
    Application::Step(5);
    EXPECT_EQ(Trace(), (Strings{"parent in", "child in"}));
}

Routine Forever(std::string label) {
    while (true) {
        co_await Wait::Frame();
        Trace().push_back(label);
    }
}

TEST_F(Routines, StopByHandleNameAndAll) {
    Component* host = Host();
    RoutineHandle a = host->StartRoutine("A", Forever("a"));
    RoutineHandle b1 = host->StartRoutine("B", Forever("b"));
    RoutineHandle b2 = host->StartRoutine("B", Forever("b"));
    // This one has no name, so StopRoutines("B") passes it by while ending both routines that
    // share the name.
    RoutineHandle c = host->StartRoutine(Forever("c"));
    host->StopRoutine(a);
    EXPECT_FALSE(a.IsRunning());
    host->StopRoutines("B");
    EXPECT_FALSE(b1.IsRunning());
    EXPECT_FALSE(b2.IsRunning());
    EXPECT_TRUE(c.IsRunning());
    host->StopAllRoutines();
    EXPECT_FALSE(c.IsRunning());
    Trace().clear();
    Application::Step(2);
    EXPECT_TRUE(Only({}).empty());
    for (auto& l : Trace()) EXPECT_TRUE(l.rfind("p.", 0) == 0) << l;
    a.Stop();  // stale handle: harmless
}

TEST_F(Routines, EndWhenHostDestroyedOrDeactivatedButNotWhenDisabled) {
    Component* h1 = Host("h1");
    Component* h2 = Host("h2");
    Component* h3 = Host("h3");
    RoutineHandle r1 = h1->StartRoutine(Forever("1"));
    RoutineHandle r2 = h2->StartRoutine(Forever("2"));
    RoutineHandle r3 = h3->StartRoutine(Forever("3"));
    Destroy(h1->gameObject());
    EXPECT_TRUE(r1.IsRunning());  // until the end of the frame
    // Deactivation ends the routine inside the call, and activating the object again further down
    // does not bring it back. Disabling the component of h3 leaves its routine running.
    h2->gameObject()->SetActive(false);
    EXPECT_FALSE(r2.IsRunning());
    h3->SetEnabled(false);
    Application::Step();
    EXPECT_FALSE(r1.IsRunning());
    EXPECT_TRUE(r3.IsRunning());
    h2->gameObject()->SetActive(true);
    Application::Step();
    EXPECT_FALSE(r2.IsRunning());
}

TEST_F(Routines, ParentDeactivationStopsChildrensRoutines) {
    GameObject* root = GameObject::Create("root");
    Component* child = GameObject::Create("child", root->transform())->AddComponent<Probe>();
    RoutineHandle r = child->StartRoutine(Forever("x"));
    root->SetActive(false);
    EXPECT_FALSE(r.IsRunning());
}

TEST_F(Routines, StartOnInactiveHostLogsAndStartsNothing) {
    Component* host = Host("sleepy");
    host->gameObject()->SetActive(false);
    Trace().clear();
    // Refused before the body runs at all: a synchronous start would have written "never start".
    RoutineHandle h = host->StartRoutine(Marker("never"));
    EXPECT_FALSE(h.IsRunning());
    EXPECT_TRUE(Trace().empty());
    EXPECT_TRUE(log->ContainsSubstring("couldn't be started because the object \"sleepy\" is inactive"));
}

Routine Thrower() {
    co_await Wait::Frame();
    throw std::runtime_error("bad step");
}
Routine CatchesChild() {
    try {
        // An exception leaving a nested routine comes out at the parent's co_await, where it can
        // be caught like one from a plain call. Uncaught, as in ThrowsThroughParent, it ends the
        // whole chain and is logged under the name given to StartRoutine.
        co_await Thrower();
    } catch (const std::exception& e) {
        Trace().push_back(std::string("caught ") + e.what());
    }
}
Routine ThrowsThroughParent() {
    co_await Thrower();
    Trace().push_back("unreachable");
}

TEST_F(Routines, ExceptionsAreLoggedAndEndTheRoutine) {
    Component* host = Host();
    RoutineHandle a = host->StartRoutine("Bad", ThrowsThroughParent());
    host->StartRoutine(CatchesChild());
    Trace().clear();
    Application::Step();
    EXPECT_FALSE(a.IsRunning());
    EXPECT_TRUE(log->Contains("Routine \"Bad\" failed: bad step"));
    EXPECT_EQ(std::count(Trace().begin(), Trace().end(), "caught bad step"), 1);
    EXPECT_EQ(std::count(Trace().begin(), Trace().end(), "unreachable"), 0);
}

Routine StopsItself(Component* host) {
    co_await Wait::Frame();
    host->StopAllRoutines();
    Trace().push_back("after stop");  // runs on to the next wait, then ends
    co_await Wait::Frame();
    Trace().push_back("never");
}

TEST_F(Routines, RoutineStoppingItselfEndsAtItsNextWait) {
    Component* host = Host();
    RoutineHandle h = host->StartRoutine(StopsItself(host));
    Trace().clear();
    Application::Step(3);
    EXPECT_FALSE(h.IsRunning());
    EXPECT_EQ(std::count(Trace().begin(), Trace().end(), "after stop"), 1);
    EXPECT_EQ(std::count(Trace().begin(), Trace().end(), "never"), 0);
}

TEST_F(Routines, TimersRunOnceAndCanBeStopped) {
    Component* host = Host();
    Application::Step();
    int after = 0, next = 0, eof = 0, cond = 0, stopped = 0;
    bool flag = false;
    host->RunAfterSeconds(0.5f, [&] { after = Time::frameCount(); });
    host->RunNextFrame([&] { next = Time::frameCount(); });
    host->RunAfterEndOfFrame([&] { eof = Time::frameCount(); });
    host->RunOnCondition([&] { return flag; }, [&] { cond = Time::frameCount(); });
    RoutineHandle s = host->RunAfterSeconds(0.1f, [&] { ++stopped; });
    s.Stop();
    // The step above was frame 1. The next-frame and end-of-frame calls fire in frame 2. The flag
    // is set after frame 11, so the condition passes in frame 12, and 0.5 s is 30 frames, ending
    // in frame 31. The stopped timer's 0.1 s would have been up in frame 7.
    Application::Step(10);
    flag = true;
    Application::Step(30);
    EXPECT_EQ(next, 2);
    EXPECT_EQ(eof, 2);
    EXPECT_EQ(cond, 12);
    EXPECT_EQ(after, 31);
    EXPECT_EQ(stopped, 0);
}
