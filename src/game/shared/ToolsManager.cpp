/*
 * Fades a sprite in by raising a locally kept alpha once per frame, checking the renderer
 * reference again around each wait because the sprite can be destroyed meanwhile.
 */
#include "game/shared/ToolsManager.h"

#include "engine/core/TestReset.h"
#include "engine/core/Time.h"
#include "engine/render/SpriteRenderer.h"

void ToolsManager::OnCreated() { Instance = this; }

void ToolsManager::OnDestroyed() {
    // A helper destroyed after a newer one registered must leave the newer registration in place.
    if (Instance == this) Instance = nullptr;
}

Engine::RoutineHandle ToolsManager::FadeInColorRoutine(Engine::SpriteRenderer* renderer, float rate) {
    return StartRoutine(FadeInColor(Engine::Ref<Engine::SpriteRenderer>(renderer), rate));
}

Engine::Routine ToolsManager::FadeInColor(Engine::Ref<Engine::SpriteRenderer> renderer, float rate) {
    if (!renderer) co_return;
    float alpha = renderer->color.a;
    while (alpha < 1.0f) {
        alpha += rate * Engine::Time::deltaTime();
        if (!renderer) co_return;
        renderer->color = Engine::Color(1, 1, 1, alpha);
        co_await Engine::Wait::Frame();
        if (!renderer) co_return;
    }
}
