/*
 * Passes sound and tween requests from the tracing components to the shared managers, and copes
 * when a manager is absent: sounds are skipped, lengths read as zero, and tweens are started
 * directly on the object. A null object or renderer makes a call do nothing.
 */
#include "game/trace/TraceCommon.h"

#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Tween.h"
#include "game/shared/ToolsManager.h"
#include "paint/PaintableTexture.h"
#include "game/shared/TweenManager.h"
#include "presentation/sound/SoundManager.h"

namespace SecondGamePlay::Trace {

void Play(const std::string& clip, int channel) {
    // Raised before the manager is looked up, so listeners hear of each request even when nothing
    // can play it.
    ClipPlayed.Raise(clip, channel);
    if (auto* sound = LumoCore::SoundManager::instance) sound->Play(clip, 1.0f, 1.0f, channel);
}

void Stop(int channel) {
    if (auto* sound = LumoCore::SoundManager::instance) sound->Stop(channel);
}

float Length(const std::string& clip) {
    auto* sound = LumoCore::SoundManager::instance;
    // Without a sound manager, a wait based on this length is over at once.
    return sound ? sound->GetSoundLength(clip) : 0.0f;
}

void MoveTo(Engine::GameObject* object, Engine::Vector3 position, float time, std::function<void()> done,
            Engine::Ease ease, bool isLocal) {
    if (!object) return;
    if (TweenManager::Instance) {
        // The callback is moved away here, so the return is needed: falling through would start a
        // second tween without it.
        TweenManager::Instance->MoveTo(object, position, time, ease, isLocal, std::move(done));
        return;
    }
    // A scene without its TweenManager (a bare test world) still moves.
    auto tween = isLocal ? Engine::Tweens::MoveLocal(object->transform(), position, time)
                         : Engine::Tweens::Move(object->transform(), position, time);
    tween.SetEase(ease);
    if (done) tween.OnComplete(std::move(done));
}

void ScaleTo(Engine::GameObject* object, float time, float x, float y, std::function<void()> done, Engine::Ease ease) {
    if (!object) return;
    if (TweenManager::Instance) {
        TweenManager::Instance->ScaleTo(object, time, x, y, ease, std::move(done));
        return;
    }
    // Only x and y change; z keeps the object's present local scale.
    auto tween = Engine::Tweens::Scale(object->transform(), Engine::Vector3{x, y, object->transform()->localScale().z}, time);
    tween.SetEase(ease);
    if (done) tween.OnComplete(std::move(done));
}

void FadeIn(Engine::Component* host, Engine::SpriteRenderer* renderer, float rate) {
    // The routine runs on the host, so an inactive host means no fade and an untouched renderer.
    if (!host || !renderer || !host->gameObject() || !host->gameObject()->activeInHierarchy()) return;
    host->StartRoutine(ToolsManager::FadeInColor(Engine::Ref<Engine::SpriteRenderer>(renderer), rate));
}

void PaintOnlyByProgram(Engine::GameObject* root) {
    if (!root) return;
    // Disables the canvas components, not their objects.
    for (auto* canvas : root->GetComponentsInChildren<LumoPaint::PaintableTexture>(true)) canvas->SetEnabled(false);
}

}  // namespace SecondGamePlay::Trace
