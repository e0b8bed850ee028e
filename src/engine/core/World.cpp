/*
 * Owns the scenes and drives the life of their objects frame by frame. RunFrame advances the
 * clocks and runs the phases in a fixed order, from queued messages through start, physics and
 * frame hooks to the end of the frame, where queued destruction and scene operations happen.
 * Refresh and UpdateComponent turn changes in activity into hooks and keep the active and
 * pendingStart lists that those phases walk. Hooks may create, destroy or move objects, so the
 * loops around them go over Refs, copies or indexes, and state flags are set before a hook is
 * called.
 */
#include "engine/core/detail/World.h"

#include <algorithm>
#include <exception>

#include "engine/core/Time.h"
#include "engine/util/Log.h"

namespace Engine::Detail {

namespace {
void LogHookException(Component* c, const char* hook, const char* what) {
    std::string name = c && c->gameObject() ? c->gameObject()->name : std::string("?");
    Log::Exception(std::string("Exception in ") + hook + " of \"" + name + "\": " + what);
}
}  // namespace

// Keeps an exception in one hook from ending the phase, so the remaining components still get
// theirs. A std::exception is logged with its own text, anything else with a fixed one.
template <class Fn>
void World::CallHook(Component* c, const char* hook, Fn&& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        LogHookException(c, hook, e.what());
    } catch (...) {
        LogHookException(c, hook, "unknown exception");
    }
}

World& World::Get() {
    // Never freed: objects must not be torn down after the logger at exit.
    static World* world = new World();
    return *world;
}

World::World() { Reset(); }

// ---------------------------------------------------------------- activation

bool World::ParentActive(const GameObject* go) const {
    // A root has no parent to ask, so its scene stands in: it must be loaded and done
    // constructing.
    if (Transform* p = go->transform()->parent()) return p->gameObject()->_activeInHierarchy;
    const SceneData* s = go->_scene;
    return s && s->loaded && !s->constructing;
}

// Brings the object in line with its own flag and its parent's state, then does the same down the
// tree. Components are touched only when the result changes, but children are visited either way,
// since their own state may still be out of date.
void World::Refresh(GameObject* go, bool parentActive) {
    bool want = go->_activeSelf && !go->_constructing && parentActive;
    if (want != go->_activeInHierarchy) {
        go->_activeInHierarchy = want;
        // Components may be added or removed by the hooks: walk by Ref.
        std::vector<Ref<Component>> comps;
        comps.reserve(go->_components.size());
        for (auto& c : go->_components) comps.emplace_back(c.get());
        for (auto& r : comps)
            if (Component* c = r.Get(); c && c->_gameObject == go) UpdateComponent(c);
        if (!want) {
            // Routines stop when the object goes inactive; UpdateComponent, called for a component
            // that was merely disabled, does not stop them.
            for (auto& r : comps)
                if (Component* c = r.Get(); c && c->_routineCount > 0) routines.StopForHost(c, nullptr);
        }
    }
    if (go->_transform->_children.empty()) return;
    std::vector<Ref<GameObject>> kids;
    kids.reserve(go->_transform->_children.size());
    for (Transform* t : go->_transform->_children) kids.emplace_back(t->gameObject());
    Ref<GameObject> self(go);
    for (auto& k : kids) {
        GameObject* child = k.Get();
        // An earlier sibling's hooks may have destroyed or moved this child, or destroyed go
        // itself.
        if (!child || !self || child->parentObject() != go) continue;
        Refresh(child, go->_activeInHierarchy);
    }
}

// OnCreated runs at the first time the object is active, even for a disabled component;
// OnActivated also needs the component enabled and not waiting for destruction.
void World::UpdateComponent(Component* c) {
    GameObject* go = c->_gameObject;
    if (!go) return;
    Ref<Component> ref(c);
    if (go->_activeInHierarchy && !c->_created) {
        c->_created = true;
        CallHook(c, "OnCreated", [c] { c->OnCreated(); });
        if (!ref) return;
    }
    bool want = go->_activeInHierarchy && c->_enabled && !c->_destroyPending;
    if (want == c->_activated) return;
    // Set before the hook, so a nested call that wants the same state returns above instead of
    // running the hook twice.
    c->_activated = want;
    if (want) {
        AddActive(c);
        CallHook(c, "OnActivated", [c] { c->OnActivated(); });
    } else {
        RemoveActive(c);
        CallHook(c, "OnDeactivated", [c] { c->OnDeactivated(); });
    }
}

