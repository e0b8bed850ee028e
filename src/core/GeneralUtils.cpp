#include "core/GeneralUtils.h"

#include "core/Utils.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/core/Screen.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Graphic.h"

using Engine::Tweens;
using Engine::Vector3;

namespace {

// One wobbling object: each step starts from the previous step's completion.
struct Wobble : std::enable_shared_from_this<Wobble> {
    // Tested at the start of each turn. When it is empty the chain ends there, and a wobble cut
    // short this way does not call onComplete.
    Engine::Ref<Engine::Transform> target;
    GeneralUtils::Action onComplete;
    bool isLoop = false;
    float delay = 0;
    int perLoop = 1;
    float angle = 0;
    float time = 0;
    Vector3 start;  // Euler angles at the call
    // Wobbles finished since the last delay; Done resets it when a group is full.
    int doneInGroup = 0;

    Vector3 At(float z) const { return {start.x, start.y, z}; }

    // Starts one wobble after `wait` seconds. With start.z 30, angle 10 and time 1 it turns to 40
    // in 0.25 s, Swing takes it to 20 in 0.5 s and Back returns it to 30 in 0.25 s.
    void Run(float wait) {
        if (!target) return;
        auto self = shared_from_this();
        Tweens::Rotate(target.Get(), At(start.z + angle), time * 0.25f)
            .SetEase(Engine::Ease::Linear)
            .SetDelay(wait)
            .OnComplete([self] { self->Swing(); });
    }
    void Swing() {
        if (!target) return;
        auto self = shared_from_this();
        // The ping-pong mode of the looping form covers one pass only: the
        // return to the start is the third step.
        auto t = Tweens::Rotate(target.Get(), At(start.z - angle), time * 0.5f).SetEase(Engine::Ease::Linear);
        if (isLoop) t.SetLoops(1, Engine::LoopType::PingPong);
        t.OnComplete([self] { self->Back(); });
    }
    void Back() {
        if (!target) return;
        auto self = shared_from_this();
        Tweens::Rotate(target.Get(), At(start.z), time * 0.25f)
            .SetEase(Engine::Ease::Linear)
            .OnComplete([self] { self->Done(); });
    }
    // The target is tested after the callback, which may itself have removed the object. With
    // perLoop 3 and delay 2, the first two wobbles are followed at once by the next, and the third
    // resets the count and waits 2 s.
    void Done() {
        if (onComplete) onComplete();
        if (!isLoop || !target) return;
        if (++doneInGroup >= perLoop) {
            doneInGroup = 0;
            Run(delay);
        } else {
            Run(0.0f);
        }
    }
};

// Works for any type with a `color` member that Engine::Ref can hold. A null target returns at
// once, without calling onComplete.
template <class T>
void FadeColor(T* target, bool value, GeneralUtils::Action onComplete, float time, float delay, float minValue,
               float maxValue, Engine::Ease ease) {
    if (!target) return;
    Engine::Ref<T> ref(target);
    const Engine::Color rgb = target->color;
    const float from = value ? minValue : maxValue;
    const float to = value ? maxValue : minValue;
    auto tween = Tweens::Value(
                     from, to, time,
                     [ref, rgb](float a) {
                         // The tween can outlast its target. The whole colour is written on each
                         // step, so a tint set elsewhere during the fade is overwritten.
                         if (!ref) return;
                         Engine::Color c = rgb;
                         c.a = a;
                         ref->color = c;
                     },
                     target)
                     .SetDelay(delay)
                     .SetEase(ease);
    if (onComplete) tween.OnComplete(std::move(onComplete));
}

}  // namespace

void GeneralUtils::AnimateRotate(Engine::GameObject* object, Action OnCompleteAction, bool isLoop, float delay,
                                 int numberOfAnimationsPerLoop, float angle, float time) {
    if (!object) return;
    auto w = std::make_shared<Wobble>();
    w->target = Engine::Ref<Engine::Transform>(object->transform());
    w->onComplete = std::move(OnCompleteAction);
    w->isLoop = isLoop;
    w->delay = delay;
    // Zero or a negative count becomes groups of one.
    w->perLoop = std::max(1, numberOfAnimationsPerLoop);
    // The integer range leaves out its upper end, so this draws 0 or 1. The side is drawn once per
    // call, and a loop keeps leaning the same way first.
    w->angle = Engine::Random::Shared().Range(0, 2) == 1 ? -angle : angle;
    w->time = time;
    // Each step aims at an angle computed from this one, so a loop does not drift. A second wobble
    // started in mid-swing would take the tilted angle as its rest position.
    w->start = object->transform()->eulerAngles();
    w->Run(delay);
}

// With a scale of 2 and scaleRange 0.2, h is 0.1 and the steps go to 2.2, 1.8 and 2. The whole
// pulse lasts three times `time`, 1.5 s by default. If the target goes away between steps, the
// callback is not called.
void GeneralUtils::AnimateScale(Engine::GameObject* object, Action OnCompleteAction, float scaleRange, float time) {
    if (!object) return;
    Engine::Transform* t = object->transform();
    const Vector3 s = t->localScale();
    const float h = scaleRange / 2.0f;
    Engine::Ref<Engine::Transform> ref(t);
    auto done = std::make_shared<Action>(std::move(OnCompleteAction));
    Tweens::Scale(t, s * (1 + h), time).SetEase(Engine::Ease::Linear).OnComplete([ref, s, h, time, done] {
        if (!ref) return;
        Tweens::Scale(ref.Get(), s * (1 - h), time).SetEase(Engine::Ease::Linear).OnComplete([ref, s, time, done] {
            if (!ref) return;
            Tweens::Scale(ref.Get(), s, time).SetEase(Engine::Ease::Linear).OnComplete([done] {
                if (*done) (*done)();
            });
        });
    });
}

void GeneralUtils::Fade(Engine::SpriteRenderer* sprite, bool value, Action onCompleteAction, float time, float delay,
                        float minValue, float maxValue, Engine::Ease easeType) {
    FadeColor(sprite, value, std::move(onCompleteAction), time, delay, minValue, maxValue, easeType);
}

void GeneralUtils::Fade(Engine::Image* image, bool value, Action onCompleteAction, float time, float delay,
                        float minValue, float maxValue, Engine::Ease easeType) {
    FadeColor(image, value, std::move(onCompleteAction), time, delay, minValue, maxValue, easeType);
}

// orthographicSize is half the visible height: size 5 on a 1920 by 1080 screen gives a box 10 high
// and about 17.78 wide. The box is flat at z 0 and ignores the camera's rotation. A screen height
// of 0 gives width 0 instead of a division by zero.
Engine::Bounds GeneralUtils::GetBounds(const Engine::Camera& camera) {
    const Vector3 p = camera.transform()->position();
    const float height = 2.0f * camera.orthographicSize;
    const float aspect = Engine::Screen::height() > 0
                             ? static_cast<float>(Engine::Screen::width()) / static_cast<float>(Engine::Screen::height())
                             : 0.0f;
    return {{p.x, p.y, 0.0f}, {aspect * height, height, 0.0f}};
}

void GeneralUtils::LogMissing(const std::string& typeName, const std::string& path) {
    LumoCore::Utils::SystemLogError(typeName + " for path [" + path + "] is null!");
}
