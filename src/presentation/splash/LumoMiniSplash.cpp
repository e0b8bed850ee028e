/*
 * Drives the short splash from the skeleton's animation to the first game scene. The skeleton
 * starts its animation, a timed move and two sounds, and Freeze reports the end to the manager.
 * That report and a returning user's tap meet in OnAnimationEnd, where the first call decides when
 * the fade starts.
 */
#include "presentation/splash/LumoMiniSplash.h"

#include "core/Loader.h"
#include "core/SceneMap.h"
#include "core/Utils.h"
#include "engine/core/Core.h"
#include "engine/input/Input.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Graphic.h"
#include "presentation/sound/SoundManager.h"

namespace LumoMiniSplash {

void LumoMiniSplashSkeleton::SetInitialAnimation() {
    // The callbacks may fire after the skeleton is gone, so they hold a Ref and test it.
    Engine::Ref<LumoMiniSplashSkeleton> self(this);
    std::vector<ActionAfterDuration> actions = {{MOVE_AT_SECONDS, [self] {
                                                     if (!self) return;
                                                     Engine::Transform* t = self->transform();
                                                     Engine::Tweens::Move(t, {-2.5f, 1.5f, 0}, 1.0f);
                                                     Engine::Tweens::Scale(t, Engine::Vector3{0.9f, 0.9f, 0.9f}, 1.0f);
                                                 }}};
    PlayAnimations({AnimationsSetParams(OPEN_SCENE,
                                        [self] {
                                            if (self) self->Freeze();
                                        },
                                        std::move(actions))});
    for (const char* clip : {"Lumo Mini Splash", "Lumo Mini Openning Clip"})
        LumoCore::Utils::SetTimer(this, SOUND_DELAY_SECONDS, [clip] {
            if (LumoCore::SoundManager::instance) LumoCore::SoundManager::instance->Play(clip, 1, 1, 0);
        });
}

void LumoMiniSplashSkeleton::Freeze() {
    if (auto* skeleton = SkeletalAnimation()) skeleton->timeScale() = 0;
    // The final pose is held for the two-second delay before the fade; if a tap has already
    // started the fade, this call changes nothing.
    if (auto* manager = LumoMiniSplashManager::Instance()) manager->OnAnimationEnd(LumoMiniSplashManager::NATURAL_END_DELAY);
}

void LumoMiniSplashManager::OnCreated() {
    _instance = this;
    // A counter of 0, 1 or none at all counts as the first session, in which taps do not skip.
    _isFirstSession = Engine::Prefs::GetInt(LumoCore::Loader::LAUNCH_COUNTER_KEY, 0) < 2;
}

void LumoMiniSplashManager::OnStarted() {
    if (auto* skeleton = _skeleton.Get()) skeleton->Init(false, 1.5f, "default");
}

void LumoMiniSplashManager::OnFrame() {
    if (Engine::Input::GetMouseButtonDown(0) && !_isFirstSession && !_isSceneEnded) OnAnimationEnd(0);
}

void LumoMiniSplashManager::OnAnimationEnd(float delay) {
    // A tap and the natural end may both come: the fade and the load happen once.
    if (_isSceneEnded) return;
    _isSceneEnded = true;
    Engine::Image* cover = _whiteCover.Get();
    // Without a cover there is nothing to fade, so the scene loads at once and the delay is not
    // applied.
    if (!cover) {
        LumoCore::Utils::LoadFirstGameScene(LumoCore::Analytics::SceneName::Home, "Home");
        return;
    }
    cover->gameObject()->SetActive(true);
    Engine::Ref<Engine::Image> ref(cover);
    // The cover's own colour is kept and only its alpha runs from 0 to 1. After a tap the load
    // comes after one second, after the natural end about three.
    const Engine::Color start = cover->color;
    // Tied to the cover: it ends with it when the scene goes.
    _fade = Engine::Tweens::Value(
                0.0f, 1.0f, FADE_SECONDS,
                [ref, start](float a) {
                    if (!ref) return;
                    Engine::Color c = start;
                    c.a = a;
                    ref->color = c;
                },
                cover)
                .SetDelay(delay)
                .OnComplete([] { LumoCore::Utils::LoadFirstGameScene(LumoCore::Analytics::SceneName::Home, "Home"); });
}

void LumoMiniSplashManager::OnDestroyed() {
    // Clears the pointer only if it is still this object's, so a newer manager stays registered.
    if (_instance == this) _instance = nullptr;
    // Ends what channel 0 is playing, so the jingle does not run on into the next scene.
    if (LumoCore::SoundManager::instance) LumoCore::SoundManager::instance->Stop(0);
}

}  // namespace LumoMiniSplash