// The component keeps its own place in both lists, with -1 for not listed, so removal needs no
// search and a second add does nothing. One that has already started is not queued again on
// reactivation.
void World::AddActive(Component* c) {
    if (c->_isTransform) return;
    if (c->_frameIndex < 0) {
        c->_frameIndex = static_cast<int32_t>(active.size());
        active.push_back(c);
    }
    if (!c->_started && c->_pendingStartIndex < 0) {
        c->_pendingStartIndex = static_cast<int32_t>(pendingStart.size());
        pendingStart.push_back(c);
    }
}

void World::RemoveActive(Component* c) {
    if (c->_frameIndex >= 0) {
        // Cleared, not erased: phases walk this list by index while hooks call in here, and
        // erasing would shift later components under them. CompactActive closes the gaps.
        active[c->_frameIndex] = nullptr;
        c->_frameIndex = -1;
        ++activeTombstones;
    }
    if (c->_pendingStartIndex >= 0) {
        pendingStart[c->_pendingStartIndex] = nullptr;
        c->_pendingStartIndex = -1;
    }
}

// Closes the gaps in order and renumbers: [A, null, C] becomes [A, C], and C's index goes from 2
// to 1. RunFrame calls it before the first phase, when no phase loop is walking the list.
void World::CompactActive() {
    if (activeTombstones == 0) return;
    size_t w = 0;
    for (size_t i = 0; i < active.size(); ++i) {
        if (Component* c = active[i]) {
            c->_frameIndex = static_cast<int32_t>(w);
            active[w++] = c;
        }
    }
    active.resize(w);
    activeTombstones = 0;
}

// ---------------------------------------------------------------- scenes

SceneData* World::TargetScene() {
    // First match wins: the explicit build target, the active scene, the earliest loaded scene,
    // then the persistent one.
    if (buildTarget) return buildTarget;
    SceneData* s = FindScene(activeScene);
    if (s && s->loaded) return s;
    for (int h : loadedOrder)
        if (SceneData* d = FindScene(h); d && d->loaded) return d;
    return FindScene(persistentScene);
}

SceneData* World::FindScene(int handle) const {
    auto it = scenes.find(handle);
    return it == scenes.end() ? nullptr : it->second.get();
}

// Does not add the handle to loadedOrder; that is left to the caller, and Reset does it for the
// initial scene but not for the persistent one.
SceneData* World::NewScene(std::string name, int buildIndex) {
    auto d = std::make_unique<SceneData>();
    d->handle = nextSceneHandle++;
    d->name = std::move(name);
    d->buildIndex = buildIndex;
    d->loaded = true;
    SceneData* p = d.get();
    scenes[p->handle] = std::move(d);
    return p;
}

void World::AddRoot(SceneData* scene, GameObject* go) {
    go->_scene = scene;
    if (scene) scene->roots.push_back(go);
}

void World::RemoveRoot(GameObject* go) {
    if (SceneData* s = go->_scene) {
        auto it = std::find(s->roots.begin(), s->roots.end(), go);
        if (it != s->roots.end()) s->roots.erase(it);
    }
    go->_scene = nullptr;
}

SceneData* World::SceneOf(const GameObject* go) const {
    const Transform* t = go->transform();
    while (t->parent()) t = t->parent();
    return t->gameObject()->_scene;
}

bool World::InPausedScene(const GameObject* go) const {
    const SceneData* s = SceneOf(go);
    return s && s->paused;
}

void World::SetPaused(SceneData* scene, bool pause) {
    if (!scene || !scene->loaded || scene->paused == pause) return;
    scene->paused = pause;
    pausedScenes += pause ? 1 : -1;
}

std::vector<SceneData*> World::LoadedScenes(bool includePersistent) const {
    std::vector<SceneData*> out;
    for (int h : loadedOrder)
        if (SceneData* d = FindScene(h); d && d->loaded) out.push_back(d);
    if (includePersistent)
        if (SceneData* p = FindScene(persistentScene)) out.push_back(p);
    return out;
}

