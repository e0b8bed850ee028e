#pragma once
// A node of a scene: name, tag, layer, active flag, one Transform and any
// number of components. Created through GameObject::Create (or Instantiate,
// or Scene::CreateGameObject) and owned by the engine: never delete one, call
// Destroy. Objects created outside a scene load go to the active scene.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace Engine {

class Scene;

namespace Detail {
struct SceneData;
struct Builder;

// dynamic_cast<T*> of a component, its answer remembered per dynamic type:
// the walks over every object of the scenes (cameras, canvases, renderers,
// each frame) ask the same question of the same few types again and again,
// and a cast through the type tree costs far more than this look-up. The
// offset of a T inside an object is fixed by the object's dynamic type.
template <class T>
T* CastComponent(Component* c) {
    struct Entry {
        const std::type_info* type = nullptr;
        std::ptrdiff_t offset = 0;
        bool is = false;
    };
    static thread_local Entry cache[16];
    const std::type_info* type = &typeid(*c);
    Entry& e = cache[(reinterpret_cast<std::uintptr_t>(type) >> 4) & 15];
    if (e.type != type) {
        T* p = dynamic_cast<T*>(c);
        e.type = type;
        e.is = p != nullptr;
        e.offset = p ? reinterpret_cast<char*>(p) - reinterpret_cast<char*>(c) : 0;
        return p;
    }
    return e.is ? reinterpret_cast<T*>(reinterpret_cast<char*>(c) + e.offset) : nullptr;
}
}  // namespace Detail

class GameObject final : public Object {
public:
    template <class TTransform = Transform>
    static GameObject* Create(std::string name = "GameObject", Transform* parent = nullptr) {
        static_assert(std::is_base_of_v<Transform, TTransform>);
        return CreateWithTransform(std::move(name), std::make_unique<TTransform>(), parent);
    }

    std::string name;
    std::string tag = "Untagged";
    int layer = 0;

    bool activeSelf() const { return _activeSelf; }
    bool activeInHierarchy() const { return _activeInHierarchy; }
    void SetActive(bool value);
    bool CompareTag(const std::string& t) const { return tag == t; }
    // Destroy was called; freed at the end of the frame.
    bool isDestroyPending() const { return _destroyPending; }

    Transform* transform() const { return _transform; }
    // The Transform as a RectTransform (UI objects), else null: kept when the
    // Transform is set, so no cast or search.
    RectTransform* rectTransform() const { return _rectTransform; }
    Scene scene() const;

    // Replaces the Transform by a subclass, keeping placement, parent and children.
    template <class T>
    T* ReplaceTransform() {
        static_assert(std::is_base_of_v<Transform, T>);
        auto t = std::make_unique<T>();
        T* p = t.get();
        ReplaceTransformWith(std::move(t));
        return p;
    }

