#pragma once
// Tweens: a value driven from a start to an end over time.
//
//   Engine::Tweens::Move(obj->transform(), {2, 0, 0}, 0.5f)
//       .SetEase(Engine::Ease::Linear).SetDelay(0.2f).OnComplete([] { ... });
//
// Defaults: 1 s, ease-out exponential, no delay, no loop, world space (the
// Local variants move in the parent's space). Start values are read when the
// tween starts, i.e. after its delay.
//
// Time: tweens advance in the Tweens phase of the frame, by the frame's scaled
// delta (SetUnscaled for unscaled time). A tween made during a frame before
// that phase first shows its start value in that same frame; one made later
// (or between frames) first advances in the next frame.
//
// Ends: a tween completes once (OnComplete runs) after delay + duration x
// loops. Stop (by handle, by name or by target) ends it at once without
// OnComplete, unless asked to jump to the end first. A tween whose target
// object is freed ends silently: no more updates, no OnComplete.
//
// Two tweens on the same property of one object: both keep running, each
// from the start value it read when it started. Tweens are applied in the
// order they were made, so in every frame the later one writes last and its
// value is what shows. When the later one ends, the earlier one (if still
// running) takes over again from its own timeline. To hand a property over
// cleanly, stop the old tween (Tweens::Stop(target)) before starting a new one.
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Object.h"
#include "engine/math/Color.h"
#include "engine/math/Vector.h"
#include "engine/tween/Ease.h"

namespace Engine {

class Transform;
class GameObject;

enum class LoopType { Restart, PingPong, Incremental };

namespace Detail {
struct TweenState;
}

// Handle of one tween; copies refer to the same tween. Setters answer the
// handle so they chain. A stale handle (tween ended) ignores every call.
class Tween {
public:
    Tween() = default;

    Tween& SetEase(Ease ease);
    Tween& SetDelay(float seconds);
    // loops: number of cycles; -1 = endless. 1 = play once (the default).
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    Tween& SetId(std::string id);
    Tween& SetUnscaled(bool unscaled = true);
    // Runs from the end value to the current one instead.
    Tween& From();

    Tween& OnStart(std::function<void()> fn);
    Tween& OnUpdate(std::function<void()> fn);
    // After each cycle but the last.
    Tween& OnStepComplete(std::function<void()> fn);
    Tween& OnComplete(std::function<void()> fn);

    // complete: jump to the end value and run OnComplete first.
    void Stop(bool complete = false);
    bool IsActive() const;   // started or waiting for its delay, not ended
    bool IsPlaying() const;  // past its delay, not ended
    float Elapsed() const;   // seconds since it started, delay excluded, loops included
    float Duration() const;  // one cycle
    const std::string& id() const;

    explicit operator bool() const { return IsActive(); }

    // Internal: the tween system wraps its states.
    explicit Tween(std::shared_ptr<Detail::TweenState> s) : _state(std::move(s)) {}

private:
    std::shared_ptr<Detail::TweenState> _state;
};

class Tweens {
public:
    static constexpr float DEFAULT_DURATION = 1.0f;
    static constexpr Ease DEFAULT_EASE = Ease::OutExpo;

    // --- transforms ---
    static Tween Move(Transform* target, Vector3 to, float duration = DEFAULT_DURATION);
    static Tween MoveLocal(Transform* target, Vector3 to, float duration = DEFAULT_DURATION);
    static Tween MoveX(Transform* target, float to, float duration = DEFAULT_DURATION, bool local = false);
    static Tween MoveY(Transform* target, float to, float duration = DEFAULT_DURATION, bool local = false);
    static Tween Scale(Transform* target, Vector3 to, float duration = DEFAULT_DURATION);
    static Tween Scale(Transform* target, float to, float duration = DEFAULT_DURATION);
    // Euler angles in degrees, interpolated per axis (so 0 -> 360 turns once).
    static Tween Rotate(Transform* target, Vector3 toEuler, float duration = DEFAULT_DURATION);
    static Tween RotateLocal(Transform* target, Vector3 toEuler, float duration = DEFAULT_DURATION);
    // Swings around the start value and comes back to it. vibrato: swings per
    // tween; elasticity 0..1: how far the swing goes back past the start.
    static Tween PunchPosition(Transform* target, Vector3 punch, float duration = DEFAULT_DURATION, int vibrato = 10,
                               float elasticity = 1);
    static Tween PunchScale(Transform* target, Vector3 punch, float duration = DEFAULT_DURATION, int vibrato = 10,
                            float elasticity = 1);
    static Tween PunchRotation(Transform* target, Vector3 punch, float duration = DEFAULT_DURATION, int vibrato = 10,
                               float elasticity = 1);
    // Random jolts that fade out, ending at the start value. vibrato: jolts per second.
    static Tween ShakePosition(Transform* target, Vector3 strength, float duration = DEFAULT_DURATION, int vibrato = 10);
    static Tween ShakeScale(Transform* target, Vector3 strength, float duration = DEFAULT_DURATION, int vibrato = 10);
    static Tween ShakeRotation(Transform* target, Vector3 strength, float duration = DEFAULT_DURATION, int vibrato = 10);

