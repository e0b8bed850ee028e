#pragma once
// A plain scene of the letter game for a scene whose own builder is not in yet:
// its background and its scene buttons, nothing to play.
#include <string>

namespace Engine {
class Scene;
}

namespace LumoGame {

// sceneName picks the background ("Art/Backgrounds/" + sceneName); gameScene adds the finish button.
void BuildPlaceholderScene(Engine::Scene& scene, const std::string& sceneName, bool gameScene);
// Over a game scene: a canvas with its home button.
void BuildPlaceholderOverlayScene(Engine::Scene& scene);

}  // namespace LumoGame
