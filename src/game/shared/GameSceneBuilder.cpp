/*
 * Builds the parts that the game's scenes have in common and answers pointers to them.
 * BuildGameScene makes the camera, event system, managers, background and corner buttons in that
 * order, and a part that its option turns off stays null in the result. Both corner buttons come
 * from CreateCanvasButton and sit under the panel from CreateSceneScreen, which in turn builds on
 * CreateOverlayCanvas. Camera, background and canvas each get a component that keeps fitting them
 * to the screen after building.
 */
#include "game/shared/GameSceneBuilder.h"

#include <algorithm>

#include "engine/core/Core.h"
#include "engine/render/Camera.h"
#include "engine/core/Screen.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIKit.h"
#include "engine/util/Log.h"
#include "game/shared/DesignWidthCamera.h"
#include "game/shared/EndSceneButton.h"
#include "game/shared/OpenSceneButton.h"
#include "game/shared/ToolsManager.h"
#include "game/shared/TweenManager.h"
#include "presentation/localization/LocalizedText.h"

namespace LumoGame {

namespace {

// The sprite is loaded before the object is made, so a bad path leaves only an error in the log
// and a null background, with no empty object in the scene.
Engine::GameObject* CreateBackground(Engine::Scene& scene, const std::string& path) {
    auto sprite = Engine::Resources::Load<Engine::Sprite>(path);
    if (!sprite) {
        Engine::Log::Error("Game scene: no background at " + path);
        return nullptr;
    }
    Engine::GameObject* go = scene.CreateGameObject("Background");
    auto* renderer = go->AddComponent<Engine::SpriteRenderer>();
    renderer->sprite = sprite;
    renderer->sortingOrder = -100;
    // BuildGameScene puts its camera at z -10, so the background lies 20 units in front of it;
    // CoverViewSprite later sets x and y but keeps this z.
    go->transform()->SetPosition({0, 0, 10});
    // Covers the view on any screen shape, also after the screen changes.
    go->AddComponent<CoverViewSprite>();
    return go;
}

}  // namespace

Engine::Canvas* CreateOverlayCanvas(Engine::Scene& scene, const std::string& name, int sortingOrder,
                                    float portraitWidth) {
    Engine::GameObject* go = scene.CreateGameObject(name);
    auto* rect = go->ReplaceTransform<Engine::RectTransform>();
    rect->SetAnchors({0, 0}, {1, 1});
    rect->SetSizeDelta({0, 0});
    auto* canvas = go->AddComponent<Engine::Canvas>();
    canvas->renderMode = Engine::RenderMode::ScreenSpaceOverlay;
    canvas->sortingOrder = sortingOrder;
    auto* scaler = go->AddComponent<Engine::CanvasScaler>();
    scaler->uiScaleMode = Engine::ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {CANVAS_REFERENCE_WIDTH, CANVAS_REFERENCE_HEIGHT};
    scaler->matchWidthOrHeight = 1;
    auto* fit = go->AddComponent<DesignWidthCanvas>();
    fit->referenceResolution = scaler->referenceResolution;
    // The default of 10 world units becomes 10 * 153.6 = 1536 canvas units; 0 stays 0 and selects
    // the design width.
    fit->portraitWidth = portraitWidth * CANVAS_UNITS_PER_WORLD_UNIT;
    // Applied at once, so the scaler fits the screen before the component's own start; until then
    // height matching would stand even on a narrow screen.
    fit->Apply();
    return canvas;
}

Engine::Transform* CreateSceneScreen(Engine::Scene& scene, int sortingOrder, float portraitWidth) {
    // Scene transitions slide the first child of the root "Canvas".
    Engine::Canvas* canvas = CreateOverlayCanvas(scene, SCENE_CANVAS_OBJECT, sortingOrder, portraitWidth);
    Engine::GameObject* screen = Engine::UI::StretchedChild(canvas->transform(), "Screen")->gameObject();
    // Right-to-left languages mirror the scene's buttons and labels.
    screen->AddComponent<LumoCore::FlipLayout>();
    return screen->transform();
}

Engine::GameObject* CreateCanvasButton(Engine::Transform* parent, const std::string& name,
                                       const std::string& spritePath, Engine::Vector2 anchor,
                                       Engine::Vector2 position, Engine::Vector2 size) {
    // Pivot in the middle: the button's position is a point on it (the back key's hit test uses it).
    Engine::GameObject* go = Engine::UI::ChildAtCorner(parent, name, anchor, position, size)->gameObject();
    auto* image = go->AddComponent<Engine::Image>();
    image->preserveAspect = true;
    // An empty path asks for no art and logs nothing. A failed load is logged, but the button is
    // still made.
    if (!spritePath.empty()) {
        image->sprite = Engine::Resources::Load<Engine::Sprite>(spritePath);
        if (!image->sprite) Engine::Log::Error("Game scene: no button art at " + spritePath);
    }
    // What a tap does is up to the component a caller adds afterwards, such as OpenSceneButton or
    // EndSceneButton.
    go->AddComponent<Engine::Button>();
    return go;
}

OpenSceneButton* CreateOpenSceneButton(Engine::Transform* parent, const std::string& name, const std::string& sceneName,
                                       const std::string& spritePath, Engine::Vector2 anchor, Engine::Vector2 position,
                                       Engine::Vector2 size) {
    Engine::GameObject* go = CreateCanvasButton(parent, name, spritePath, anchor, position, size);
    auto* button = go->AddComponent<OpenSceneButton>();
    button->SetSceneName(sceneName);
    return button;
}

GameSceneParts BuildGameScene(Engine::Scene& scene, const GameSceneOptions& options) {
    GameSceneParts parts;
    if (options.camera) {
        Engine::GameObject* go = scene.CreateGameObject("Main Camera");
        go->tag = "MainCamera";
        go->transform()->SetPosition({0, 0, -10});
        parts.camera = go->AddComponent<Engine::Camera>();
        // Fitted here as well as in DesignWidthCamera, so code that builds the rest of the scene
        // already sees the right size.
        parts.camera->orthographicSize = FitOrthographicSize(options.orthographicSize, Engine::Screen::width(),
                                                             Engine::Screen::height(), options.portraitWidth);
        auto* fit = go->AddComponent<DesignWidthCamera>();
        // The component needs the unfitted size. Given the fitted one it would widen twice: at
        // 4:3, 5 becomes 6.67 and then 8.89.
        fit->baseSize = options.orthographicSize;
        fit->portraitWidth = options.portraitWidth;
        parts.camera->backgroundColor = options.cameraColor;
    }
    if (options.eventSystem) scene.CreateGameObject("EventSystem")->AddComponent<Engine::EventSystem>();
    if (options.managers) {
        parts.managers = scene.CreateGameObject("Managers");
        parts.tweenManager = parts.managers->AddComponent<TweenManager>();
        parts.toolsManager = parts.managers->AddComponent<ToolsManager>();
    }
    if (!options.background.empty()) parts.background = CreateBackground(scene, options.background);

    // With neither button no canvas is made and parts.canvas stays null; a scene that needs UI
    // then calls CreateSceneScreen itself.
    if (options.homeButton || options.finishButton) {
        // The buttons' canvas keeps the design's portrait width whatever the content needs, so the
        // corner buttons are one size from game to game on a portrait screen.
        Engine::Transform* parent = CreateSceneScreen(scene, options.canvasSortingOrder, BUTTONS_PORTRAIT_WIDTH);
        // CreateSceneScreen answers the panel, so the Canvas component is found one level up.
        parts.canvas = parent->parent()->gameObject()->GetComponent<Engine::Canvas>();
        const Engine::Vector2 size{CORNER_BUTTON_SIZE, CORNER_BUTTON_SIZE};
        // Anchor {0, 1} is the top left corner and y points up, so the vertical margin is
        // negative. The 200-unit button starts 40 units in, which puts its centre 140 units from
        // both edges.
        if (options.homeButton)
            parts.homeButton = CreateOpenSceneButton(parent, HOME_BUTTON_OBJECT, OpenSceneButton::HOME_SCENE,
                                                     std::string(BUTTON_ART_FOLDER) + "Home", {0, 1},
                                                     {CORNER_BUTTON_MARGIN, -CORNER_BUTTON_MARGIN}, size);
        if (options.finishButton) {
            Engine::GameObject* go = CreateCanvasButton(parent, FINISH_BUTTON_OBJECT,
                                                        std::string(BUTTON_ART_FOLDER) + "Finish", {1, 1},
                                                        {-CORNER_BUTTON_MARGIN, -CORNER_BUTTON_MARGIN}, size);
            parts.finishButton = go->AddComponent<EndSceneButton>();
        }
    }
    return parts;
}

}  // namespace LumoGame