    // OnCreated/OnActivated run at once when the object is active.
    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        static_assert(!std::is_base_of_v<Transform, T>, "use ReplaceTransform");
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* p = c.get();
        Attach(std::move(c));
        return p;
    }

    template <class T>
    T* GetComponent() const {
        if constexpr (std::is_same_v<T, Transform>) {
            return _transform;
        } else {
            for (const auto& c : _components)
                if (auto* p = Detail::CastComponent<T>(c.get()); p && !c->_destroyPending) return p;
            return nullptr;
        }
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (const auto& c : _components)
            if (auto* p = Detail::CastComponent<T>(c.get()); p && !c->_destroyPending) out.push_back(p);
        return out;
    }
    // Depth-first, this object first.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !_activeInHierarchy) return nullptr;
        if (T* p = GetComponent<T>()) return p;
        for (Transform* child : _transform->children())
            if (T* p = child->gameObject()->GetComponentInChildren<T>(includeInactive)) return p;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    // This object first, then up the tree.
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const {
        for (const GameObject* g = this; g; g = g->parentObject())
            if (includeInactive || g->_activeInHierarchy)
                if (T* p = g->GetComponent<T>()) return p;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInParent(bool includeInactive = false) const {
        std::vector<T*> out;
        for (const GameObject* g = this; g; g = g->parentObject())
            if (includeInactive || g->_activeInHierarchy)
                for (T* p : g->GetComponents<T>()) out.push_back(p);
        return out;
    }

    int componentCount() const { return static_cast<int>(_components.size()); }
    Component* GetComponentAt(int index) const {
        return index >= 0 && index < componentCount() ? _components[index].get() : nullptr;
    }
    GameObject* parentObject() const {
        return _transform->parent() ? _transform->parent()->gameObject() : nullptr;
    }

    // Calls OnOverlapEnter/Exit on every component of this object (physics).
    void NotifyOverlap(bool enter, Collider2D& other);

    // First active object with this name in any loaded scene (persistent one
    // included); "a/b/c" walks from a root named "a". nullptr when none.
    static GameObject* Find(const std::string& name);
    static GameObject* FindWithTag(const std::string& tag);
    static std::vector<GameObject*> FindGameObjectsWithTag(const std::string& tag);

    ~GameObject() override;

private:
    friend class Detail::World;
    friend struct Detail::Builder;
    friend class Transform;
    friend class Component;
    GameObject() = default;
    static GameObject* CreateWithTransform(std::string name, std::unique_ptr<Transform> t, Transform* parent,
                                           bool constructing = false);
    void Attach(std::unique_ptr<Component> c);
    void ReplaceTransformWith(std::unique_ptr<Transform> t);
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !_activeInHierarchy) return;
        for (const auto& c : _components)
            if (auto* p = Detail::CastComponent<T>(c.get()); p && !c->_destroyPending) out.push_back(p);
        for (Transform* child : _transform->children())
            child->gameObject()->template CollectInChildren<T>(out, includeInactive);
    }

    std::vector<std::unique_ptr<Component>> _components;  // [0] is the Transform
    Transform* _transform = nullptr;
    RectTransform* _rectTransform = nullptr;
    Detail::SceneData* _scene = nullptr;  // roots only
    bool _activeSelf = true;
    bool _activeInHierarchy = false;
    bool _constructing = false;  // a template or clone being built: inactive until done
    bool _destroyPending = false;
};

// Maps objects of an original tree to their copies (Instantiate of an object).
class CloneMap {
public:
    template <class T>
    Ref<T> Map(const Ref<T>& original) const {
        auto it = _map.find(original.id().index);
        if (it == _map.end() || it->second.first != original.id().generation) return original;
        return Ref<T>(static_cast<T*>(it->second.second));
    }
    template <class T>
    void Remap(Ref<T>& ref) const { ref = Map(ref); }
    template <class T>
    T* Map(T* original) const {
        return original ? Map(Ref<T>(original)).Get() : nullptr;
    }
    void Add(const Object* original, Object* copy) {
        _map[original->id().index] = {original->id().generation, copy};
    }

private:
    std::unordered_map<uint32_t, std::pair<uint32_t, Object*>> _map;
};

inline RectTransform* Component::rectTransform() const { return _gameObject ? _gameObject->rectTransform() : nullptr; }
template <class T> T* Component::GetComponent() const { return _gameObject ? _gameObject->GetComponent<T>() : nullptr; }
template <class T> std::vector<T*> Component::GetComponents() const {
    return _gameObject ? _gameObject->GetComponents<T>() : std::vector<T*>{};
}
template <class T> T* Component::GetComponentInChildren(bool includeInactive) const {
    return _gameObject ? _gameObject->GetComponentInChildren<T>(includeInactive) : nullptr;
}
template <class T> std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
    return _gameObject ? _gameObject->GetComponentsInChildren<T>(includeInactive) : std::vector<T*>{};
}
template <class T> T* Component::GetComponentInParent(bool includeInactive) const {
    return _gameObject ? _gameObject->GetComponentInParent<T>(includeInactive) : nullptr;
}

}  // namespace Engine

#include "engine/core/Scene.h"
