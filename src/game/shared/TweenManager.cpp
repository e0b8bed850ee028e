/*
 * Builds move, scale and shake tweens for a target object and passes each through one shared last
 * step that sets its ease and attaches the callback. A null target yields an empty tween and its
 * callback never runs, so a sequence that continues in the callback stops there.
 */
#include "game/shared/TweenManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/TestReset.h"
#include "engine/util/Log.h"

namespace {
Engine::Tween Finish(Engine::Tween tween, Engine::Ease easeType, std::function<void()> callBack) {
    tween.SetEase(easeType);
    if (callBack) tween.OnComplete(std::move(callBack));
    return tween;
}
LUMO_TEST_RESET(Game, TweenManager::ResetForTests);

}  // namespace

void TweenManager::OnCreated() { Instance = this; }

void TweenManager::OnDestroyed() {
    if (Instance == this) Instance = nullptr;
}

Engine::Tween TweenManager::MoveTo(Engine::GameObject* object, Engine::Vector3 position, float time,
                                   Engine::Ease easeType, bool isLocal, std::function<void()> callBack) {
    if (!object) return {};
    Engine::Tween tween = isLocal ? Engine::Tweens::MoveLocal(object->transform(), position, time)
                                  : Engine::Tweens::Move(object->transform(), position, time);
    return Finish(tween, easeType, std::move(callBack));
}

Engine::Tween TweenManager::ScaleTo(Engine::GameObject* object, float time, float x, float y, Engine::Ease easeType,
                                    std::function<void()> callBack) {
    if (!object) return {};
    Engine::Transform* t = object->transform();
    // z is read when the tween starts, so a z changed meanwhile is kept too.
    Engine::Ref<Engine::Transform> ref(t);
    // The lambdas hold a weak reference, so steps that run after the target is destroyed write
    // nothing.
    Engine::Tween tween = Engine::Tweens::Vector3Of(
        t, [ref] { return ref ? ref->localScale() : Engine::Vector3{1, 1, 1}; },
        [ref](Engine::Vector3 s) {
            if (!ref) return;
            // The interpolated z is replaced by the live one: if z was 1 when the tween was built
            // and other code sets 2 midway, later steps write 2.
            s.z = ref->localScale().z;
            ref->SetLocalScale(s);
        },
        Engine::Vector3{x, y, t->localScale().z}, time);
    return Finish(tween, easeType, std::move(callBack));
}

Engine::Tween TweenManager::ShakeRotation(Engine::GameObject* object, char axis, float degrees, float time,
                                          Engine::Ease easeType, std::function<void()> callBack) {
    if (!object) return {};
    Engine::Vector3 strength{0, 0, 0};
    // Just one component is filled, so axis 'z' with 15 degrees gives {0, 0, 15}. An unknown axis
    // is logged and returns an empty tween without running the callback.
    switch (axis) {
        case 'x': case 'X': strength.x = degrees; break;
        case 'y': case 'Y': strength.y = degrees; break;
        case 'z': case 'Z': strength.z = degrees; break;
        default:
            Engine::Log::Error(std::string("TweenManager.ShakeRotation: unknown axis '") + axis + "'");
            return {};
    }
    return Finish(Engine::Tweens::ShakeRotation(object->transform(), strength, time), easeType, std::move(callBack));
}
