/*
 * Animates values over time. A factory builds a shared TweenState with closures that read the
 * start and write the value, adds it to one registry and returns a Tween handle to the same state.
 * Once a frame Tweens::Update advances the states: the delay runs out, Begin reads the start,
 * ApplyAt writes the value for the current cycle, and Finish marks the end. Stopping only sets a
 * flag, and ended states leave the list after the pass. User callbacks run in the middle of these
 * steps, so the code checks Alive again after most of them.
 */
#include "engine/tween/Tween.h"

#include <cmath>
#include <random>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/TestReset.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace Engine {
namespace Detail {

// Owned jointly by the registry and the handles: a tween runs on when its handle is dropped, and a
// handle stays readable after the registry has let the tween go.
struct TweenState {
    Ref<Object> target;
    bool tied = false;        // ends when target is freed
    // Lets Targets match a GameObject against the tweens of its components without touching the
    // component, which may be gone.
    ObjectId ownerObject;     // the GameObject of a component target
    std::string id;
    float duration = Tweens::DEFAULT_DURATION;
    float delay = 0;
    Ease ease = Tweens::DEFAULT_EASE;
    // At least 1, or -1 for endless; SetLoops never stores 0.
    int loops = 1;
    LoopType loopType = LoopType::Restart;
    bool unscaled = false;
    bool from = false;
    bool usesEase = true;  // punch and shake follow raw time

    std::function<void()> onStart, onUpdate, onStepComplete, onComplete;
    std::function<void()> begin;                                   // reads start values
    // The cycle argument is the real index only for Incremental loops and 0 for the other types.
    std::function<void(float t, float eased, int cycle)> apply;    // writes the value

    bool started = false;
    bool ended = false;
    // Kept as a double because a float clock loses precision as it grows; only the small
    // difference between two steps is turned into a float.
    double lastTime = 0;
    bool lastTimeSet = false;
    float delayElapsed = 0;
    float elapsed = 0;
    // Cycle ends already passed, so that onStepComplete runs once for each.
    int cyclesDone = 0;
};

}  // namespace Detail

