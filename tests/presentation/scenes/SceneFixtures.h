#pragma once
// Scenes built for transition tests: a root "Canvas" with a full-screen first child.
#include <string>

#include "engine/core/Core.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace PresentationTest {

constexpr float SCREEN_WIDTH = 1000.0f;

// A root "Canvas" at the given sorting order; with `withScreen` its first child is a 1000-unit-wide panel.
inline Engine::Canvas* BuildSceneCanvas(Engine::Scene& scene, int sortingOrder, bool withScreen = true) {
    Engine::GameObject* root = scene.CreateGameObject("Canvas");
    root->ReplaceTransform<Engine::RectTransform>();
    auto* canvas = root->AddComponent<Engine::Canvas>();
    canvas->sortingOrder = sortingOrder;
    if (withScreen) {
        auto* screen = Engine::GameObject::Create<Engine::RectTransform>("Screen", root->transform());
        static_cast<Engine::RectTransform*>(screen->transform())->SetSizeDelta({SCREEN_WIDTH, 600});
        Engine::GameObject::Create<Engine::RectTransform>("Other", root->transform());
    }
    return canvas;
}

// Scenes 1..3 slide ("One", "Two", "Three"); 4 "Bare" has no canvas, 5 "Empty" a canvas without a screen.
inline void RegisterTransitionScenes() {
    const char* names[] = {"", "One", "Two", "Three"};
    for (int i = 1; i <= 3; ++i)
        Engine::SceneList::Register(i, names[i], [i](Engine::Scene& s) { BuildSceneCanvas(s, 10 * i); });
    Engine::SceneList::Register(4, "Bare", [](Engine::Scene& s) { s.CreateGameObject("Background"); });
    Engine::SceneList::Register(5, "Empty", [](Engine::Scene& s) { BuildSceneCanvas(s, 50, false); });
}

inline int CountCanvasObjects() {
    int n = 0;
    for (int i = 0; i < Engine::SceneManager::sceneCount(); ++i)
        for (auto* root : Engine::SceneManager::GetSceneAt(i).GetRootGameObjects())
            if (root->name == "Canvas" && !root->isDestroyPending()) ++n;
    for (auto* root : Engine::SceneManager::GetPersistentScene().GetRootGameObjects())
        if (root->name == "Canvas" && !root->isDestroyPending()) ++n;
    return n;
}

}  // namespace PresentationTest
