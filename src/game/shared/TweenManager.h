#pragma once
// Per-scene tween helper of the game scenes: move, scale and shake with a
// completion callback. Tweens of the letter game are linear unless an ease is named.
#include <functional>

#include "engine/core/Component.h"
#include "engine/math/Vector.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"

namespace Engine {
class GameObject;
}

class TweenManager final : public Engine::Component {
public:
    ENGINE_CLONEABLE(TweenManager)
    static inline TweenManager* Instance = nullptr;

    // To `position`, in the parent's space when isLocal, else in world space.
    Engine::Tween MoveTo(Engine::GameObject* object, Engine::Vector3 position, float time,
                         Engine::Ease easeType = Engine::Ease::Linear, bool isLocal = false,
                         std::function<void()> callBack = nullptr);
    // Local scale to (x, y); z stays as it is.
    Engine::Tween ScaleTo(Engine::GameObject* object, float time, float x, float y,
                          Engine::Ease easeType = Engine::Ease::Linear, std::function<void()> callBack = nullptr);
    // Shakes the rotation around axis 'x', 'y' or 'z' by up to `degrees`.
    Engine::Tween ShakeRotation(Engine::GameObject* object, char axis, float degrees, float time,
                                Engine::Ease easeType = Engine::Ease::Linear, std::function<void()> callBack = nullptr);

    void OnCreated() override;
    void OnDestroyed() override;

    static void ResetForTests() { Instance = nullptr; }
};
