/*
 * Holds the engine's mutable state in a single World object and declares the passes that change
 * it. RunFrame is the entry for one frame, and the phase, message, physics and scene methods
 * beside it work on the same public fields. Routines live in the embedded RoutineScheduler, which
 * refers to them by slot index and generation. Scenes are owned by their map, while objects and
 * components are held through raw pointers or Refs.
 */
#pragma once
// Engine-internal state behind the object model, scenes, the frame loop and
// routines. Not for use outside src/engine/core.
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/core/Scene.h"

namespace Engine::Detail {

struct SceneData {
    int handle = 0;
    std::string name;
    int buildIndex = -1;
    bool loaded = false;
    bool constructing = false;
    bool persistent = false;
    bool paused = false;
    // Raw pointers, so destroying a SceneData does not delete the objects listed here.
    std::vector<GameObject*> roots;
};

enum class WaitKind : uint8_t { None, Frame, Seconds, SecondsRealtime, EndOfFrame, Until, While };

struct RoutineState {
    Routine top;                  // owns the outermost coroutine frame
    Routine::Handle current;      // innermost frame: the one to resume
    Ref<Component> host;
    Component* hostRaw = nullptr; // for bookkeeping only; valid while host is
    std::string name;
    WaitKind wait = WaitKind::None;
    int waitFrame = 0;
    double due = 0;
    std::function<bool()> condition;
    // Index and generation name a routine together: slots are reused through nextFree, and a
    // handle kept from before the reuse differs in generation from the slot's new occupant.
    uint32_t generation = 1;
    uint32_t nextFree = 0;
    int32_t runningPos = -1;
    bool alive = false;
    bool running = false;
    bool stopRequested = false;
};

class RoutineScheduler {
public:
    RoutineHandle Start(Component* host, std::string name, Routine routine);
    bool IsRunning(uint32_t index, uint32_t generation) const;
    void Stop(uint32_t index, uint32_t generation);
    // name == nullptr: every routine of the host.
    void StopForHost(Component* host, const std::string* name);
    void RunFramePhase();
    void RunEndOfFrame();
    // Checks neither the range nor the generation, so the index must come from a handle already
    // known to be good.
    RoutineState& StateOf(uint32_t index) { return _states[index]; }
    void Clear();
    size_t RunningCount() const;

private:
    void Resume(uint32_t index);
    void Finish(uint32_t index);
    void Compact();
    bool Ready(const RoutineState& s) const;
    // A routine of a paused scene waits, and its waits in seconds are pushed back.
    bool Hold(RoutineState& s) const;
    // A deque, because growth at its end leaves references to existing elements valid; a reference
    // from StateOf would dangle if a vector reallocated. The 1 creates one default slot, which
    // keeps real indices from starting at 0.
    std::deque<RoutineState> _states{1};  // slot 0 unused
    uint32_t _firstFree = 0;
    std::vector<uint32_t> _running;
    size_t _tombstones = 0;
};

struct SystemEntry {
    SystemToken token;
    int order;
    uint64_t seq;
    // Shared, so whoever holds a copy of the pointer keeps the function alive even if its entry is
    // removed.
    std::shared_ptr<std::function<void()>> run;
};

struct PendingSceneOp {
    std::shared_ptr<AsyncOperation> op;
    bool unload = false;
    bool sync = false;
    int buildIndex = -1;
    LoadSceneMode mode = LoadSceneMode::Single;
    // A handle rather than a pointer, so a waiting operation does not dangle if its scene goes
    // first; FindScene does the lookup.
    int sceneHandle = 0;
    int startFrame = 0;
};

struct QueuedMessage {
    std::string objectName, method, text;
};

enum class Notification { Pause, Focus, Quit, LowMemory };

class World {
public:
    static World& Get();

    // --- activation ---
    bool ParentActive(const GameObject* go) const;
    void Refresh(GameObject* go, bool parentActive);
    void UpdateComponent(Component* c);
    void AddActive(Component* c);
    void RemoveActive(Component* c);

    // --- scenes and roots ---
    SceneData* TargetScene();
    SceneData* FindScene(int handle) const;
    SceneData* NewScene(std::string name, int buildIndex);
    void AddRoot(SceneData* scene, GameObject* go);
    void RemoveRoot(GameObject* go);
    SceneData* SceneOf(const GameObject* go) const;
    // The count is tested first, so with no paused scene the answer is false without looking up
    // the object's scene; null also gives false. pausedScenes must therefore stay in step with the
    // scenes' paused flags: at 0, a scene still flagged would count as running.
    bool IsPaused(const GameObject* go) const { return pausedScenes > 0 && go && InPausedScene(go); }
    bool IsPaused(const Component* c) const { return pausedScenes > 0 && c && InPausedScene(c->gameObject()); }
    void SetPaused(SceneData* scene, bool paused);
    std::vector<SceneData*> LoadedScenes(bool includePersistent) const;

    // --- destruction ---
    void QueueDestroy(GameObject* go, float delay);
    void QueueDestroy(Component* c, float delay);
    void DestroyNow(GameObject* go);
    void DestroyComponentNow(Component* c);

    // --- frame ---
    void RunFrame(double unscaledDelta);
    void RunPhaseSystems(FramePhase phase, bool before);
    void ProcessMessages();
    void ProcessStart();
    void ProcessPhysics();
    void ProcessEndOfFrame();
    void ProcessSceneOps();
    void DoLoad(int buildIndex, LoadSceneMode mode);
    void DoUnload(SceneData* scene, bool raiseEvents);
    void Reset();

    template <class Fn>
    void CallHook(Component* c, const char* hook, Fn&& fn);

    // scenes
    std::unordered_map<int, std::unique_ptr<SceneData>> scenes;
    std::vector<int> loadedOrder;  // non-persistent loaded scenes, load order
    int activeScene = 0;
    int persistentScene = 0;
    int nextSceneHandle = 1;
    int pausedScenes = 0;  // loaded scenes that are paused
    SceneData* buildTarget = nullptr;
    std::vector<PendingSceneOp> sceneOps;

    // components
    std::vector<Component*> active;
    size_t activeTombstones = 0;
    std::vector<Component*> pendingStart;

    // destruction
    std::vector<Ref<GameObject>> destroyObjects;
    std::vector<Ref<Component>> destroyComponents;
    struct Delayed {
        Ref<GameObject> object;
        Ref<Component> component;
        double due;
    };
    std::vector<Delayed> delayed;

    // messages and notifications
    std::vector<QueuedMessage> messages;
    std::vector<std::pair<Notification, bool>> notifications;
    std::mutex postMutex;
    std::vector<std::function<void()>> posted;
    bool paused = false;
    bool focused = true;
    // The last state queued (ahead of paused/focused until delivered).
    bool pauseQueued = false;
    bool focusQueued = true;
    bool quitRequested = false;

    // systems
    std::vector<SystemEntry> systems[static_cast<int>(FramePhase::Count)];
    std::vector<SystemEntry> physicsSteps;
    SystemToken nextSystemToken = 0;
    uint64_t systemSeq = 0;

    // time
    double time = 0, unscaledTime = 0, realtime = 0, levelLoadTime = 0, fixedTime = 0, fixedAccum = 0;
    float delta = 0, unscaledDelta = 0;
    int frameCount = 0;
    bool inPhysicsStep = false;
    bool inFrame = false;
    FramePhase phase = FramePhase::Messages;

    RoutineScheduler routines;

private:
    World();
    void CompactActive();
    bool InPausedScene(const GameObject* go) const;
};

}  // namespace Engine::Detail
