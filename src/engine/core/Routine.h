#pragma once
// Routines: C++20 coroutines that run on a host component and wait between
// steps.
//
//   Engine::Routine Blink(Engine::Ref<Engine::GameObject> target, float period) {
//       while (true) {
//           co_await Engine::Wait::Seconds(period);
//           if (target) target->SetActive(!target->activeSelf());
//       }
//   }
//   host->StartRoutine("Blink", Blink(obj, 0.5f));
//
// A routine runs synchronously up to its first wait. It ends when it returns,
// when stopped, when it throws (the exception is logged), or when its host's
// object is destroyed or deactivated. Disabling the host component alone does
// not stop it. `co_await` of another Routine runs that one nested: it is
// stopped with its parent and its exception surfaces in the parent.
//
// Bodies take their arguments by value: a coroutine outlives the call that
// created it. A lambda with captures must never be a coroutine.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <string>

namespace Engine {

class Component;

namespace Detail {
struct RoutineState;
class RoutineScheduler;
}  // namespace Detail

class [[nodiscard]] Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() const noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle h) noexcept;
        void await_resume() const noexcept {}
    };

    struct promise_type {
        // User-declared so the coroutine's own arguments are never taken as
        // aggregate initialisers of the promise.
        promise_type() noexcept {}
        uint32_t stateIndex = 0;  // the top-level routine this frame belongs to
        Handle parent;            // set while nested
        std::exception_ptr exception;

        Routine get_return_object() noexcept { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() const noexcept { return {}; }
        FinalAwaiter final_suspend() const noexcept { return {}; }
        void return_void() const noexcept {}
        void unhandled_exception() noexcept { exception = std::current_exception(); }
    };

    Routine() = default;
    Routine(Routine&& o) noexcept : _handle(o._handle) { o._handle = {}; }
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    bool valid() const { return static_cast<bool>(_handle); }

    // Nested: `co_await Child(...)` inside another routine.
    bool await_ready() const noexcept { return !_handle || _handle.done(); }
    std::coroutine_handle<> await_suspend(Handle parent) noexcept;
    void await_resume();

private:
    explicit Routine(Handle h) : _handle(h) {}
    Handle Release() {
        Handle h = _handle;
        _handle = {};
        return h;
    }
    friend struct Detail::RoutineState;
    friend class Detail::RoutineScheduler;
    Handle _handle;
};

// Host-independent handle to a started routine (or timer). Stale handles are
// harmless: they answer not running and Stop does nothing.
class RoutineHandle {
public:
    RoutineHandle() = default;
    bool IsRunning() const;
    void Stop() const;
    explicit operator bool() const { return IsRunning(); }
    bool operator==(const RoutineHandle&) const = default;

private:
    friend class Detail::RoutineScheduler;
    RoutineHandle(uint32_t index, uint32_t generation) : _index(index), _generation(generation) {}
    uint32_t _index = 0;
    uint32_t _generation = 0;
};

namespace Wait {

// Scaled game time.
struct Seconds {
    explicit Seconds(float s) : seconds(s) {}
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

// Unscaled time (still advances while timeScale is 0).
struct SecondsRealtime {
    explicit SecondsRealtime(float s) : seconds(s) {}
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

// Resumes in the routine phase of the next frame.
struct Frame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

// Resumes at the end of this frame (after rendering), or of the next one when
// the end-of-frame phase is already running.
struct EndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

// Continues at once when the condition already holds; otherwise checks it in
// the routine phase of every later frame.
struct Until {
    explicit Until(std::function<bool()> c) : condition(std::move(c)) {}
    std::function<bool()> condition;
    bool await_ready() const { return !condition || condition(); }
    void await_suspend(Routine::Handle h) noexcept;
    void await_resume() const noexcept {}
};

struct While {
    explicit While(std::function<bool()> c) : condition(std::move(c)) {}
    std::function<bool()> condition;
    bool await_ready() const { return !condition || !condition(); }
    void await_suspend(Routine::Handle h) noexcept;
    void await_resume() const noexcept {}
};

}  // namespace Wait
}  // namespace Engine
