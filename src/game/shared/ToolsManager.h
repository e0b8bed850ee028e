#pragma once
// Per-scene helper of the game scenes: fades sprites in, frame by frame.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace Engine {
class SpriteRenderer;
}

class ToolsManager final : public Engine::Component {
public:
    ENGINE_CLONEABLE(ToolsManager)
    static inline ToolsManager* Instance = nullptr;

    // Runs FadeInColor on this object.
    Engine::RoutineHandle FadeInColorRoutine(Engine::SpriteRenderer* renderer, float rate);
    // Raises alpha by rate x frame time each frame until it reaches 1, setting
    // the colour to white with that alpha. May run on any host:
    //   host->StartRoutine(ToolsManager::FadeInColor(renderer, 2));
    static Engine::Routine FadeInColor(Engine::Ref<Engine::SpriteRenderer> renderer, float rate);

    void OnCreated() override;
    void OnDestroyed() override;

    static void ResetForTests() { Instance = nullptr; }
};
