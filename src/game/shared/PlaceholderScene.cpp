/*
 * Both builders lean on the shared scene helpers: one keeps the default options except for
 * background and finish button, the other puts a lone home button on a canvas of its own.
 */
#include "game/shared/PlaceholderScene.h"

#include "engine/core/Core.h"
#include "engine/ui/Canvas.h"
#include "game/shared/GameSceneBuilder.h"
#include "game/shared/OpenSceneButton.h"

namespace LumoGame {

void BuildPlaceholderScene(Engine::Scene& scene, const std::string& sceneName, bool gameScene) {
    GameSceneOptions options;
    options.background = "Art/Backgrounds/" + sceneName;
    options.finishButton = gameScene;
    BuildGameScene(scene, options);
}

void BuildPlaceholderOverlayScene(Engine::Scene& scene) {
    // Order 50 is above the default 5 that GameSceneOptions gives the button canvas.
    Engine::Canvas* canvas = CreateOverlayCanvas(scene, "OverlayCanvas", 50);
    CreateOpenSceneButton(canvas->transform(), HOME_BUTTON_OBJECT, OpenSceneButton::HOME_SCENE,
                          std::string(BUTTON_ART_FOLDER) + "Home", {0.5f, 0.5f}, {0, 0},
                          {CORNER_BUTTON_SIZE * 2, CORNER_BUTTON_SIZE * 2});
}

}  // namespace LumoGame