namespace {

using Detail::TweenState;

struct Registry {
    std::vector<std::shared_ptr<TweenState>> tweens;
    bool installed = false;
    SystemToken token = 0;
    // Goes up by one per shake, so shakes differ from each other yet repeat exactly after a reset.
    uint32_t shakeSeed = 1;
};
Registry& R() {
    static Registry r;
    return r;
}

double Now(const TweenState& s) { return s.unscaled ? Time::unscaledTimeAsDouble() : Time::timeAsDouble(); }

// The tied flag is needed because a tween made without a target also has a null reference, and
// would otherwise count as dead from the start.
bool Alive(const TweenState& s) { return !s.ended && (!s.tied || s.target); }

// The flag is set first, so a Stop(true) from onStart does not begin the tween again. Start values
// are read before onStart, which therefore can't influence them.
void Begin(TweenState& s) {
    s.started = true;
    if (s.begin) s.begin();
    if (s.onStart) s.onStart();
}

// Writes the value for a point of the timeline: cycle index and the raw
// position t in [0, 1] inside that cycle.
void ApplyAt(TweenState& s, int cycle, float t) {
    // In cycle 1 a t of 0.25 becomes 0.75. Turning t round before easing makes the way back an
    // exact mirror of the way out.
    if (s.loopType == LoopType::PingPong && (cycle % 2) == 1) t = 1 - t;
    float eased = s.usesEase ? Evaluate(s.ease, t) : t;
    int incremental = s.loopType == LoopType::Incremental ? cycle : 0;
    if (s.apply) s.apply(t, eased, incremental);
}

// Marked as ended before the callback, so inside onComplete the tween already reads as inactive
// and a Stop on it does nothing.
void Finish(TweenState& s, bool runComplete) {
    s.ended = true;
    if (runComplete && s.onComplete) {
        auto fn = s.onComplete;  // the callback may drop the last handle
        fn();
    }
}

// Writes the value the whole tween ends on, which for PingPong depends on the loop count: with 2
// loops the last cycle is 1, t turns from 1 to 0, and the value is back at its start. An endless
// tween ends as if cycle 0 had finished. The caller still has to mark the tween as ended.
void JumpToEnd(TweenState& s) {
    if (!s.started) Begin(s);
    int lastCycle = s.loops > 0 ? s.loops - 1 : 0;
    ApplyAt(s, lastCycle, 1.0f);
    if (s.onUpdate) s.onUpdate();
}

// The object a tween moves, if it moves one: its target or the target's object.
const GameObject* TargetObject(const TweenState& s) {
    const Object* o = s.target.Get();
    if (!o) return nullptr;
    if (auto* go = dynamic_cast<const GameObject*>(o)) return go;
    if (auto* c = dynamic_cast<const Component*>(o)) return c->gameObject();
    return nullptr;
}

void Advance(const std::shared_ptr<TweenState>& sp) {
    TweenState& s = *sp;
    if (!Alive(s)) { s.ended = true; return; }
    double now = Now(s);
    if (SceneManager::IsPaused(TargetObject(s))) {
        // Held where it is: the time of a paused scene does not count.
        s.lastTime = now;
        s.lastTimeSet = true;
        return;
    }
    float dt = s.lastTimeSet ? static_cast<float>(now - s.lastTime) : 0.0f;
    s.lastTime = now;
    s.lastTimeSet = true;
    // A clock that went back holds the tween still and does not rewind it.
    if (dt < 0) dt = 0;

    if (!s.started) {
        s.delayElapsed += dt;
        if (s.delayElapsed < s.delay) return;
        // Time beyond the delay counts towards the first cycle: with a delay of 0.5 and 0.52
        // waited, the tween starts 0.02 seconds in.
        dt = s.delayElapsed - s.delay;
        Begin(s);
        if (!Alive(s)) { s.ended = true; return; }
    }
    s.elapsed += dt;

    // Keeps the divisions below from dividing by zero. Such a tween completes in its first step
    // after the delay, whatever its loop count, even when endless.
    if (s.duration <= 0) {
        JumpToEnd(s);
        if (Alive(s)) Finish(s, true);
        return;
    }
    const bool endless = s.loops < 0;
    const float total = endless ? 0.0f : s.duration * static_cast<float>(s.loops);
    if (!endless && s.elapsed >= total) {
        // Cycles passed over in this step still report their ends.
        while (s.cyclesDone < s.loops - 1 && Alive(s)) {
            // Stops one short of the loop count, because the last cycle's end is reported by
            // onComplete alone: 3 loops give two onStepComplete calls and one onComplete.
            ++s.cyclesDone;
            if (s.onStepComplete) s.onStepComplete();
        }
        if (!Alive(s)) return;
        JumpToEnd(s);
        if (Alive(s)) Finish(s, true);
        return;
    }
    // With a duration of 0.5 and 1.25 seconds elapsed this gives cycle 2 and t 0.5.
    int cycle = static_cast<int>(std::floor(s.elapsed / s.duration));
    float t = (s.elapsed - static_cast<float>(cycle) * s.duration) / s.duration;
    // A long frame can pass several cycles, and each is reported. These callbacks run before the
    // new value is written, so they still see the one from the step before.
    while (s.cyclesDone < cycle && Alive(s)) {
        ++s.cyclesDone;
        if (s.onStepComplete) s.onStepComplete();
    }
    if (!Alive(s)) return;
    ApplyAt(s, cycle, t);
    // The setter called by ApplyAt may itself have stopped the tween or freed its target.
    if (s.onUpdate && Alive(s)) s.onUpdate();
}

// A null target leaves the tween untied: it then runs until it completes or is stopped.
std::shared_ptr<TweenState> Make(Object* target, float duration) {
    Tweens::Install();
    auto s = std::make_shared<TweenState>();
    if (target) {
        s->target = Ref<Object>(target);
        s->tied = true;
        if (auto* c = dynamic_cast<Component*>(target); c && c->gameObject()) s->ownerObject = c->gameObject()->id();
    }
    s->duration = duration;
    // Starting the clock here makes the first Update count the time since creation.
    s->lastTime = Now(*s);
    s->lastTimeSet = true;
    R().tweens.push_back(s);
    return s;
}

// A property tween: reads the start when it begins, writes start..end.
template <class V>
std::shared_ptr<TweenState> MakeProperty(Object* target, std::function<V()> get, std::function<void(V)> set, V to,
                                         float duration) {
    auto s = Make(target, duration);
    struct Span {
        V start{}, end{};
    };
    // Shared because begin fills it and apply reads it, and each closure holds its own captures.
    auto span = std::make_shared<Span>();
    // A plain pointer on purpose: the state owns this closure, so capturing the shared_ptr would
    // form a cycle and the state would never be freed.
    TweenState* raw = s.get();
    s->begin = [raw, span, get, set, to] {
        V current = get ? get() : V{};
        // With the property at 5 and a given value of 2, a From tween jumps to 2 as it begins and
        // runs back to 5.
        if (raw->from) {
            span->start = to;
            span->end = current;
            if (set) set(to);
        } else {
            span->start = current;
            span->end = to;
        }
    };
    s->apply = [span, set](float, float eased, int cycle) {
        if (!set) return;
        // For Incremental loops each cycle adds one full delta: from 0 to 10, cycle 2 at eased 0.5
        // writes 0 + 10 * 2.5 = 25.
        V delta = span->end - span->start;
        set(span->start + delta * (eased + static_cast<float>(cycle)));
    };
    return s;
}

std::shared_ptr<TweenState> MakeColor(Object* target, std::function<Color()> get, std::function<void(Color)> set,
                                      Color to, float duration) {
    auto s = Make(target, duration);
    auto span = std::make_shared<std::pair<Color, Color>>();
    TweenState* raw = s.get();
    s->begin = [raw, span, get, set, to] {
        Color current = get ? get() : Color::white();
        if (raw->from) {
            *span = {to, current};
            if (set) set(to);
        } else {
            *span = {current, to};
        }
    };
    // The cycle is ignored, so Incremental loops on a colour behave like Restart. The unclamped
    // blend lets Back and Elastic overshoot.
    s->apply = [span, set](float, float eased, int) {
        if (set) set(Color::LerpUnclamped(span->first, span->second, eased));
    };
    return s;
}

struct TransformAccess {
    std::function<Vector3()> get;
    std::function<void(Vector3)> set;
};
enum class Channel { Position, LocalPosition, Scale, Euler, LocalEuler };
// The closures hold a Ref and test it on every call, so once the transform is freed reads give a
// neutral value and writes do nothing. For scale that neutral value is one, not zero.
TransformAccess Access(Transform* t, Channel ch) {
    Ref<Transform> ref(t);
    switch (ch) {
        case Channel::Position:
            return {[ref] { return ref ? ref->position() : Vector3{}; }, [ref](Vector3 v) { if (ref) ref->SetPosition(v); }};
        case Channel::LocalPosition:
            return {[ref] { return ref ? ref->localPosition() : Vector3{}; },
                    [ref](Vector3 v) { if (ref) ref->SetLocalPosition(v); }};
        case Channel::Scale:
            return {[ref] { return ref ? ref->localScale() : Vector3::one(); },
                    [ref](Vector3 v) { if (ref) ref->SetLocalScale(v); }};
        case Channel::Euler:
            return {[ref] { return ref ? ref->eulerAngles() : Vector3{}; },
                    [ref](Vector3 v) { if (ref) ref->SetEulerAngles(v); }};
        case Channel::LocalEuler:
            return {[ref] { return ref ? ref->localEulerAngles() : Vector3{}; },
                    [ref](Vector3 v) { if (ref) ref->SetLocalEulerAngles(v); }};
    }
    return {};
}

// Euler angles read back normalised (0..360); start from the angle nearest to
// the one asked for on each axis, so a turn to -10 from 0 is short.
Vector3 NearestEuler(Vector3 start, Vector3 to) {
    // A start of 350 with a target of 10 becomes -10, a turn of 20 degrees. No axis turns by more
    // than 180, so a target of 360 from 0 gives no turn.
    auto near = [](float a, float b) {
        while (a - b > 180) a -= 360;
        while (b - a > 180) a += 360;
        return a;
    };
    return {near(start.x, to.x), near(start.y, to.y), near(start.z, to.z)};
}

// A sine with vibrato half waves that fades by 1 - t, with its negative swings scaled by
// elasticity held to 0..1. With vibrato 2 and elasticity 0.5, t 0.75 gives -1 * 0.5 * 0.25 =
// -0.125. Both ends return exactly 0, so the punched value comes back to its start without
// rounding error.
float PunchWave(float t, int vibrato, float elasticity) {
    if (t <= 0 || t >= 1) return 0;
    float wave = std::sin(t * static_cast<float>(std::max(1, vibrato)) * 3.14159265f);
    if (wave < 0) wave *= std::fmax(0.0f, std::fmin(1.0f, elasticity));
    return wave * (1 - t);
}

std::shared_ptr<TweenState> MakePunch(Transform* target, Channel ch, Vector3 punch, float duration, int vibrato,
                                      float elasticity) {
    auto acc = Access(target, ch);
    auto s = Make(target, duration);
    s->usesEase = false;
    auto start = std::make_shared<Vector3>();
    // Offsets are measured from the value found when the tween begins, not when it was created.
    // From has no effect on punches and shakes, as their begin does not look at it.
    s->begin = [start, acc] { *start = acc.get(); };
    s->apply = [start, acc, punch, vibrato, elasticity](float t, float, int) {
        acc.set(*start + punch * PunchWave(t, vibrato, elasticity));
    };
    return s;
}

std::shared_ptr<TweenState> MakeShake(Transform* target, Channel ch, Vector3 strength, float duration, int vibrato) {
    auto acc = Access(target, ch);
    auto s = Make(target, duration);
    s->usesEase = false;
    struct Shake {
        Vector3 start;
        std::vector<Vector3> points;
    };
    auto sh = std::make_shared<Shake>();
    // Taken at creation, so the order of the calls decides which shake gets which seed, not the
    // order in which their delays run out.
    uint32_t seed = R().shakeSeed++;
    s->begin = [sh, acc, strength, duration, vibrato, seed] {
        sh->start = acc.get();
        // A duration of 0.5 with vibrato 10 gives 5 segments and 6 points. The minimum of 2 leaves
        // at least one inner point that moves.
        int n = std::max(2, static_cast<int>(std::ceil(duration * static_cast<float>(std::max(1, vibrato)))));
        std::mt19937 rng(seed);
        std::uniform_real_distribution<float> d(-1.0f, 1.0f);
        // The first and last points stay zero, so the shake leaves and reaches its start without a
        // jump. The inner ones fade: with 5 segments point 1 keeps 0.8 of its strength, point 4
        // only 0.2. They are drawn once, so every loop follows the same path.
        sh->points.assign(n + 1, Vector3{});
        for (int i = 1; i < n; ++i) {
            float fade = 1.0f - static_cast<float>(i) / static_cast<float>(n);
            sh->points[i] = Vector3{d(rng) * strength.x, d(rng) * strength.y, d(rng) * strength.z} * fade;
        }
    };
    s->apply = [sh, acc](float t, float, int) {
        if (sh->points.size() < 2) return;
        // At t 1 the index below would be the last point and i + 1 would lie past the end of the
        // list.
        if (t >= 1) { acc.set(sh->start); return; }
        // With 6 points a t of 0.5 gives f 2.5, halfway between points 2 and 3.
        float f = t * static_cast<float>(sh->points.size() - 1);
        size_t i = static_cast<size_t>(f);
        float u = f - static_cast<float>(i);
        acc.set(sh->start + Vector3::LerpUnclamped(sh->points[i], sh->points[i + 1], u));
    };
    return s;
}

}  // namespace