    // --- colour and alpha: sprite renderers, UI graphics and anything else
    // with a `color` field (or color()/SetColor) ---
    template <class T>
    static Tween Color(T* target, ::Engine::Color to, float duration = DEFAULT_DURATION) {
        Ref<T> ref(target);
        return ColorOf(target, [ref] { return ref ? GetColor(*ref) : ::Engine::Color::white(); },
                       [ref](::Engine::Color c) { if (ref) PutColor(*ref, c); }, to, duration);
    }
    template <class T>
    static Tween Alpha(T* target, float to, float duration = DEFAULT_DURATION) {
        Ref<T> ref(target);
        return FloatOf(target, [ref] { return ref ? GetColor(*ref).a : 1.0f; },
                       [ref](float a) {
                           if (!ref) return;
                           ::Engine::Color c = GetColor(*ref);
                           c.a = a;
                           PutColor(*ref, c);
                       },
                       to, duration);
    }
    // Canvas groups and anything else with an `alpha` field (or alpha()/SetAlpha).
    template <class T>
    static Tween GroupAlpha(T* target, float to, float duration = DEFAULT_DURATION) {
        Ref<T> ref(target);
        return FloatOf(target, [ref] { return ref ? GetAlpha(*ref) : 1.0f; },
                       [ref](float a) { if (ref) PutAlpha(*ref, a); }, to, duration);
    }

    // --- generic: a property read and written through functions; the tween
    // ends silently once `target` (may be null: no lifetime tie) is freed ---
    static Tween FloatOf(Object* target, std::function<float()> get, std::function<void(float)> set, float to,
                         float duration = DEFAULT_DURATION);
    static Tween Vector3Of(Object* target, std::function<Vector3()> get, std::function<void(Vector3)> set, Vector3 to,
                           float duration = DEFAULT_DURATION);
    static Tween ColorOf(Object* target, std::function<::Engine::Color()> get, std::function<void(::Engine::Color)> set,
                         ::Engine::Color to, float duration = DEFAULT_DURATION);

    // --- value tweens: from -> to, handed to onUpdate every step ---
    static Tween Value(float from, float to, float duration, std::function<void(float)> onUpdate,
                       Object* target = nullptr);
    static Tween Value(Vector3 from, Vector3 to, float duration, std::function<void(Vector3)> onUpdate,
                       Object* target = nullptr);
    static Tween Value(::Engine::Color from, ::Engine::Color to, float duration,
                       std::function<void(::Engine::Color)> onUpdate, Object* target = nullptr);
    // Does nothing for `seconds`, then completes (a timer that dies with its target).
    static Tween Delay(float seconds, std::function<void()> onComplete, Object* target = nullptr);

    // --- stopping; each answers how many tweens it stopped ---
    static int Stop(const std::string& id, bool complete = false);
    // Tweens whose target is this object; for a GameObject also those on its
    // components (its transform included).
    static int Stop(const Object* target, bool complete = false);
    static int StopAll(bool complete = false);

    static int ActiveCount();
    static bool IsTweening(const Object* target);
    static bool IsTweening(const std::string& id);

    // Advances every tween by the frame's delta (the frame loop calls this in
    // its Tweens phase; registered on first use).
    static void Update();
    // Installs the frame-loop system now (idempotent).
    static void Install();
    static void ResetForTests();

private:
    template <class T>
    static ::Engine::Color GetColor(T& t) {
        if constexpr (requires { t.color(); }) return t.color(); else return t.color;
    }
    template <class T>
    static void PutColor(T& t, ::Engine::Color c) {
        if constexpr (requires { t.SetColor(c); }) t.SetColor(c); else t.color = c;
    }
    template <class T>
    static float GetAlpha(T& t) {
        if constexpr (requires { t.alpha(); }) return t.alpha(); else return t.alpha;
    }
    template <class T>
    static void PutAlpha(T& t, float a) {
        if constexpr (requires { t.SetAlpha(a); }) t.SetAlpha(a); else t.alpha = a;
    }
};

}  // namespace Engine
