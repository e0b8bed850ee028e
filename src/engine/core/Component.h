#pragma once
// Base of every behaviour attached to a GameObject.
//
// Hooks (override the ones you need; they are public here so the engine and
// facilities can call them through a Component*, subclasses may override them
// as protected):
//   OnCreated      once, when the object is first active (at once inside
//                  Instantiate / AddComponent for an active object)
//   OnActivated    every time the component becomes active and enabled
//   OnStarted      once, before its first OnFrame
//   OnFrame / OnLateFrame / OnPhysicsStep   while active and enabled
//   OnDeactivated  every time it stops being active and enabled
//   OnDestroyed    when the component or its object is freed (also on unload)
//   OnAppPause / OnAppFocus / OnAppQuit     application notifications
//   OnOverlapEnter / OnOverlapExit          2D trigger overlaps (physics)
//
// Cloning: Instantiate(existingObject) copies each component through Clone().
// Add ENGINE_CLONEABLE(MyType) inside the class to get it from the copy
// constructor; the copy keeps `enabled` and your fields, never the engine's
// bookkeeping (object, routines, message handlers). Refs that pointed inside
// the original tree can be moved to the copy in OnCloned(map).
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace Engine {

class GameObject;
class Transform;
class RectTransform;
class Collider2D;
class CloneMap;

namespace Detail {
class World;
struct Builder;
}

class Component : public Object {
public:
    Component() = default;
    Component(const Component& other);
    Component& operator=(const Component&) = delete;
    ~Component() override;

    GameObject* gameObject() const { return _gameObject; }
    Transform* transform() const;
    // The object's Transform when it is a RectTransform (UI objects), else null.
    RectTransform* rectTransform() const;
    const std::string& name() const;  // the object's name
    bool CompareTag(const std::string& tag) const;

    bool enabled() const { return _enabled; }
    void SetEnabled(bool value);
    // Object active in hierarchy and component enabled.
    bool isActiveAndEnabled() const { return _activated; }
    // Destroy was called on the component; freed at the end of the frame.
    bool isDestroyPending() const { return _destroyPending; }
    bool started() const { return _started; }

    template <class T> T* GetComponent() const;
    template <class T> std::vector<T*> GetComponents() const;
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T> T* GetComponentInParent(bool includeInactive = false) const;

    // --- hooks ---
    virtual void OnCreated() {}
    virtual void OnStarted() {}
    virtual void OnActivated() {}
    virtual void OnDeactivated() {}
    virtual void OnFrame() {}
    virtual void OnLateFrame() {}
    virtual void OnPhysicsStep() {}
    virtual void OnDestroyed() {}
    virtual void OnAppPause(bool paused) {}
    virtual void OnAppFocus(bool focused) {}
    virtual void OnAppQuit() {}
    virtual void OnOverlapEnter(Collider2D& other) {}
    virtual void OnOverlapExit(Collider2D& other) {}

    // --- cloning ---
    // nullptr: the component is left out of copies (and a warning is logged).
    virtual std::unique_ptr<Component> Clone() const { return nullptr; }
    // Called on the copy once the whole copied tree exists.
    virtual void OnCloned(const CloneMap& map) {}

    // --- routines (see Routine.h) ---
    // Refused with an error (and nothing started) when the object is inactive.
    RoutineHandle StartRoutine(Routine routine);
    RoutineHandle StartRoutine(std::string name, Routine routine);
    void StopRoutine(const RoutineHandle& handle);
    void StopRoutines(const std::string& name);
    void StopAllRoutines();

    // --- timers: routines on this host; stop them through the handle ---
    RoutineHandle RunAfterSeconds(float seconds, std::function<void()> action);
    RoutineHandle RunAfterSecondsRealtime(float seconds, std::function<void()> action);
    RoutineHandle RunNextFrame(std::function<void()> action);
    RoutineHandle RunAfterEndOfFrame(std::function<void()> action);
    RoutineHandle RunOnCondition(std::function<bool()> condition, std::function<void()> action);

    // --- messages (queued by SendMessage in Instantiate.h) ---
    void RegisterMessageHandler(std::string method, std::function<void(const std::string&)> handler);
    void UnregisterMessageHandler(const std::string& method);
    // True when a handler ran.
    bool DeliverMessage(const std::string& method, const std::string& text);

private:
    friend class Detail::World;
    friend struct Detail::Builder;
    friend class GameObject;
    friend class Detail::RoutineScheduler;

    GameObject* _gameObject = nullptr;
    bool _enabled = true;
    bool _created = false;
    bool _activated = false;
    bool _started = false;
    bool _destroyPending = false;
    bool _isTransform = false;
    int32_t _frameIndex = -1;         // slot in the world's list of active components
    int32_t _pendingStartIndex = -1;  // slot in the list waiting for OnStarted
    uint32_t _routineCount = 0;
    std::unique_ptr<std::vector<std::pair<std::string, std::function<void(const std::string&)>>>> _messageHandlers;

protected:
    // For Transform.
    void MarkAsTransform() { _isTransform = true; }
};

}  // namespace Engine

#define ENGINE_CLONEABLE(Type)                                          \
    std::unique_ptr<::Engine::Component> Clone() const override {       \
        return std::make_unique<Type>(*this);                           \
    }

#include "engine/core/Transform.h"
