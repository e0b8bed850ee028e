/*
 * Runs coroutines on behalf of components, spread over frames. Starting one puts it in a scheduler
 * slot and runs it to its first wait; the awaiters write into that slot what it waits for, and two
 * passes per frame resume the ones that are due. A slot covers a whole chain of routines awaiting
 * each other: top owns the outermost, current is the one to resume next. Finishing a slot bumps
 * its generation, which makes old handles stale, and leaves a hole in _running that is closed only
 * after a pass.
 */
#include "engine/core/Routine.h"

#include <exception>

#include "engine/core/GameObject.h"
#include "engine/core/detail/World.h"
#include "engine/util/Log.h"

namespace Engine {

using Detail::RoutineState;
using Detail::WaitKind;
using Detail::World;

// ---------------------------------------------------------------- Routine

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (_handle) _handle.destroy();
        // The source is emptied so that only one Routine ever destroys the frame.
        _handle = o._handle;
        o._handle = {};
    }
    return *this;
}

Routine::~Routine() {
    if (_handle) _handle.destroy();
}

// Hands control from a finished routine straight to the one awaiting it. current must move back to
// the parent first, or the next Resume would resume a finished coroutine. Without a parent, the
// no-op handle returns control to whoever called resume().
std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
    promise_type& p = h.promise();
    if (p.parent) {
        if (p.stateIndex) World::Get().routines.StateOf(p.stateIndex).current = p.parent;
        return p.parent;
    }
    return std::noop_coroutine();
}

// Starts the awaited child in the parent's slot, so a wait inside the child suspends the whole
// chain. If A awaits B and B awaits C, current is C; when C ends it becomes B again.
std::coroutine_handle<> Routine::await_suspend(Handle parent) noexcept {
    promise_type& child = _handle.promise();
    child.parent = parent;
    child.stateIndex = parent.promise().stateIndex;
    if (child.stateIndex) World::Get().routines.StateOf(child.stateIndex).current = _handle;
    return _handle;
}

void Routine::await_resume() {
    // Rethrows the child's failure inside the awaiting parent, which can catch it there.
    if (_handle && _handle.promise().exception) {
        auto e = _handle.promise().exception;
        _handle.promise().exception = nullptr;
        std::rethrow_exception(e);
    }
}

// ---------------------------------------------------------------- RoutineHandle

bool RoutineHandle::IsRunning() const { return World::Get().routines.IsRunning(_index, _generation); }
void RoutineHandle::Stop() const { World::Get().routines.Stop(_index, _generation); }

// ---------------------------------------------------------------- waits

namespace {
RoutineState& StateFor(Routine::Handle h) { return World::Get().routines.StateOf(h.promise().stateIndex); }

void SetWait(Routine::Handle h, WaitKind kind) {
    World& w = World::Get();
    RoutineState& s = StateFor(h);
    s.wait = kind;
    s.waitFrame = w.frameCount;
    if (kind == WaitKind::EndOfFrame) {
        // Awaited in frame 10 before the end phase, this resumes at the end of frame 10. Awaited
        // during that phase it gets 11, so a loop over this wait runs once per frame.
        bool beforeEnd = w.inFrame && w.phase != FramePhase::EndOfFrame;
        s.waitFrame = beforeEnd ? w.frameCount : w.frameCount + 1;
    }
}
}  // namespace

void Wait::Seconds::await_suspend(Routine::Handle h) const noexcept {
    SetWait(h, WaitKind::Seconds);
    // At time 4.0 a wait of 1.5 is due at 5.5. Ready also asks for a later frame, so a wait of 0
    // still skips to the next one.
    StateFor(h).due = World::Get().time + seconds;
}
void Wait::SecondsRealtime::await_suspend(Routine::Handle h) const noexcept {
    SetWait(h, WaitKind::SecondsRealtime);
    StateFor(h).due = World::Get().realtime + seconds;
}
void Wait::Frame::await_suspend(Routine::Handle h) const noexcept { SetWait(h, WaitKind::Frame); }
void Wait::EndOfFrame::await_suspend(Routine::Handle h) const noexcept { SetWait(h, WaitKind::EndOfFrame); }
void Wait::Until::await_suspend(Routine::Handle h) noexcept {
    SetWait(h, WaitKind::Until);
    StateFor(h).condition = std::move(condition);
}
void Wait::While::await_suspend(Routine::Handle h) noexcept {
    SetWait(h, WaitKind::While);
    StateFor(h).condition = std::move(condition);
}

}  // namespace Engine