// --- Tween handle ---

Tween& Tween::SetEase(Ease ease) { if (_state) _state->ease = ease; return *this; }
Tween& Tween::SetDelay(float seconds) { if (_state) _state->delay = std::fmax(0.0f, seconds); return *this; }
// Zero loops count as one, and any negative number is stored as -1 for endless.
Tween& Tween::SetLoops(int loops, LoopType type) {
    if (_state) {
        _state->loops = loops == 0 ? 1 : (loops < 0 ? -1 : loops);
        _state->loopType = type;
    }
    return *this;
}
Tween& Tween::SetId(std::string id) { if (_state) _state->id = std::move(id); return *this; }
// Only before the start. The last time is read again from the new clock, because the gap between
// the two clocks would otherwise count as elapsed time.
Tween& Tween::SetUnscaled(bool unscaled) {
    if (_state && !_state->started && unscaled != _state->unscaled) {
        _state->unscaled = unscaled;
        _state->lastTime = Now(*_state);
    }
    return *this;
}
// Ignored once started, since begin has already settled the direction.
Tween& Tween::From() { if (_state && !_state->started) _state->from = true; return *this; }
Tween& Tween::OnStart(std::function<void()> fn) { if (_state) _state->onStart = std::move(fn); return *this; }
Tween& Tween::OnUpdate(std::function<void()> fn) { if (_state) _state->onUpdate = std::move(fn); return *this; }
Tween& Tween::OnStepComplete(std::function<void()> fn) { if (_state) _state->onStepComplete = std::move(fn); return *this; }
Tween& Tween::OnComplete(std::function<void()> fn) { if (_state) _state->onComplete = std::move(fn); return *this; }

