/*
 * Forwards the static calls of Application and Time to the single World object, which holds the
 * system lists, queues, flags and clocks. Systems go into one sorted list per phase, physics steps
 * into a list of their own. Step, StepFor and StepFrame settle the delta, and World::RunFrame does
 * the work of the frame. Notifications, posted functions and quit requests are only recorded here,
 * so their effect comes when a frame or the driver picks them up.
 */
#include "engine/core/Application.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/core/detail/World.h"
#include "engine/util/Log.h"

namespace Engine {

using Detail::World;

const char* FramePhaseName(FramePhase phase) {
    switch (phase) {
        case FramePhase::Messages: return "Messages";
        case FramePhase::Input: return "Input";
        case FramePhase::Start: return "Start";
        case FramePhase::Physics: return "Physics";
        case FramePhase::Pointer: return "Pointer";
        case FramePhase::Frame: return "Frame";
        case FramePhase::Routines: return "Routines";
        case FramePhase::Timers: return "Timers";
        case FramePhase::Tweens: return "Tweens";
        case FramePhase::Animations: return "Animations";
        case FramePhase::LateFrame: return "LateFrame";
        case FramePhase::Render: return "Render";
        case FramePhase::EndOfFrame: return "EndOfFrame";
        default: return "?";
    }
}

namespace {
// Keeps the list sorted by order, then by seq. Since seq grows with each registration, equal
// orders stay in registration order: a new 0 added to orders -5, 0, 10 lands between the old 0 and
// the 10.
void Insert(std::vector<Detail::SystemEntry>& list, Detail::SystemEntry e) {
    auto it = std::upper_bound(list.begin(), list.end(), e, [](const auto& a, const auto& b) {
        return a.order != b.order ? a.order < b.order : a.seq < b.seq;
    });
    list.insert(it, std::move(e));
}
}  // namespace

SystemToken Application::RegisterSystem(FramePhase phase, int order, std::function<void()> run) {
    World& w = World::Get();
    int p = static_cast<int>(phase);
    // Count is a valid enum value but has no list, so it is refused along with out-of-range phases
    // and empty functions. The result 0 tells the caller that nothing was registered.
    if (p < 0 || p >= static_cast<int>(FramePhase::Count) || !run) return 0;
    SystemToken token = ++w.nextSystemToken;
    // The function sits behind a shared_ptr so that copies of the entry share it; UnregisterSystem
    // depends on this to reach copies made by a running phase.
    Insert(w.systems[p], {token, order, ++w.systemSeq, std::make_shared<std::function<void()>>(std::move(run))});
    return token;
}

SystemToken Application::RegisterPhysicsStep(int order, std::function<void()> step) {
    World& w = World::Get();
    if (!step) return 0;
    SystemToken token = ++w.nextSystemToken;
    // Draws from the same token counter as RegisterSystem, so one token names one entry across all
    // lists and UnregisterSystem needs no hint where to look.
    Insert(w.physicsSteps, {token, order, ++w.systemSeq, std::make_shared<std::function<void()>>(std::move(step))});
    return token;
}

void Application::UnregisterSystem(SystemToken token) {
    World& w = World::Get();
    auto drop = [token](std::vector<Detail::SystemEntry>& list) {
        for (auto it = list.begin(); it != list.end(); ++it)
            if (it->token == token) {
                *it->run = nullptr;  // a copy held by a running phase sees it gone
                // Erasing invalidates the iterator, so the loop has to end here.
                list.erase(it);
                return true;
            }
        return false;
    };
    for (auto& list : w.systems)
        if (drop(list)) return;
    drop(w.physicsSteps);
}

void Application::Step(int frames) {
    World& w = World::Get();
    for (int i = 0; i < frames; ++i) w.RunFrame(headlessDeltaTime);
}

void Application::StepFor(double seconds) {
    // A zero or negative step can't be divided by, so the frame count is then worked out with
    // 1/60.
    double dt = headlessDeltaTime > 0 ? headlessDeltaTime : 1.0 / 60.0;
    // The small subtraction absorbs rounding in the division: 0.5 s at 1/60 gives 30 frames even
    // if the quotient comes out slightly above 30. 0.51 s gives 30.6, rounded up to 31, and 0 s
    // still runs one frame.
    int frames = std::max(1, static_cast<int>(std::ceil(seconds / dt - 1e-9)));
    Step(frames);
}

void Application::StepFrame(double unscaledDelta) {
    if (!(unscaledDelta >= 0)) unscaledDelta = 0;  // also NaN
    // A long stall is cut short: with a maximum of 1/3, a measured 2 s runs as a frame of about
    // 0.333 s.
    unscaledDelta = std::min(unscaledDelta, static_cast<double>(Time::maximumDeltaTime));
    World::Get().RunFrame(unscaledDelta);
}

void Application::NotifyPause(bool paused) {
    World& w = World::Get();
    // Compares with the last state queued, not with the state isPaused reports. A pause and a
    // resume arriving before the next frame are therefore both queued, in order.
    if (w.pauseQueued == paused) return;
    w.pauseQueued = paused;
    w.notifications.push_back({Detail::Notification::Pause, paused});
}
void Application::NotifyFocus(bool focused) {
    World& w = World::Get();
    if (w.focusQueued == focused) return;
    w.focusQueued = focused;
    w.notifications.push_back({Detail::Notification::Focus, focused});
}
// Quit and low memory carry no state to compare, so each call queues one more notification.
void Application::NotifyQuit() { World::Get().notifications.push_back({Detail::Notification::Quit, true}); }
void Application::NotifyLowMemory() { World::Get().notifications.push_back({Detail::Notification::LowMemory, true}); }
bool Application::isPaused() { return World::Get().paused; }
bool Application::isFocused() { return World::Get().focused; }

void Application::Quit() { World::Get().quitRequested = true; }
bool Application::IsQuitRequested() { return World::Get().quitRequested; }

void Application::Post(std::function<void()> fn) {
    if (!fn) return;
    World& w = World::Get();
    // Held only for the push, so a posting thread never runs fn itself.
    std::lock_guard<std::mutex> lock(w.postMutex);
    w.posted.push_back(std::move(fn));
}

FramePhase Application::CurrentPhase() { return World::Get().phase; }
bool Application::IsInFrame() { return World::Get().inFrame; }
bool Application::IsInPhysicsStep() { return World::Get().inPhysicsStep; }

void Application::ResetForTests() {
    World& w = World::Get();
    w.Reset();
    // These events and settings are static members outside the World object, so they are put back
    // one by one.
    SceneManager::sceneLoaded.Clear();
    SceneManager::sceneUnloaded.Clear();
    SceneManager::activeSceneChanged.Clear();
    lowMemory.Clear();
    screenSizeChanged.Clear();
    headlessDeltaTime = 1.0 / 60.0;
    Time::targetFrameRate = -1;
    Time::maximumDeltaTime = 1.0f / 3.0f;
}

void Application::ClearSystemsForTests() {
    World& w = World::Get();
    for (auto& list : w.systems) list.clear();
    w.physicsSteps.clear();
}

// ---------------------------------------------------------------- Time

float Time::deltaTime() { return World::Get().delta; }
float Time::unscaledDeltaTime() { return World::Get().unscaledDelta; }
// During a physics step this answers the fixed clock, so code shared by OnFrame and OnPhysicsStep
// reads the time of the step it runs in.
float Time::time() { return static_cast<float>(World::Get().inPhysicsStep ? World::Get().fixedTime : World::Get().time); }
float Time::unscaledTime() { return static_cast<float>(World::Get().unscaledTime); }
float Time::realtimeSinceStartup() { return static_cast<float>(World::Get().realtime); }
float Time::timeSinceLevelLoad() { return static_cast<float>(World::Get().time - World::Get().levelLoadTime); }
float Time::fixedTime() { return static_cast<float>(World::Get().fixedTime); }
int Time::frameCount() { return World::Get().frameCount; }
// Stays on the frame clock even inside a physics step, unlike time().
double Time::timeAsDouble() { return World::Get().time; }
double Time::unscaledTimeAsDouble() { return World::Get().unscaledTime; }

}  // namespace Engine