// ---------------------------------------------------------------- destruction

void World::QueueDestroy(GameObject* go, float delay) {
    if (!go) return;
    // Due against scaled time, so a timeScale of 0 holds it back. The object is not marked pending
    // until it falls due.
    if (delay > 0) {
        delayed.push_back({Ref<GameObject>(go), {}, time + delay});
        return;
    }
    if (go->_destroyPending) return;
    go->_destroyPending = true;
    destroyObjects.emplace_back(go);
}

void World::QueueDestroy(Component* c, float delay) {
    if (!c) return;
    if (c->_isTransform) {
        Log::Error("Destroy: the Transform of \"" + c->name() + "\" can't be destroyed; destroy the object instead");
        return;
    }
    if (delay > 0) {
        delayed.push_back({{}, Ref<Component>(c), time + delay});
        return;
    }
    if (c->_destroyPending) return;
    // From here UpdateComponent counts the component as inactive, though its removal waits for the
    // end of the frame.
    c->_destroyPending = true;
    destroyComponents.emplace_back(c);
}

// Children go first. Then the components are deactivated in one pass and get OnDestroyed in a
// second, so that siblings are switched off before the first OnDestroyed runs. Unlinking and
// freeing come last, since the hooks still need the object in its place in the tree.
void World::DestroyNow(GameObject* go) {
    Ref<GameObject> self(go);
    // Children first. Hooks may add children meanwhile: loop until none.
    for (int guard = 0; guard < 64 && self && !go->_transform->_children.empty(); ++guard) {
        std::vector<Ref<GameObject>> kids;
        for (Transform* t : go->_transform->_children) kids.emplace_back(t->gameObject());
        for (auto& k : kids)
            if (GameObject* child = k.Get(); child && child->parentObject() == go) DestroyNow(child);
    }
    if (!self) return;
    go->_destroyPending = true;
    std::vector<Ref<Component>> comps;
    for (auto& c : go->_components) comps.emplace_back(c.get());
    for (auto& r : comps) {
        Component* c = r.Get();
        if (!c || !c->_activated) continue;
        c->_activated = false;
        RemoveActive(c);
        CallHook(c, "OnDeactivated", [c] { c->OnDeactivated(); });
    }
    go->_activeInHierarchy = false;
    for (auto& r : comps) {
        Component* c = r.Get();
        if (!c || !c->_created) continue;
        // Cleared first, so a nested destroy does not run OnDestroyed again. Components that were
        // never created get no hook.
        c->_created = false;
        CallHook(c, "OnDestroyed", [c] { c->OnDestroyed(); });
    }
    if (!self) return;
    for (auto& c : go->_components) {
        // Hooks may have put components back on the lists or started routines; those entries must
        // go before the memory does.
        RemoveActive(c.get());
        if (c->_routineCount > 0) routines.StopForHost(c.get(), nullptr);
    }
    // Whatever children appeared during the hooks go with it, silently.
    while (!go->_transform->_children.empty()) DestroyNow(go->_transform->_children.back()->gameObject());
    if (Transform* p = go->_transform->_parent) {
        auto& v = p->_children;
        v.erase(std::remove(v.begin(), v.end(), go->_transform), v.end());
        go->_transform->_parent = nullptr;
    } else {
        RemoveRoot(go);
    }
    delete go;
}

void World::DestroyComponentNow(Component* c) {
    if (!c || c->_isTransform) return;
    Ref<Component> ref(c);
    c->_destroyPending = true;
    if (c->_activated) {
        c->_activated = false;
        RemoveActive(c);
        CallHook(c, "OnDeactivated", [c] { c->OnDeactivated(); });
    }
    if (!ref) return;
    if (c->_created) {
        c->_created = false;
        CallHook(c, "OnDestroyed", [c] { c->OnDestroyed(); });
    }
    if (!ref) return;
    RemoveActive(c);
    if (c->_routineCount > 0) routines.StopForHost(c, nullptr);
    GameObject* go = c->_gameObject;
    auto& v = go->_components;
    for (auto it = v.begin(); it != v.end(); ++it) {
        if (it->get() == c) {
            // Moved out of the list first, so the component is freed after the erase is done and
            // its destructor sees a list without it.
            std::unique_ptr<Component> owned = std::move(*it);
            v.erase(it);
            break;
        }
    }
}