// Without complete the value stays where it is and onComplete does not run. The local copy keeps
// the state alive if a callback destroys or reassigns this handle.
void Tween::Stop(bool complete) {
    if (!_state || !Alive(*_state)) return;
    auto keep = _state;
    if (complete) {
        JumpToEnd(*keep);
        if (Alive(*keep)) Finish(*keep, true);
    }
    keep->ended = true;
}
bool Tween::IsActive() const { return _state && Alive(*_state); }
// False while the delay is still running, unlike IsActive.
bool Tween::IsPlaying() const { return IsActive() && _state->started; }
float Tween::Elapsed() const { return _state ? _state->elapsed : 0.0f; }
float Tween::Duration() const { return _state ? _state->duration : 0.0f; }
const std::string& Tween::id() const {
    // The function returns a reference, so an empty handle needs a string that outlives the call.
    static const std::string empty;
    return _state ? _state->id : empty;
}

// --- factories ---

namespace {
Tween TransformTween(Transform* t, Channel ch, Vector3 to, float duration) {
    auto acc = Access(t, ch);
    // The getter is wrapped, not called here, so the nearest angle is worked out from the rotation
    // at the moment the tween begins.
    if (ch == Channel::Euler || ch == Channel::LocalEuler) {
        auto get = acc.get;
        acc.get = [get, to] { return NearestEuler(get(), to); };
    }
    return Tweens::Vector3Of(t, acc.get, acc.set, to, duration);
}
}  // namespace

