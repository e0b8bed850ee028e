#pragma once
// Scenes: named, numbered definitions built by code into root objects, and
// the manager that loads and unloads them.
//
// Loads complete at the end of a frame: LoadScene at the end of the current
// frame, LoadSceneAsync over the following frames. A Single load unloads every
// non-persistent scene (their objects get OnDeactivated/OnDestroyed), builds the
// new one, makes it active, then raises, in order: sceneUnloaded for each old
// scene, activeSceneChanged(old, new), sceneLoaded(new, Single). Objects built
// by a scene get OnCreated/OnActivated once the whole scene is built, before
// the events.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.h"

namespace Engine {

class GameObject;

namespace Detail {
struct SceneData;
}

enum class LoadSceneMode { Single, Additive };

// A handle to a loaded (or once loaded) scene. Cheap to copy; an unloaded
// scene keeps its name and build index but isLoaded() is false.
class Scene {
public:
    Scene() = default;
    bool IsValid() const;
    const std::string& name() const;
    int buildIndex() const;  // -1 for scenes not from the scene list
    bool isLoaded() const;
    int rootCount() const;
    std::vector<GameObject*> GetRootGameObjects() const;
    // A new root object in this scene (during its build or afterwards).
    GameObject* CreateGameObject(std::string name = "GameObject") const;
    int handle() const { return _handle; }
    bool operator==(const Scene& o) const { return _handle == o._handle; }

    Detail::SceneData* data() const;
    static Scene FromHandle(int handle) {
        Scene s;
        s._handle = handle;
        return s;
    }

private:
    int _handle = 0;
};

class AsyncOperation {
public:
    bool isDone = false;
    float progress = 0;  // 0.9 while waiting for allowSceneActivation, 1 when done
    bool allowSceneActivation = true;
    int priority = 0;
    // Raised once, when done. Handlers added after that are not called.
    Event<AsyncOperation&> completed;
    // Runs at once when already done, otherwise when it completes.
    void OnCompleted(std::function<void(AsyncOperation&)> handler);
};

class SceneList {
public:
    using Build = std::function<void(Scene&)>;
    // Replaces an earlier registration of the same index.
    static void Register(int buildIndex, std::string name, Build build);
    static bool Exists(const std::string& name);
    static bool Exists(int buildIndex);
    static int IndexOf(const std::string& name);  // -1 when unknown
    static std::string NameOf(int buildIndex);    // "" when unknown
    static int Count();
    static void Clear();
};

class SceneManager {
public:
    // Unknown scene: logs an error and changes nothing.
    static void LoadScene(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
    static void LoadScene(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
    // nullptr (and an error) for an unknown scene.
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name,
                                                          LoadSceneMode mode = LoadSceneMode::Single);
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
    // nullptr (and an error) when the scene is not loaded or is the last one.
    static std::shared_ptr<AsyncOperation> UnloadSceneAsync(Scene scene);
    static std::shared_ptr<AsyncOperation> UnloadSceneAsync(const std::string& name);
    static std::shared_ptr<AsyncOperation> UnloadSceneAsync(int buildIndex);

    static Scene GetActiveScene();
    static bool SetActiveScene(Scene scene);
    static Scene GetSceneByName(const std::string& name);  // loaded scenes only; invalid when none
    static Scene GetSceneByBuildIndex(int buildIndex);
    static int sceneCount();  // loaded scenes, the persistent one not counted
    static Scene GetSceneAt(int index);
    static int sceneCountInBuildSettings() { return SceneList::Count(); }
    // The scene that DontDestroyOnLoad objects live in.
    static Scene GetPersistentScene();
    static void MoveGameObjectToScene(GameObject* root, Scene scene);

    // A paused scene holds still while the others run: its components get no
    // OnStarted, OnFrame, OnLateFrame or OnPhysicsStep, its routines (and so
    // its timers) wait and their seconds do not pass, its tweens, animations
    // and bodies stand. It is still drawn and still gets pointer events and
    // app notifications. Unloading the scene ends its pause.
    static void SetScenePaused(Scene scene, bool paused);
    static bool IsScenePaused(Scene scene);
    // Whether the object belongs to a paused scene (cheap while none is).
    static bool IsPaused(const GameObject* object);

    static inline Event<Scene, LoadSceneMode> sceneLoaded;
    static inline Event<Scene> sceneUnloaded;
    static inline Event<Scene, Scene> activeSceneChanged;
};

}  // namespace Engine