// ---------------------------------------------------------------- frame

void World::RunPhaseSystems(FramePhase p, bool before) {
    auto& list = systems[static_cast<int>(p)];
    if (list.empty()) return;
    // Copies: systems may register or unregister others while running.
    std::vector<std::shared_ptr<std::function<void()>>> run;
    // Negative orders run before the phase's own work, zero and above after it: -5 runs in the
    // first call, 0 in the second.
    for (auto& s : list)
        if ((s.order < 0) == before) run.push_back(s.run);
    for (auto& fn : run) {
        if (!*fn) continue;
        try {
            (*fn)();
        } catch (const std::exception& e) {
            Log::Exception(std::string("Exception in ") + FramePhaseName(p) + " system: " + e.what());
        }
    }
}

void World::ProcessMessages() {
    std::vector<std::function<void()>> work;
    {
        std::lock_guard<std::mutex> lock(postMutex);
        // Taken out in one swap so the work runs without the lock: it can post more without a
        // deadlock, and that runs at the next call.
        work.swap(posted);
    }
    for (auto& fn : work) {
        try {
            fn();
        } catch (const std::exception& e) {
            Log::Exception(std::string("Exception in posted work: ") + e.what());
        }
    }

    auto notes = std::move(notifications);
    notifications.clear();
    for (auto& [kind, flag] : notes) {
        if (kind == Notification::LowMemory) {
            Application::lowMemory.Raise();
            continue;
        }
        if (kind == Notification::Pause) paused = flag;
        if (kind == Notification::Focus) focused = flag;
        std::vector<Ref<Component>> targets;
        for (SceneData* s : LoadedScenes(true)) {
            for (GameObject* root : s->roots) {
                std::vector<GameObject*> stack{root};
                while (!stack.empty()) {
                    GameObject* g = stack.back();
                    stack.pop_back();
                    if (!g->_activeInHierarchy) continue;
                    for (auto& c : g->_components) targets.emplace_back(c.get());
                    // Pushed in reverse because the stack pops the last one first: children A, B
                    // are pushed B, A, and A's branch is visited whole before B.
                    for (auto it = g->_transform->_children.rbegin(); it != g->_transform->_children.rend(); ++it)
                        stack.push_back((*it)->gameObject());
                }
            }
        }
        for (auto& r : targets) {
            Component* c = r.Get();
            if (!c) continue;
            switch (kind) {
                case Notification::Pause: CallHook(c, "OnAppPause", [c, f = flag] { c->OnAppPause(f); }); break;
                case Notification::Focus: CallHook(c, "OnAppFocus", [c, f = flag] { c->OnAppFocus(f); }); break;
                case Notification::Quit: CallHook(c, "OnAppQuit", [c] { c->OnAppQuit(); }); break;
                default: break;
            }
        }
    }

    auto msgs = std::move(messages);
    messages.clear();
    for (auto& m : msgs) {
        GameObject* target = GameObject::Find(m.objectName);
        if (!target) {
            Log::Error("SendMessage: no active object named \"" + m.objectName + "\" for message \"" + m.method + "\"");
            continue;
        }
        bool handled = false;
        std::vector<Ref<Component>> comps;
        for (auto& c : target->_components) comps.emplace_back(c.get());
        for (auto& r : comps)
            if (Component* c = r.Get()) handled |= c->DeliverMessage(m.method, m.text);
        if (!handled)
            Log::Error("SendMessage: object \"" + m.objectName + "\" has no handler for \"" + m.method + "\"");
    }
}

void World::ProcessStart() {
    std::vector<Component*> held;  // in paused scenes: they start once their scene goes on
    // The size is read each time round, so components activated by an OnStarted are started in
    // this same pass.
    for (size_t i = 0; i < pendingStart.size(); ++i) {
        Component* c = pendingStart[i];
        if (!c) continue;
        pendingStart[i] = nullptr;
        c->_pendingStartIndex = -1;
        if (!c->_activated || c->_started) continue;
        if (IsPaused(c)) {
            held.push_back(c);
            continue;
        }
        c->_started = true;
        CallHook(c, "OnStarted", [c] { c->OnStarted(); });
    }
    pendingStart.clear();
    for (Component* c : held) {
        c->_pendingStartIndex = static_cast<int32_t>(pendingStart.size());
        pendingStart.push_back(c);
    }
}