Tween Tweens::Move(Transform* t, Vector3 to, float d) { return TransformTween(t, Channel::Position, to, d); }
Tween Tweens::MoveLocal(Transform* t, Vector3 to, float d) { return TransformTween(t, Channel::LocalPosition, to, d); }
Tween Tweens::MoveX(Transform* t, float to, float d, bool local) {
    auto acc = Access(t, local ? Channel::LocalPosition : Channel::Position);
    // Each write reads the position again and replaces x alone, so a MoveX and a MoveY can run on
    // one transform together.
    return FloatOf(t, [acc] { return acc.get().x; },
                   [acc](float x) { Vector3 p = acc.get(); p.x = x; acc.set(p); }, to, d);
}
Tween Tweens::MoveY(Transform* t, float to, float d, bool local) {
    auto acc = Access(t, local ? Channel::LocalPosition : Channel::Position);
    return FloatOf(t, [acc] { return acc.get().y; },
                   [acc](float y) { Vector3 p = acc.get(); p.y = y; acc.set(p); }, to, d);
}
Tween Tweens::Scale(Transform* t, Vector3 to, float d) { return TransformTween(t, Channel::Scale, to, d); }
Tween Tweens::Scale(Transform* t, float to, float d) { return Scale(t, Vector3{to, to, to}, d); }
Tween Tweens::Rotate(Transform* t, Vector3 to, float d) { return TransformTween(t, Channel::Euler, to, d); }
Tween Tweens::RotateLocal(Transform* t, Vector3 to, float d) { return TransformTween(t, Channel::LocalEuler, to, d); }

Tween Tweens::PunchPosition(Transform* t, Vector3 p, float d, int v, float e) {
    return Tween(MakePunch(t, Channel::LocalPosition, p, d, v, e));
}
Tween Tweens::PunchScale(Transform* t, Vector3 p, float d, int v, float e) {
    return Tween(MakePunch(t, Channel::Scale, p, d, v, e));
}
Tween Tweens::PunchRotation(Transform* t, Vector3 p, float d, int v, float e) {
    return Tween(MakePunch(t, Channel::LocalEuler, p, d, v, e));
}
Tween Tweens::ShakePosition(Transform* t, Vector3 s, float d, int v) {
    return Tween(MakeShake(t, Channel::LocalPosition, s, d, v));
}
Tween Tweens::ShakeScale(Transform* t, Vector3 s, float d, int v) { return Tween(MakeShake(t, Channel::Scale, s, d, v)); }
Tween Tweens::ShakeRotation(Transform* t, Vector3 s, float d, int v) {
    return Tween(MakeShake(t, Channel::LocalEuler, s, d, v));
}

Tween Tweens::FloatOf(Object* target, std::function<float()> get, std::function<void(float)> set, float to, float d) {
    return Tween(MakeProperty<float>(target, std::move(get), std::move(set), to, d));
}
Tween Tweens::Vector3Of(Object* target, std::function<Vector3()> get, std::function<void(Vector3)> set, Vector3 to,
                        float d) {
    return Tween(MakeProperty<Vector3>(target, std::move(get), std::move(set), to, d));
}
Tween Tweens::ColorOf(Object* target, std::function<::Engine::Color()> get, std::function<void(::Engine::Color)> set,
                      ::Engine::Color to, float d) {
    return Tween(MakeColor(target, std::move(get), std::move(set), to, d));
}