namespace Engine::Detail {

RoutineHandle RoutineScheduler::Start(Component* host, std::string name, Routine routine) {
    if (!routine.valid()) return {};
    if (!host || !host->gameObject() || !host->gameObject()->activeInHierarchy()) {
        std::string objectName = host && host->gameObject() ? host->gameObject()->name : std::string("?");
        Log::Error("Routine" + (name.empty() ? std::string() : " \"" + name + "\"") +
                   " couldn't be started because the object \"" + objectName + "\" is inactive");
        return {};
    }
    // A nonzero stateIndex marks a routine that already belongs to a slot, either started here or
    // awaited by a started one.
    if (routine._handle.promise().stateIndex != 0) {
        Log::Error("StartRoutine: this routine was already started");
        return {};
    }
    uint32_t index;
    if (_firstFree) {
        index = _firstFree;
        _firstFree = _states[index].nextFree;
    } else {
        index = static_cast<uint32_t>(_states.size());
        _states.emplace_back();
    }
    RoutineState& s = _states[index];
    s.top = std::move(routine);
    s.current = s.top._handle;
    s.top._handle.promise().stateIndex = index;
    s.host = Ref<Component>(host);
    s.hostRaw = host;
    s.name = std::move(name);
    s.wait = WaitKind::None;
    s.condition = nullptr;
    s.alive = true;
    s.running = false;
    s.stopRequested = false;
    s.runningPos = static_cast<int32_t>(_running.size());
    _running.push_back(index);
    ++host->_routineCount;
    // Taken before Resume: a routine that ends without waiting is finished in there, and the
    // handle returned must then read as not running.
    RoutineHandle handle(index, s.generation);
    Resume(index);
    return handle;
}

bool RoutineScheduler::IsRunning(uint32_t index, uint32_t generation) const {
    if (index == 0 || index >= _states.size()) return false;
    const RoutineState& s = _states[index];
    return s.alive && s.generation == generation && !s.stopRequested;
}

void RoutineScheduler::Stop(uint32_t index, uint32_t generation) {
    if (!IsRunning(index, generation)) return;
    RoutineState& s = _states[index];
    // A routine may stop itself, directly or through code it calls. Its frame can't be destroyed
    // while executing, so Resume finishes it once control is back; IsRunning answers false from
    // now on.
    if (s.running) {
        s.stopRequested = true;  // freed when it next suspends
        return;
    }
    Finish(index);
}

void RoutineScheduler::StopForHost(Component* host, const std::string* name) {
    if (!host || host->_routineCount == 0) return;
    // Indexed rather than iterated: destroying a frame can start routines and grow _running.
    // Finish only marks holes, so positions stay put.
    for (size_t i = 0; i < _running.size(); ++i) {
        uint32_t index = _running[i];
        if (index == UINT32_MAX) continue;
        RoutineState& s = _states[index];
        if (!s.alive || s.hostRaw != host) continue;
        if (name && s.name != *name) continue;
        Stop(index, s.generation);
    }
}

void RoutineScheduler::Finish(uint32_t index) {
    RoutineState& s = _states[index];
    if (!s.alive) return;
    // Cleared before anything else, so a nested Finish of the same slot returns at once.
    s.alive = false;
    ++s.generation;
    if (s.runningPos >= 0) {
        _running[s.runningPos] = UINT32_MAX;
        s.runningPos = -1;
        ++_tombstones;
    }
    // The host may already be freed; then there is no count left to lower.
    if (Component* host = s.host.Get()) --host->_routineCount;
    s.host.Reset();
    s.hostRaw = nullptr;
    s.condition = nullptr;
    s.name.clear();
    s.current = {};
    // Destroying the frame runs destructors of its locals, which may start or
    // stop routines: take it out of the slot first.
    Routine top = std::move(s.top);
    s.nextFree = _firstFree;
    _firstFree = index;
    // s is off limits from here on: a destructor that starts a routine may be given this very
    // slot.
    top = Routine();
}

void RoutineScheduler::Resume(uint32_t index) {
    RoutineState& s = _states[index];
    // Reset before resuming, because the routine records its next wait during resume().
    s.wait = WaitKind::None;
    s.running = true;
    s.current.resume();
    RoutineState& after = _states[index];  // deque: still the same element
    after.running = false;
    // Only the outermost routine decides: an inner one that ends passes control to its parent
    // within the same resume().
    bool done = after.top._handle.done();
    if (done) {
        if (auto e = after.top._handle.promise().exception) {
            after.top._handle.promise().exception = nullptr;
            std::string label = after.name.empty() ? std::string("Routine") : "Routine \"" + after.name + "\"";
            // Failures end here as log entries, so one routine's exception doesn't cut short the
            // pass over the others.
            try {
                std::rethrow_exception(e);
            } catch (const std::exception& ex) {
                Log::Exception(label + " failed: " + ex.what());
            } catch (...) {
                Log::Exception(label + " failed: unknown exception");
            }
        }
    }
    if (done || after.stopRequested) Finish(index);
}

bool RoutineScheduler::Ready(const RoutineState& s) const {
    const World& w = World::Get();
    switch (s.wait) {
        case WaitKind::Frame: return w.frameCount > s.waitFrame;
        // Summed frame times can fall just short: ten steps of 0.1 may give slightly under 1.0.
        // Without the tolerance a one-second wait would then take an extra frame.
        case WaitKind::Seconds: return w.frameCount > s.waitFrame && w.time >= s.due - 1e-6;
        case WaitKind::SecondsRealtime: return w.frameCount > s.waitFrame && w.realtime >= s.due - 1e-6;
        // Until and While are tested by RunFramePhase itself, and EndOfFrame belongs to
        // RunEndOfFrame.
        default: return false;
    }
}

// Moves the due time along with the clock, so the remaining time stays the same: with 1.5 left and
// a delta of 0.02, due goes from 5.5 to 5.52. Call it once per frame for each routine, or the wait
// grows.
bool RoutineScheduler::Hold(RoutineState& s) const {
    const World& w = World::Get();
    if (w.pausedScenes == 0 || !w.IsPaused(s.host.Get())) return false;
    // The seconds of a paused scene do not pass.
    if (s.wait == WaitKind::Seconds) s.due += w.delta;
    if (s.wait == WaitKind::SecondsRealtime) s.due += w.unscaledDelta;
    return true;
}

void RoutineScheduler::RunFramePhase() {
    World& w = World::Get();
    // The count is fixed up front: routines started during the pass have already run to their
    // first wait and are looked at from the next frame on.
    for (size_t i = 0, n = _running.size(); i < n; ++i) {
        uint32_t index = _running[i];
        if (index == UINT32_MAX) continue;
        RoutineState& s = _states[index];
        if (!s.alive || s.running) continue;
        if (Hold(s)) continue;
        bool ready;
        if (s.wait == WaitKind::Until || s.wait == WaitKind::While) {
            if (w.frameCount <= s.waitFrame) continue;
            try {
                bool c = s.condition ? s.condition() : true;
                ready = s.wait == WaitKind::Until ? c : !c;
            } catch (const std::exception& e) {
                // The condition runs outside the coroutine, so the routine can't catch this
                // itself; it is ended and the pass goes on.
                Log::Exception(std::string("Routine condition failed: ") + e.what());
                Finish(index);
                continue;
            }
            if (!_states[index].alive) continue;
        } else {
            ready = Ready(s);
        }
        if (ready) {
            // Dropped before resuming; afterwards it could wipe out the condition of a new wait.
            _states[index].condition = nullptr;
            Resume(index);
        }
    }
    Compact();
}

void RoutineScheduler::RunEndOfFrame() {
    World& w = World::Get();
    for (size_t i = 0, n = _running.size(); i < n; ++i) {
        uint32_t index = _running[i];
        if (index == UINT32_MAX) continue;
        RoutineState& s = _states[index];
        if (!s.alive || s.running || s.wait != WaitKind::EndOfFrame) continue;
        // A later frame also qualifies, so a routine held back by a pause runs at the end of the
        // first unpaused frame.
        if (w.frameCount < s.waitFrame) continue;
        if (w.pausedScenes > 0 && w.IsPaused(s.host.Get())) continue;
        Resume(index);
    }
    Compact();
}

// Closes the holes in place, keeping the start order: [4, hole, 7] becomes [4, 7], and slot 7's
// runningPos drops from 2 to 1. It must not run inside a pass, whose loop index would then skip
// entries.
void RoutineScheduler::Compact() {
    if (_tombstones == 0) return;
    size_t out = 0;
    for (size_t i = 0; i < _running.size(); ++i) {
        uint32_t index = _running[i];
        if (index == UINT32_MAX) continue;
        _states[index].runningPos = static_cast<int32_t>(out);
        _running[out++] = index;
    }
    _running.resize(out);
    _tombstones = 0;
}

size_t RoutineScheduler::RunningCount() const { return _running.size() - _tombstones; }

void RoutineScheduler::Clear() {
    // The size is read anew each round, so routines started by destructors during the clearing are
    // finished too.
    for (size_t i = 0; i < _running.size(); ++i) {
        uint32_t index = _running[i];
        if (index != UINT32_MAX && _states[index].alive) {
            _states[index].running = false;
            Finish(index);
        }
    }
    Compact();
}

}  // namespace Engine::Detail
