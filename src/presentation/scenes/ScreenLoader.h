#pragma once
// Loads a scene at once or with a horizontal slide in which the old screen and
// the new one move side by side. A scene takes part when it has a root object
// named "Canvas" carrying a UI canvas whose first child is the full-screen panel.
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace Engine {
class AsyncOperation;
class Canvas;
class GameObject;
class Scene;
}  // namespace Engine

namespace LumoCore {

enum class ScreenTransition : int { None = 0, Slide = 1 };
enum class ScreenTransitionDirection : int { Left = 0, Right = 1 };

class ScreenLoader final : public Engine::Component {
public:
    static inline ScreenLoader* instance = nullptr;
    static constexpr const char* CANVAS_NAME = "Canvas";

    // Both carry the object handed to MoveToScene.
    static inline Engine::Event<Engine::Ref<Engine::GameObject>> OnStartLoadingScreenCallback;
    static inline Engine::Event<Engine::Ref<Engine::GameObject>> OnEndLoadingScreenCallback;

    Engine::Ref<Engine::Canvas> currentCanvas;
    Engine::Ref<Engine::Canvas> nextCanvas;
    Engine::Ref<Engine::GameObject> objectToMove;
    std::shared_ptr<Engine::AsyncOperation> async;

    bool IsLoadingScreen() const { return _isLoadingScreen; }
    float Progress() const;

    void MoveToScene(const std::string& sceneName, ScreenTransitionDirection direction, float duration,
                     ScreenTransition screenTransition, Engine::Ref<Engine::GameObject> objectToMove = {});
    // A slide goes Right when the active scene's build index is smaller than sceneIndex, else Left.
    void MoveToScene(int sceneIndex, float duration, ScreenTransition screenTransition,
                     Engine::Ref<Engine::GameObject> objectToMove = {});

    // The canvas on the first root object named "Canvas" of the scene, or null.
    static Engine::Canvas* FindSceneCanvas(const Engine::Scene& scene);

    void OnCreated() override;
    void OnDestroyed() override;

    static void ResetForTests();

private:
    bool BeginTransition(Engine::Ref<Engine::GameObject> objectToMove);
    void StartRoutineFor(ScreenTransition screenTransition, ScreenTransitionDirection direction, float duration);
    Engine::Routine LoadRoutine();
    Engine::Routine SlideRoutine(ScreenTransitionDirection direction, float duration);
    void EndTransition();
    // The new scene cannot slide: finish without leaving the flag set.
    void FailTransition(const std::string& reason);
    // The load could not start: the current screen stays in its scene.
    void UndoBeginTransition(const std::string& reason);

    bool _isLoadingScreen = false;
};

}  // namespace LumoCore
