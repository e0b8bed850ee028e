#pragma once
// The pieces every scene of the letter game shares, built in one call: camera,
// event system, the per-scene TweenManager and ToolsManager, a background,
// an overlay canvas with the home button (top left, to "Home") and the finish
// button (top right). Scene builders add their own objects to what it answers.
//
//   void BuildSecondGamePlayScene(Engine::Scene& scene) {
//       LumoGame::GameSceneParts parts = LumoGame::BuildGameScene(scene, {.background = "Art/Backgrounds/SecondGamePlay"});
//       ...
//   }
#include <string>

#include "engine/math/Color.h"
#include "engine/math/Vector.h"

namespace Engine {
class Scene;
class GameObject;
class Camera;
class Canvas;
class Transform;
}  // namespace Engine

class OpenSceneButton;
class EndSceneButton;
class TweenManager;
class ToolsManager;

namespace LumoGame {

constexpr const char* BUTTON_ART_FOLDER = "Art/UI/Buttons/";
constexpr const char* HOME_BUTTON_OBJECT = "HomeButton";
constexpr const char* FINISH_BUTTON_OBJECT = "FinishButton";
// Canvas units of the buttons' canvas (landscape; height matched).
constexpr float CANVAS_REFERENCE_WIDTH = 2048;
constexpr float CANVAS_REFERENCE_HEIGHT = 1536;
constexpr float CORNER_BUTTON_SIZE = 200;
constexpr float CORNER_BUTTON_MARGIN = 40;
// Canvas units per world unit at the design view (orthographic size 5).
constexpr float CANVAS_UNITS_PER_WORLD_UNIT = CANVAS_REFERENCE_HEIGHT / 10;
// World units across a portrait screen that the buttons' canvas spans in every game.
constexpr float BUTTONS_PORTRAIT_WIDTH = 10;

struct GameSceneOptions {
    std::string background;          // sprite path, "" for none
    bool homeButton = true;
    bool finishButton = true;
    bool managers = true;            // TweenManager and ToolsManager
    bool camera = true;              // an additive scene over a game has none
    bool eventSystem = true;
    float orthographicSize = 5;
    // World units across a portrait screen: what the scene's content needs (0: the whole design width).
    float portraitWidth = 10;
    Engine::Color cameraColor{0.98f, 0.93f, 0.80f, 1};
    int canvasSortingOrder = 5;
};

struct GameSceneParts {
    Engine::Camera* camera = nullptr;
    Engine::GameObject* managers = nullptr;
    TweenManager* tweenManager = nullptr;
    ToolsManager* toolsManager = nullptr;
    Engine::GameObject* background = nullptr;
    Engine::Canvas* canvas = nullptr;       // overlay canvas of the buttons
    OpenSceneButton* homeButton = nullptr;
    EndSceneButton* finishButton = nullptr;
};

GameSceneParts BuildGameScene(Engine::Scene& scene, const GameSceneOptions& options = {});

// A screen-overlay canvas (reference 2048x1536, height matched) at the scene's root;
// in portrait it spans `portraitWidth` world units of the view (0: the design width).
Engine::Canvas* CreateOverlayCanvas(Engine::Scene& scene, const std::string& name, int sortingOrder,
                                    float portraitWidth = BUTTONS_PORTRAIT_WIDTH);
// The scene's root "Canvas" with its full-screen "Screen" panel, the part that
// slides in scene transitions; answers the panel, the parent for the scene's UI.
inline constexpr const char* SCENE_CANVAS_OBJECT = "Canvas";
Engine::Transform* CreateSceneScreen(Engine::Scene& scene, int sortingOrder, float portraitWidth = BUTTONS_PORTRAIT_WIDTH);

// A UI button object (Image + Button) under `parent`, anchored at `anchor`
// (0..1 of the parent): the button's corner nearest the anchor sits `position`
// canvas units from it; its pivot is its centre.
// The sprite is loaded from `spritePath`; a missing sprite leaves a plain white image.
Engine::GameObject* CreateCanvasButton(Engine::Transform* parent, const std::string& name,
                                       const std::string& spritePath, Engine::Vector2 anchor,
                                       Engine::Vector2 position, Engine::Vector2 size);

// A button that loads `sceneName` (OpenSceneButton).
OpenSceneButton* CreateOpenSceneButton(Engine::Transform* parent, const std::string& name, const std::string& sceneName,
                                       const std::string& spritePath, Engine::Vector2 anchor, Engine::Vector2 position,
                                       Engine::Vector2 size);

}  // namespace LumoGame
