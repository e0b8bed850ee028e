/*
 * Implements scene handles, the registry of scene builds and the queue that loads and unloads
 * scenes. A Scene holds just a number and looks its data up in World on each call, so a stale
 * handle yields defaults instead of a dangling pointer. Load and unload requests are checked, then
 * appended to World's sceneOps; nothing changes until World::ProcessSceneOps runs them and calls
 * DoLoad or DoUnload. World also holds the active scene and the build target that the functions
 * here read and switch.
 */
#include "engine/core/Scene.h"

#include <algorithm>
#include <map>

#include "engine/core/GameObject.h"
#include "engine/core/detail/World.h"
#include "engine/resources/Resources.h"
#include "engine/util/Log.h"

namespace Engine {

using Detail::SceneData;
using Detail::World;

namespace {
struct SceneEntry {
    std::string name;
    SceneList::Build build;
};
// Allocated once and never freed, so it can be used from static initialisers and destructors in
// any order. The map sorts by build index, which IndexOf relies on for its result.
std::map<int, SceneEntry>& Registry() {
    static auto* r = new std::map<int, SceneEntry>();
    return *r;
}
// name() returns a reference, so the fallback for an unknown handle must be an object that
// outlives the call.
const std::string& EmptyName() {
    static const std::string empty;
    return empty;
}
}  // namespace

// ---------------------------------------------------------------- Scene

SceneData* Scene::data() const { return World::Get().FindScene(_handle); }
bool Scene::IsValid() const { return data() != nullptr; }
const std::string& Scene::name() const {
    SceneData* d = data();
    return d ? d->name : EmptyName();
}
// An unknown handle also gives -1, the same answer as a scene that is not from the scene list.
int Scene::buildIndex() const {
    SceneData* d = data();
    return d ? d->buildIndex : -1;
}
bool Scene::isLoaded() const {
    SceneData* d = data();
    return d && d->loaded;
}
int Scene::rootCount() const {
    SceneData* d = data();
    return d ? static_cast<int>(d->roots.size()) : 0;
}
std::vector<GameObject*> Scene::GetRootGameObjects() const {
    SceneData* d = data();
    return d ? d->roots : std::vector<GameObject*>{};
}
GameObject* Scene::CreateGameObject(std::string name) const {
    SceneData* d = data();
    if (!d || !d->loaded) {
        Log::Error("Scene: can't create \"" + name + "\" in a scene that is not loaded");
        return nullptr;
    }
    World& w = World::Get();
    // Points buildTarget at this scene just for the Create call. The previous value must come
    // back, because this can run inside another scene's build, whose later objects would otherwise
    // go to the wrong scene.
    SceneData* saved = w.buildTarget;
    w.buildTarget = d;
    GameObject* go = GameObject::Create(std::move(name));
    w.buildTarget = saved;
    return go;
}

void AsyncOperation::OnCompleted(std::function<void(AsyncOperation&)> handler) {
    if (!handler) return;
    // The completed event is raised once, so a handler added after that would never run; it is
    // called directly instead. ProcessSceneOps sets isDone before raising, so a handler that
    // registers another one from inside the event also gets here.
    if (isDone) {
        handler(*this);
        return;
    }
    completed.Add(std::move(handler));
}

// ---------------------------------------------------------------- SceneList

void SceneList::Register(int buildIndex, std::string name, Build build) {
    Registry()[buildIndex] = {std::move(name), std::move(build)};
}
bool SceneList::Exists(const std::string& name) { return IndexOf(name) >= 0; }
bool SceneList::Exists(int buildIndex) { return Registry().count(buildIndex) > 0; }
// Linear search in index order: if two entries share a name, the lowest index wins. With "Arena"
// at 2 and 5, the result is 2.
int SceneList::IndexOf(const std::string& name) {
    for (auto& [i, e] : Registry())
        if (e.name == name) return i;
    return -1;
}
std::string SceneList::NameOf(int buildIndex) {
    auto it = Registry().find(buildIndex);
    return it == Registry().end() ? std::string() : it->second.name;
}
int SceneList::Count() { return static_cast<int>(Registry().size()); }
void SceneList::Clear() { Registry().clear(); }

// ---------------------------------------------------------------- loading

namespace {
bool Resolve(int buildIndex, const std::string& label) {
    if (SceneList::Exists(buildIndex)) return true;
    Log::Error("Scene " + label + " couldn't be loaded because it is not in the scene list");
    return false;
}

// Expects an index the caller has already found in the registry. The queued copy and the returned
// pointer share one AsyncOperation, so the caller sees progress and can change
// allowSceneActivation while the load waits.
std::shared_ptr<AsyncOperation> QueueLoad(int buildIndex, LoadSceneMode mode, bool sync) {
    World& w = World::Get();
    Detail::PendingSceneOp op;
    op.op = std::make_shared<AsyncOperation>();
    op.sync = sync;
    op.buildIndex = buildIndex;
    op.mode = mode;
    // ProcessSceneOps holds an async load back while frameCount is not above this value; sync
    // loads ignore it.
    op.startFrame = w.frameCount;
    w.sceneOps.push_back(op);
    return op.op;
}
}  // namespace

void SceneManager::LoadScene(const std::string& name, LoadSceneMode mode) {
    int index = SceneList::IndexOf(name);
    if (index < 0) {
        Log::Error("Scene \"" + name + "\" couldn't be loaded because it is not in the scene list");
        return;
    }
    // The name is turned into an index now, but DoLoad looks the entry up again, so registering
    // that index anew before the queue runs changes what gets built. The returned operation is
    // dropped, as a sync load has no one to report to.
    QueueLoad(index, mode, true);
}

void SceneManager::LoadScene(int buildIndex, LoadSceneMode mode) {
    if (!Resolve(buildIndex, "with build index " + std::to_string(buildIndex))) return;
    QueueLoad(buildIndex, mode, true);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name, LoadSceneMode mode) {
    int index = SceneList::IndexOf(name);
    if (index < 0) {
        Log::Error("Scene \"" + name + "\" couldn't be loaded because it is not in the scene list");
        return nullptr;
    }
    return QueueLoad(index, mode, false);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex, LoadSceneMode mode) {
    if (!Resolve(buildIndex, "with build index " + std::to_string(buildIndex))) return nullptr;
    return QueueLoad(buildIndex, mode, false);
}

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(Scene scene) {
    World& w = World::Get();
    SceneData* d = scene.data();
    if (!d || !d->loaded || d->persistent) {
        Log::Error("UnloadSceneAsync: scene \"" + scene.name() + "\" is not loaded");
        return nullptr;
    }
    // Checked here for an early error and again in ProcessSceneOps, since other queued unloads may
    // have run by then.
    if (w.LoadedScenes(false).size() <= 1) {
        Log::Error("UnloadSceneAsync: \"" + d->name + "\" is the only loaded scene and can't be unloaded");
        return nullptr;
    }
    Detail::PendingSceneOp op;
    op.op = std::make_shared<AsyncOperation>();
    op.unload = true;
    // Stores the handle rather than the SceneData pointer, because the scene may be gone when the
    // operation is processed.
    op.sceneHandle = d->handle;
    op.startFrame = w.frameCount;
    w.sceneOps.push_back(op);
    return op.op;
}

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(const std::string& name) {
    return UnloadSceneAsync(GetSceneByName(name));
}
std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(int buildIndex) {
    return UnloadSceneAsync(GetSceneByBuildIndex(buildIndex));
}

Scene SceneManager::GetActiveScene() { return Scene::FromHandle(World::Get().activeScene); }

bool SceneManager::SetActiveScene(Scene scene) {
    World& w = World::Get();
    SceneData* d = scene.data();
    if (!d || !d->loaded || d->persistent) {
        Log::Error("SetActiveScene: scene \"" + scene.name() + "\" is not loaded");
        return false;
    }
    // Choosing the scene that is already active succeeds without raising the event.
    if (d->handle == w.activeScene) return true;
    Scene old = Scene::FromHandle(w.activeScene);
    // Set before the event, so handlers that call GetActiveScene get the new scene.
    w.activeScene = d->handle;
    activeSceneChanged.Raise(old, scene);
    return true;
}

Scene SceneManager::GetSceneByName(const std::string& name) {
    for (SceneData* d : World::Get().LoadedScenes(false))
        if (d->name == name) return Scene::FromHandle(d->handle);
    return {};
}

Scene SceneManager::GetSceneByBuildIndex(int buildIndex) {
    for (SceneData* d : World::Get().LoadedScenes(false))
        if (d->buildIndex == buildIndex) return Scene::FromHandle(d->handle);
    return {};
}

int SceneManager::sceneCount() { return static_cast<int>(World::Get().LoadedScenes(false).size()); }

Scene SceneManager::GetSceneAt(int index) {
    auto loaded = World::Get().LoadedScenes(false);
    if (index < 0 || index >= static_cast<int>(loaded.size())) {
        Log::Error("GetSceneAt: index " + std::to_string(index) + " is out of range");
        return {};
    }
    return Scene::FromHandle(loaded[index]->handle);
}

Scene SceneManager::GetPersistentScene() { return Scene::FromHandle(World::Get().persistentScene); }

// Unlike UnloadSceneAsync and SetActiveScene, this accepts the persistent scene too.
void SceneManager::SetScenePaused(Scene scene, bool paused) {
    SceneData* d = scene.data();
    if (!d || !d->loaded) {
        Log::Error("SetScenePaused: scene \"" + scene.name() + "\" is not loaded");
        return;
    }
    World::Get().SetPaused(d, paused);
}

bool SceneManager::IsScenePaused(Scene scene) {
    SceneData* d = scene.data();
    return d && d->loaded && d->paused;
}

bool SceneManager::IsPaused(const GameObject* object) { return World::Get().IsPaused(object); }

void SceneManager::MoveGameObjectToScene(GameObject* root, Scene scene) {
    World& w = World::Get();
    SceneData* d = scene.data();
    if (!root || !d || !d->loaded) {
        Log::Error("MoveGameObjectToScene: the target scene is not loaded");
        return;
    }
    // Only roots can move: scenes list their root objects, and a child belongs with its parent.
    if (root->parentObject()) {
        Log::Error("MoveGameObjectToScene: \"" + root->name + "\" is not a root object");
        return;
    }
    // Leaving early keeps the object's place among the roots; removing and adding it again could
    // change the order.
    if (w.SceneOf(root) == d) return;
    w.RemoveRoot(root);
    w.AddRoot(d, root);
}

}  // namespace Engine

