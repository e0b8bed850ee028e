#pragma once
// The short splash: one skeletal animation of the cat ("Open_Scene") with a
// jingle, then a white fade and the first game scene. A returning user's tap
// starts the fade at once.

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/tween/Tween.h"
#include "presentation/skeletal/SkeletalItemBase.h"

namespace Engine {
class Image;
}

namespace LumoMiniSplash {

class LumoMiniSplashManager;

class LumoMiniSplashSkeleton final : public SkeletalItemBase {
public:
    ENGINE_CLONEABLE(LumoMiniSplashSkeleton)
    static constexpr const char* OPEN_SCENE = "Open_Scene";
    static constexpr float MOVE_AT_SECONDS = 3.833f;
    static constexpr float SOUND_DELAY_SECONDS = 0.03f;

    // The last pose stays: the animation's time stops.
    void Freeze();

protected:
    void SetInitialAnimation() override;
    void SetIdle() override {}
};

class LumoMiniSplashManager final : public Engine::Component {
public:
    ENGINE_CLONEABLE(LumoMiniSplashManager)
    static constexpr float NATURAL_END_DELAY = 2.0f;
    static constexpr float FADE_SECONDS = 1.0f;

    static LumoMiniSplashManager* Instance() { return _instance; }

    // Set by the scene.
    Engine::Ref<LumoMiniSplashSkeleton> _skeleton;
    Engine::Ref<Engine::Image> _whiteCover;

    // Starts the white fade after `delay` seconds, then the scene change.
    void OnAnimationEnd(float delay);
    bool IsSceneEnded() const { return _isSceneEnded; }
    bool IsFirstSession() const { return _isFirstSession; }

    void OnCreated() override;
    void OnStarted() override;
    void OnFrame() override;
    void OnDestroyed() override;

private:
    static inline LumoMiniSplashManager* _instance = nullptr;
    bool _isSceneEnded = false;
    bool _isFirstSession = false;
    Engine::Tween _fade;
};

}  // namespace LumoMiniSplash
