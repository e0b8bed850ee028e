/*
 * Moves the app from one scene to another while keeping the old canvas alive across the load.
 * MoveToScene checks the scene list, BeginTransition claims the loader and detaches the canvas
 * from its scene, and a routine then waits for the load. EndTransition or FailTransition destroys
 * the old canvas, adopts the new one and frees the loader; UndoBeginTransition covers a load that
 * never started. One transition runs at a time, guarded by a flag that each of these ways out must
 * clear.
 */
#include "presentation/scenes/ScreenLoader.h"

#include "core/PersistentInstance.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Scene.h"
#include "engine/core/TestReset.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/util/Log.h"

namespace LumoCore {

namespace {
// Null when there is no canvas or it has no children; SlideRoutine treats that as a scene that
// cannot slide.
Engine::RectTransform* FirstChildRect(Engine::Canvas* canvas) {
    if (!canvas || canvas->transform()->childCount() == 0) return nullptr;
    return canvas->transform()->GetChild(0)->rectTransform();
}
float RectWidth(Engine::RectTransform* rect) { return rect ? rect->rect().width : 0.0f; }
}  // namespace

void ScreenLoader::OnCreated() {
    if (!LumoCore::KeepFirstInstance(instance, this)) return;
}

void ScreenLoader::OnDestroyed() {
    // A duplicate that KeepFirstInstance turned down must not clear the pointer to the one in use.
    if (instance == this) instance = nullptr;
}

float ScreenLoader::Progress() const { return async ? async->progress : 0.0f; }

Engine::Canvas* ScreenLoader::FindSceneCanvas(const Engine::Scene& scene) {
    if (!scene.IsValid()) return nullptr;
    for (Engine::GameObject* root : scene.GetRootGameObjects()) {
        if (root->name == CANVAS_NAME) return root->GetComponent<Engine::Canvas>();
    }
    return nullptr;
}

// Returns false with nothing detached when a move is already running or the active scene has no
// suitable canvas. On true, the caller must start a routine or undo.
bool ScreenLoader::BeginTransition(Engine::Ref<Engine::GameObject> toMove) {
    if (_isLoadingScreen) return false;
    // Looked up at need: the reference is empty before the first move and after a scene without a
    // root canvas.
    if (!currentCanvas) currentCanvas = FindSceneCanvas(Engine::SceneManager::GetActiveScene());
    if (!currentCanvas) return false;
    // A Single load destroys the objects of the old scene, and this canvas has to remain visible
    // until the new screen is ready.
    Engine::DontDestroyOnLoad(currentCanvas->gameObject());
    _isLoadingScreen = true;
    objectToMove = toMove;
    return true;
}

void ScreenLoader::MoveToScene(const std::string& sceneName, ScreenTransitionDirection direction, float duration,
                               ScreenTransition screenTransition, Engine::Ref<Engine::GameObject> toMove) {
    // Refused before the current screen is touched: it stays where it is.
    if (!Engine::SceneList::Exists(sceneName)) {
        Engine::Log::Error("ScreenLoader: scene[" + sceneName + "] is not in the scene list; the move is refused");
        return;
    }
    if (!BeginTransition(toMove)) return;
    async = Engine::SceneManager::LoadSceneAsync(sceneName, Engine::LoadSceneMode::Single);
    if (!async) {
        UndoBeginTransition("scene[" + sceneName + "] cannot be loaded");
        return;
    }
    StartRoutineFor(screenTransition, direction, duration);
}

void ScreenLoader::MoveToScene(int sceneIndex, float duration, ScreenTransition screenTransition,
                               Engine::Ref<Engine::GameObject> toMove) {
    // Worked out before the load replaces the active scene.
    const int activeIndex = Engine::SceneManager::GetActiveScene().buildIndex();
    // From build index 2, a move to 5 goes Right and a move to 1 goes Left; an equal index also
    // gives Left.
    const auto direction = activeIndex < sceneIndex ? ScreenTransitionDirection::Right : ScreenTransitionDirection::Left;
    if (!Engine::SceneList::Exists(sceneIndex)) {
        Engine::Log::Error("ScreenLoader: scene index[" + std::to_string(sceneIndex) +
                           "] is not in the scene list; the move is refused");
        return;
    }
    if (!BeginTransition(toMove)) return;
    async = Engine::SceneManager::LoadSceneAsync(sceneIndex, Engine::LoadSceneMode::Single);
    if (!async) {
        UndoBeginTransition("scene index[" + std::to_string(sceneIndex) + "] cannot be loaded");
        return;
    }
    StartRoutineFor(screenTransition, direction, duration);
}

void ScreenLoader::StartRoutineFor(ScreenTransition screenTransition, ScreenTransitionDirection direction,
                                   float duration) {
    if (screenTransition == ScreenTransition::Slide)
        StartRoutine("ScreenLoader", SlideRoutine(direction, duration));
    else
        StartRoutine("ScreenLoader", LoadRoutine());
}

Engine::Routine ScreenLoader::LoadRoutine() {
    // The routine holds its own share of the operation, so the wait does not depend on the member.
    auto operation = async;
    // A named awaiter: temporaries inside co_await expressions are not safe with every compiler.
    Engine::Wait::Until loaded([operation] { return operation->isDone; });
    co_await loaded;
    // Searched after the wait, since the loaded scene is the active one by then. A null result is
    // accepted: the next move searches again.
    nextCanvas = FindSceneCanvas(Engine::SceneManager::GetActiveScene());
    EndTransition();
}

Engine::Routine ScreenLoader::SlideRoutine(ScreenTransitionDirection direction, float duration) {
    auto operation = async;
    Engine::Ref<Engine::Canvas> oldCanvas = currentCanvas;
    Engine::Ref<Engine::RectTransform> oldScreen = FirstChildRect(oldCanvas.Get());
    // Read before the wait, while the canvas that BeginTransition found is still known to exist.
    const auto oldRenderMode = oldCanvas->renderMode;
    // A named awaiter: temporaries inside co_await expressions are not safe with every compiler.
    Engine::Wait::Until loaded([operation] { return operation->isDone; });
    co_await loaded;

    // The camera the old canvas used went with the old scene.
    if (oldCanvas && oldRenderMode != Engine::RenderMode::ScreenSpaceOverlay)
        oldCanvas->worldCamera = Engine::Camera::main();

    nextCanvas = FindSceneCanvas(Engine::SceneManager::GetActiveScene());
    Engine::RectTransform* newScreen = FirstChildRect(nextCanvas.Get());
    // The old scene is already gone here, so the transition can be finished but not rolled back.
    if (!nextCanvas || !newScreen) {
        FailTransition(nextCanvas ? "the new scene's Canvas has no screen" : "the new scene has no root Canvas");
        co_return;
    }
    // Draws the new screen over the old one while both are visible: an old order of 4 gives 5.
    nextCanvas->sortingOrder = (oldCanvas ? oldCanvas->sortingOrder : nextCanvas->sortingOrder) + 1;

    const float wn = RectWidth(newScreen);
    const float wo = RectWidth(oldScreen.Get());
    const bool right = direction == ScreenTransitionDirection::Right;
    // Going Right with both widths 1920, the new screen starts at 1920 and moves to 0 while the
    // old one moves from its place to -1920. Left mirrors the signs.
    newScreen->SetLocalPosition({right ? wn : -wn, 0, 0});

    // Listeners hear of the start once the new screen is in its starting place and before either
    // tween begins.
    if (!OnStartLoadingScreenCallback.Empty()) OnStartLoadingScreenCallback.Raise(objectToMove);

    if (oldScreen) Engine::Tweens::MoveX(oldScreen.Get(), right ? -wo : wo, duration, true);
    Engine::Ref<ScreenLoader> self(this);
    // Both tweens have the same duration, and this one closes the transition. The reference covers
    // a loader destroyed during the slide.
    Engine::Tweens::MoveX(newScreen, 0.0f, duration, true).OnComplete([self] {
        if (self) self->EndTransition();
    });
}

void ScreenLoader::EndTransition() {
    // The old canvas survived the load only to slide out.
    if (currentCanvas && currentCanvas != nextCanvas) Engine::Destroy(currentCanvas->gameObject());
    // The new canvas becomes current before listeners run, so they already see the finished state.
    currentCanvas = nextCanvas;
    nextCanvas.Reset();
    if (currentCanvas) currentCanvas->sortingOrder -= 1;
    if (!OnEndLoadingScreenCallback.Empty()) {
        OnEndLoadingScreenCallback.Raise(objectToMove);
        objectToMove.Reset();
    }
    // Cleared after the callback, so a MoveToScene called from inside it is refused.
    _isLoadingScreen = false;
}

// Listeners still get the end event, even though a failed slide raised no start event, so whatever
// waits for the end is released.
void ScreenLoader::FailTransition(const std::string& reason) {
    Engine::Log::Error("ScreenLoader: transition failed, " + reason);
    if (currentCanvas && currentCanvas != nextCanvas) Engine::Destroy(currentCanvas->gameObject());
    currentCanvas = nextCanvas;
    nextCanvas.Reset();
    if (!OnEndLoadingScreenCallback.Empty()) OnEndLoadingScreenCallback.Raise(objectToMove);
    objectToMove.Reset();
    _isLoadingScreen = false;
}

// Raises no event, because neither routine has started. Moving the canvas back reverses the
// DontDestroyOnLoad of BeginTransition; otherwise it would outlive its scene at a later load.
void ScreenLoader::UndoBeginTransition(const std::string& reason) {
    Engine::Log::Error("ScreenLoader: transition failed, " + reason);
    // Nothing was loaded: the screen goes back to the scene it belongs to.
    if (Engine::Canvas* canvas = currentCanvas.Get())
        Engine::SceneManager::MoveGameObjectToScene(canvas->gameObject(), Engine::SceneManager::GetActiveScene());
    objectToMove.Reset();
    async.reset();
    _isLoadingScreen = false;
}

// The instance and both events are static, so they would carry over from one test to the next.
void ScreenLoader::ResetForTests() {
    instance = nullptr;
    OnStartLoadingScreenCallback.Clear();
    OnEndLoadingScreenCallback.Clear();
}

LUMO_TEST_RESET(Presentation, ScreenLoader::ResetForTests);

}  // namespace LumoCore