namespace Engine::Detail {

// Loads at once, in a fixed order: unload the old scenes (Single), build, switch the active scene,
// refresh the new roots, then raise the events. Handlers therefore see the finished state. An
// Additive load leaves the active scene alone and raises just sceneLoaded.
void World::DoLoad(int buildIndex, LoadSceneMode mode) {
    auto it = Registry().find(buildIndex);
    if (it == Registry().end()) {
        Log::Error("Scene with build index " + std::to_string(buildIndex) +
                   " couldn't be loaded because it is not in the scene list");
        return;
    }
    // Copy: a build may register scenes.
    SceneEntry entry = it->second;
    std::vector<Scene> unloaded;
    // Taken before activeScene is overwritten, as activeSceneChanged needs the old value at the
    // end.
    Scene oldActive = Scene::FromHandle(activeScene);
    if (mode == LoadSceneMode::Single) {
        for (SceneData* s : LoadedScenes(false)) {
            DoUnload(s, false);
            unloaded.push_back(Scene::FromHandle(s->handle));
        }
    }
    SceneData* scene = NewScene(entry.name, buildIndex);
    scene->constructing = true;
    loadedOrder.push_back(scene->handle);
    SceneData* savedTarget = buildTarget;
    buildTarget = scene;
    Scene handle = Scene::FromHandle(scene->handle);
    try {
        // A standard exception is logged and the load carries on with the objects built so far, so
        // the flag and build target below are still reset. An entry without a build function gives
        // an empty scene.
        if (entry.build) entry.build(handle);
    } catch (const std::exception& e) {
        Log::Exception("Exception while building scene \"" + entry.name + "\": " + e.what());
    }
    buildTarget = savedTarget;
    scene->constructing = false;
    if (mode == LoadSceneMode::Single) {
        activeScene = scene->handle;
        levelLoadTime = time;
        // The old scenes' objects are gone and the new one is built: assets
        // only they used can go.
        Resources::UnloadUnusedAssets();
    }
    // Works on a copy held through Ref, because callbacks run while refreshing may add or destroy
    // roots. An object destroyed meanwhile gives null from Get and is skipped.
    std::vector<Ref<GameObject>> roots(scene->roots.begin(), scene->roots.end());
    for (auto& r : roots)
        if (GameObject* g = r.Get()) Refresh(g, ParentActive(g));
    for (Scene& s : unloaded) SceneManager::sceneUnloaded.Raise(s);
    if (mode == LoadSceneMode::Single) SceneManager::activeSceneChanged.Raise(oldActive, handle);
    SceneManager::sceneLoaded.Raise(handle, mode);
}

// Runs the queue once. An async load queued at frameCount 10 is kept in a pass at 10, goes to
// progress 0.9 at 11 and is loaded at 12 if activation is allowed.
void World::ProcessSceneOps() {
    if (sceneOps.empty()) return;
    // Takes the queue away first, since builds and event handlers can queue more operations while
    // the loop runs. Those land in the emptied sceneOps and wait for the next call.
    auto ops = std::move(sceneOps);
    sceneOps.clear();
    std::vector<PendingSceneOp> keep;
    bool blocked = false;  // an async load waiting for activation holds back later ones
    for (auto& op : ops) {
        // Sync loads run in the first pass that sees them, even when an earlier async load is
        // blocking.
        if (op.sync) {
            DoLoad(op.buildIndex, op.mode);
            op.op->isDone = true;
            op.op->progress = 1;
            continue;
        }
        // Waiting operations, unloads included, are kept in their original order behind a load
        // that is held back.
        if (blocked || frameCount <= op.startFrame) {
            keep.push_back(op);
            continue;
        }
        if (op.unload) {
            SceneData* s = FindScene(op.sceneHandle);
            // Must be worked out before DoUnload, after which s may no longer describe a loaded
            // scene.
            bool wasActive = s && s->handle == activeScene;
            // If the scene is already gone or has become the last one, the unload is skipped, yet
            // the operation still completes and its handlers run.
            if (s && s->loaded && LoadedScenes(false).size() > 1) {
                DoUnload(s, true);
                if (wasActive) {
                    auto loaded = LoadedScenes(false);
                    if (!loaded.empty()) {
                        // Falls back to the first scene still loaded. With A active and B loaded,
                        // unloading A makes B active and raises activeSceneChanged(A, B).
                        activeScene = loaded.front()->handle;
                        SceneManager::activeSceneChanged.Raise(Scene::FromHandle(op.sceneHandle),
                                                               Scene::FromHandle(activeScene));
                    }
                }
            }
            op.op->progress = 1;
            op.op->isDone = true;
            op.op->completed.Raise(*op.op);
            continue;
        }
        // Async load: loading over one frame, then activation when allowed.
        if (op.op->progress < 0.9f) {
            op.op->progress = 0.9f;
            keep.push_back(op);
            if (!op.op->allowSceneActivation) blocked = true;
            continue;
        }
        // Stays at 0.9 until the caller sets allowSceneActivation, and holds back the async
        // operations queued after it.
        if (!op.op->allowSceneActivation) {
            keep.push_back(op);
            blocked = true;
            continue;
        }
        DoLoad(op.buildIndex, op.mode);
        op.op->progress = 1;
        op.op->isDone = true;
        op.op->completed.Raise(*op.op);
    }
    // Ops queued by the events above follow the ones kept.
    for (auto& op : sceneOps) keep.push_back(op);
    sceneOps = std::move(keep);
}

}  // namespace Engine::Detail