// Carries unused time over to the next frame: a delta of 0.05 with a step of 0.02 gives two steps
// and leaves 0.01. The floor of 1e-4 keeps a zero or negative step from looping forever, and the
// 1e-7 slack lets a sum that rounding left a hair short still count as a step.
void World::ProcessPhysics() {
    float fixed = Time::fixedDeltaTime > 1e-4f ? Time::fixedDeltaTime : 1e-4f;
    fixedAccum += delta;
    float savedDelta = delta;
    while (fixedAccum >= fixed - 1e-7) {
        fixedAccum -= fixed;
        fixedTime += fixed;
        inPhysicsStep = true;
        delta = fixed;
        // The count is fixed up front, so components activated during this step wait for the next
        // one.
        for (size_t i = 0, n = active.size(); i < n; ++i) {
            Component* c = active[i];
            if (c && c->_started && !IsPaused(c)) CallHook(c, "OnPhysicsStep", [c] { c->OnPhysicsStep(); });
        }
        if (!physicsSteps.empty()) {
            std::vector<std::shared_ptr<std::function<void()>>> run;
            for (auto& s : physicsSteps) run.push_back(s.run);
            for (auto& fn : run) {
                if (!*fn) continue;
                try {
                    (*fn)();
                } catch (const std::exception& e) {
                    Log::Exception(std::string("Exception in physics step: ") + e.what());
                }
            }
        }
        inPhysicsStep = false;
        delta = savedDelta;
    }
}

// Delayed entries that are due join the ordinary queues first, so their destruction belongs to
// this same frame. Scene operations come last, after the queued objects have been dealt with.
void World::ProcessEndOfFrame() {
    routines.RunEndOfFrame();

    if (!delayed.empty()) {
        std::vector<Delayed> keep;
        auto due = std::move(delayed);
        delayed.clear();
        for (auto& d : due) {
            if (d.due > time + 1e-6) {
                keep.push_back(d);
                continue;
            }
            if (GameObject* g = d.object.Get()) QueueDestroy(g, 0);
            if (Component* c = d.component.Get()) QueueDestroy(c, 0);
        }
        for (auto& d : keep) delayed.push_back(d);
    }

    // OnDestroyed may destroy more: keep going, within reason.
    for (int round = 0; round < 16 && (!destroyComponents.empty() || !destroyObjects.empty()); ++round) {
        // The lists are taken before they are walked, so destroys queued by hooks land in a fresh
        // list for the next round. After 16 rounds the rest stays queued for the next frame.
        auto comps = std::move(destroyComponents);
        destroyComponents.clear();
        for (auto& r : comps)
            if (Component* c = r.Get()) DestroyComponentNow(c);
        auto objs = std::move(destroyObjects);
        destroyObjects.clear();
        for (auto& r : objs)
            if (GameObject* g = r.Get()) DestroyNow(g);
    }

    ProcessSceneOps();
}

