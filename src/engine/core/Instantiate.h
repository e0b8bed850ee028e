#pragma once
// Making, copying and destroying objects; templates; persistent objects;
// messages by object name.
#include <functional>
#include <memory>
#include <string>
#include <type_traits>

#include "engine/core/GameObject.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"

namespace Engine {

// A registered code template: a function that builds an object tree under the
// root it is given. The root is named after the last part of the path.
class Template {
public:
    std::string path;
    std::function<void(GameObject& root)> build;
    std::string RootName() const;
};

class Templates {
public:
    // Replaces an earlier registration of the same path.
    static void Register(std::string path, std::function<void(GameObject& root)> build);
    static const Template* Find(const std::string& path);  // nullptr when unknown
    static bool Exists(const std::string& path) { return Find(path) != nullptr; }
    static void Clear();
};

// Copies are built inactive, then placed, then OnCreated/OnActivated run for
// every component (when the copy is active) before the call returns.
// With a parent, the copy keeps its local placement unless worldPositionStays.
GameObject* Instantiate(const Template& tmpl, Transform* parent = nullptr, bool worldPositionStays = false);
GameObject* Instantiate(const Template& tmpl, Vector3 position, Quaternion rotation = Quaternion::identity(),
                        Transform* parent = nullptr);
// By registered path; nullptr and an error when unknown.
GameObject* Instantiate(const std::string& templatePath, Transform* parent = nullptr, bool worldPositionStays = false);
GameObject* Instantiate(const std::string& templatePath, Vector3 position,
                        Quaternion rotation = Quaternion::identity(), Transform* parent = nullptr);
// Copy of an existing object (named "<name>(Clone)").
GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr, bool worldPositionStays = false);
GameObject* Instantiate(const GameObject& original, Vector3 position, Quaternion rotation = Quaternion::identity(),
                        Transform* parent = nullptr);
// The same, also filling map with original -> copy for every object and component.
GameObject* InstantiateMapped(const GameObject& original, Transform* parent, bool worldPositionStays, CloneMap& map);
// Copies the component's object; answers the matching component of the copy.
template <class T, class = std::enable_if_t<std::is_base_of_v<Component, T>>>
T* Instantiate(const T& component, Transform* parent = nullptr, bool worldPositionStays = false) {
    if (!component.gameObject()) return nullptr;
    CloneMap map;
    if (!InstantiateMapped(*component.gameObject(), parent, worldPositionStays, map)) return nullptr;
    return map.Map(const_cast<T*>(&component));
}

// Deferred to the end of the frame (or after delay seconds of scaled time,
// then the end of that frame). The object stays findable until then.
void Destroy(GameObject* object, float delay = 0);
void Destroy(Component* component, float delay = 0);
template <class T>
void Destroy(const Ref<T>& ref, float delay = 0) {
    if (T* p = ref.Get()) Destroy(p, delay);
}
// Now, hooks included. Not for objects whose hooks are running.
void DestroyImmediate(GameObject* object);
void DestroyImmediate(Component* component);

// Moves a root object (or a component's root object) to the persistent scene.
void DontDestroyOnLoad(GameObject* object);
inline void DontDestroyOnLoad(Component* component) {
    if (component) DontDestroyOnLoad(component->gameObject());
}

// Queued; delivered at the start of the next frame to every handler registered
// under `method` on the components of the active object named objectName.
// Unknown object or method: logged and dropped.
void SendMessage(const std::string& objectName, const std::string& method, const std::string& text);

}  // namespace Engine
