#pragma once
// The frame loop. Every frame runs these phases in order; facilities built
// elsewhere plug into them with RegisterSystem:
//   Messages    queued messages, posted main-thread work, app notifications
//   Input       (input)
//   Start       OnStarted of components not started yet
//   Physics     fixed steps of Time::fixedDeltaTime of scaled time, as many as
//               are due; per step OnPhysicsStep, then RegisterPhysicsStep callbacks
//   Pointer     (pointer events)
//   Frame       OnFrame
//   Routines    routines waiting for a frame, seconds or a condition
//   Timers      (timers)
//   Tweens      (tweens)
//   Animations  (keyframe and skeletal animation)
//   LateFrame   OnLateFrame
//   Render      (rendering)
//   EndOfFrame  end-of-frame routines, deferred destruction, scene loads
// Within a phase, systems with order < 0 run before the engine's own work,
// the others after it, lower orders first (ties: registration order).
#include <cstdint>
#include <functional>

#include "engine/core/Event.h"

namespace Engine {

enum class FramePhase {
    Messages,
    Input,
    Start,
    Physics,
    Pointer,
    Frame,
    Routines,
    Timers,
    Tweens,
    Animations,
    LateFrame,
    Render,
    EndOfFrame,
    Count
};
const char* FramePhaseName(FramePhase phase);

using SystemToken = uint64_t;

class Application {
public:
    static SystemToken RegisterSystem(FramePhase phase, int order, std::function<void()> run);
    // Runs once per fixed step, after the components' OnPhysicsStep.
    static SystemToken RegisterPhysicsStep(int order, std::function<void()> step);
    static void UnregisterSystem(SystemToken token);

    // Headless: frames of headlessDeltaTime each.
    static void Step(int frames = 1);
    // As many headless frames as cover the given seconds (at least one).
    static void StepFor(double seconds);
    // One frame with a measured delta (clamped to Time::maximumDeltaTime).
    static void StepFrame(double unscaledDelta);
    static inline double headlessDeltaTime = 1.0 / 60.0;

    // Queued; delivered in the Messages phase of the next frame to every
    // component of active objects in all loaded scenes. A pause or focus
    // notification that repeats the last one queued is no change and is dropped,
    // so the window and the scripted device may both report the same state.
    static void NotifyPause(bool paused);
    static void NotifyFocus(bool focused);
    static void NotifyQuit();
    static void NotifyLowMemory();  // raises lowMemory
    static inline Event<> lowMemory;
    // Raised once in the input phase of the first frame that sees a new screen
    // width or height (a window resized, a device turned; several resizes in one
    // frame are one raise); see Screen::RaiseSizeChangedIfNeeded. Layouts made for
    // one shape follow it; it reaches objects of paused scenes too.
    static inline Event<> screenSizeChanged;
    static bool isPaused();
    static bool isFocused();

    // Asks the driver loop to end; the driver then calls NotifyQuit and steps once.
    static void Quit();
    static bool IsQuitRequested();

    // Thread-safe: runs fn on the main thread in the next Messages phase.
    static void Post(std::function<void()> fn);

    static FramePhase CurrentPhase();
    static bool IsInFrame();
    // True while fixed physics steps run.
    static bool IsInPhysicsStep();

    // Frees every object and scene, clears queues, routines, scene events and
    // the clock. Registered systems, the scene list and templates stay.
    static void ResetForTests();
    static void ClearSystemsForTests();
};

}  // namespace Engine