// The onUpdate given here serves as the setter, so it receives every written value and is separate
// from the handle's OnUpdate callback.
Tween Tweens::Value(float from, float to, float d, std::function<void(float)> onUpdate, Object* target) {
    return FloatOf(target, [from] { return from; }, std::move(onUpdate), to, d);
}
Tween Tweens::Value(Vector3 from, Vector3 to, float d, std::function<void(Vector3)> onUpdate, Object* target) {
    return Vector3Of(target, [from] { return from; }, std::move(onUpdate), to, d);
}
Tween Tweens::Value(::Engine::Color from, ::Engine::Color to, float d, std::function<void(::Engine::Color)> onUpdate,
                    Object* target) {
    return ColorOf(target, [from] { return from; }, std::move(onUpdate), to, d);
}
// The wait is the tween's duration, not its delay field, and there is no value to write. Zero
// seconds completes in the next update and not inside this call. If the target is freed first,
// onComplete never runs.
Tween Tweens::Delay(float seconds, std::function<void()> onComplete, Object* target) {
    auto s = Make(target, seconds);
    s->usesEase = false;
    s->onComplete = std::move(onComplete);
    return Tween(s);
}

// --- stopping and queries ---

namespace {
template <class Pred>
int StopWhere(Pred pred, bool complete) {
    auto snapshot = R().tweens;  // callbacks may add or stop tweens
    int n = 0;
    for (auto& sp : snapshot) {
        // Checked again for each tween, because the callbacks of one stopped earlier may have
        // ended it; the count covers only those stopped here.
        if (!Alive(*sp) || !pred(*sp)) continue;
        Tween(sp).Stop(complete);
        ++n;
    }
    return n;
}
bool Targets(const TweenState& s, const Object* o) {
    if (!o) return false;
    // Compares ids, so a freed target is never followed. The index test keeps a tween without a
    // recorded owner from matching through its unset id.
    return s.target.id() == o->id() || (s.ownerObject.index != 0 && s.ownerObject == o->id());
}
}  // namespace

int Tweens::Stop(const std::string& id, bool complete) {
    // Tweens without an id hold an empty string, so an empty argument would match all of them.
    if (id.empty()) return 0;
    return StopWhere([&](const TweenState& s) { return s.id == id; }, complete);
}
int Tweens::Stop(const Object* target, bool complete) {
    return StopWhere([&](const TweenState& s) { return Targets(s, target); }, complete);
}
int Tweens::StopAll(bool complete) {
    return StopWhere([](const TweenState&) { return true; }, complete);
}
int Tweens::ActiveCount() {
    int n = 0;
    for (auto& s : R().tweens) n += Alive(*s) ? 1 : 0;
    return n;
}
bool Tweens::IsTweening(const Object* target) {
    for (auto& s : R().tweens)
        if (Alive(*s) && Targets(*s, target)) return true;
    return false;
}
bool Tweens::IsTweening(const std::string& id) {
    for (auto& s : R().tweens)
        if (Alive(*s) && !id.empty() && s->id == id) return true;
    return false;
}

void Tweens::Update() {
    auto& list = R().tweens;
    // Tweens made by callbacks during this pass join the list behind the
    // snapshot and first advance next frame.
    const size_t n = list.size();
    // The second bound matters when a callback empties the list during the pass. The shared_ptr is
    // copied because a tween added by a callback can move the vector's storage.
    for (size_t i = 0; i < n && i < list.size(); ++i) {
        auto sp = list[i];
        Advance(sp);
    }
    std::erase_if(list, [](const std::shared_ptr<TweenState>& s) { return !Alive(*s); });
}

void Tweens::Install() {
    Registry& r = R();
    if (r.installed) return;
    r.installed = true;
    r.token = Application::RegisterSystem(FramePhase::Tweens, 0, [] { Tweens::Update(); });
}

void Tweens::ResetForTests() {
    Registry& r = R();
    // Handles may outlive the list, and the flag makes them read as inactive.
    for (auto& s : r.tweens) s->ended = true;
    r.tweens.clear();
    if (r.installed) Application::UnregisterSystem(r.token);
    r.installed = false;
    r.shakeSeed = 1;
}

LUMO_TEST_RESET(Engine, Tweens::ResetForTests);

}  // namespace Engine
