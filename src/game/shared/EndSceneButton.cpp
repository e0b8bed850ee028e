/*
 * Raises the end-of-play event before the sound and the scene load, so listeners run before the
 * load is requested.
 */
#include "game/shared/EndSceneButton.h"

#include "engine/core/Scene.h"
#include "presentation/sound/SoundManager.h"

void EndSceneButton::OnClick() {
    if (!OnEndSceneAction.Empty()) OnEndSceneAction.Raise();
    if (auto* sound = LumoCore::SoundManager::instance) sound->Play("Blob");
    Engine::SceneManager::LoadScene(GAME_OVER_SCENE, Engine::LoadSceneMode::Additive);
}