void World::RunFrame(double unscaledDeltaIn) {
    // A nested frame would compact the active list while an outer loop is walking it by index.
    if (inFrame) {
        Log::Error("Application: a frame was stepped from inside a frame; ignored");
        return;
    }
    CompactActive();
    inFrame = true;
    ++frameCount;
    double scale = Time::timeScale > 0 ? Time::timeScale : 0.0;
    unscaledDelta = static_cast<float>(unscaledDeltaIn);
    // At a timeScale of 0.5 a frame of 0.016 s gives a delta of 0.008 s, while the unscaled clocks
    // advance by the full 0.016. The clocks move before the first phase, so the phases of one
    // frame share the same time.
    double scaled = unscaledDeltaIn * scale;
    delta = static_cast<float>(scaled);
    time += scaled;
    unscaledTime += unscaledDeltaIn;
    realtime += unscaledDeltaIn;

    auto phaseRun = [&](FramePhase p, auto&& work) {
        phase = p;
        RunPhaseSystems(p, true);
        work();
        RunPhaseSystems(p, false);
    };
    auto none = [] {};
    phaseRun(FramePhase::Messages, [&] { ProcessMessages(); });
    phaseRun(FramePhase::Input, none);
    phaseRun(FramePhase::Start, [&] { ProcessStart(); });
    phaseRun(FramePhase::Physics, [&] { ProcessPhysics(); });
    phaseRun(FramePhase::Pointer, none);
    phaseRun(FramePhase::Frame, [&] {
        for (size_t i = 0, n = active.size(); i < n; ++i) {
            Component* c = active[i];
            // Needs _started, so a component activated after the Start phase gets its first
            // OnFrame in the next frame at the earliest, after its OnStarted.
            if (c && c->_started && !IsPaused(c)) CallHook(c, "OnFrame", [c] { c->OnFrame(); });
        }
    });
    phaseRun(FramePhase::Routines, [&] { routines.RunFramePhase(); });
    phaseRun(FramePhase::Timers, none);
    phaseRun(FramePhase::Tweens, none);
    phaseRun(FramePhase::Animations, none);
    phaseRun(FramePhase::LateFrame, [&] {
        for (size_t i = 0, n = active.size(); i < n; ++i) {
            Component* c = active[i];
            if (c && c->_started && !IsPaused(c)) CallHook(c, "OnLateFrame", [c] { c->OnLateFrame(); });
        }
    });
    phaseRun(FramePhase::Render, none);
    phaseRun(FramePhase::EndOfFrame, [&] { ProcessEndOfFrame(); });
    inFrame = false;
}

// ---------------------------------------------------------------- scene loading

void World::DoUnload(SceneData* scene, bool raiseEvents) {
    if (!scene || !scene->loaded) return;
    auto roots = scene->roots;
    std::vector<Ref<GameObject>> refs(roots.begin(), roots.end());
    for (auto& r : refs)
        if (GameObject* g = r.Get()) DestroyNow(g);
    scene->roots.clear();
    // Must come before loaded is cleared: SetPaused ignores unloaded scenes, and pausedScenes
    // would keep counting this one.
    SetPaused(scene, false);
    scene->loaded = false;
    loadedOrder.erase(std::remove(loadedOrder.begin(), loadedOrder.end(), scene->handle), loadedOrder.end());
    if (raiseEvents) SceneManager::sceneUnloaded.Raise(Scene::FromHandle(scene->handle));
}


void World::Reset() {
    // Free every object with its hooks, so singletons clear themselves.
    for (int round = 0; round < 8; ++round) {
        // Destroy hooks may create objects in scenes already passed, so the passes repeat until
        // one finds nothing, eight at most.
        bool any = false;
        for (auto& [h, s] : scenes) {
            std::vector<Ref<GameObject>> refs(s->roots.begin(), s->roots.end());
            for (auto& r : refs)
                if (GameObject* g = r.Get()) {
                    DestroyNow(g);
                    any = true;
                }
        }
        if (!any) break;
    }
    routines.Clear();
    scenes.clear();
    pausedScenes = 0;
    loadedOrder.clear();
    sceneOps.clear();
    active.clear();
    activeTombstones = 0;
    pendingStart.clear();
    destroyObjects.clear();
    destroyComponents.clear();
    delayed.clear();
    messages.clear();
    notifications.clear();
    {
        std::lock_guard<std::mutex> lock(postMutex);
        posted.clear();
    }
    paused = false;
    focused = true;
    pauseQueued = false;
    focusQueued = true;
    quitRequested = false;
    buildTarget = nullptr;
    time = unscaledTime = realtime = levelLoadTime = fixedTime = fixedAccum = 0;
    delta = unscaledDelta = 0;
    frameCount = 0;
    inPhysicsStep = false;
    inFrame = false;
    phase = FramePhase::Messages;
    Time::timeScale = 1.0f;
    Time::fixedDeltaTime = 0.02f;

    // Left out of loadedOrder, so LoadedScenes lists it just on request and TargetScene falls back
    // to it last.
    SceneData* persistent = NewScene("DontDestroyOnLoad", -1);
    persistent->persistent = true;
    persistentScene = persistent->handle;
    // nextSceneHandle is not reset, so handles from before find no scene instead of one of the new
    // ones.
    SceneData* initial = NewScene("", -1);
    loadedOrder.push_back(initial->handle);
    activeScene = initial->handle;
}

}  // namespace Engine::Detail
