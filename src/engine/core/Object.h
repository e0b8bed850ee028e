#pragma once
// Base of everything that lives in a scene, and the generation-checked weak
// handle `Ref<T>` other objects keep instead of raw pointers.
//
// Every Object takes a slot in one process-wide table on construction. Freeing
// the object bumps the slot's generation, so every Ref to it reads as null from
// then on, even after the slot is reused by a new object.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <type_traits>
#include <vector>

namespace Engine {

class Object;

namespace Detail {
struct ObjectSlot {
    Object* object = nullptr;
    uint32_t generation = 1;
    uint32_t nextFree = 0;
};
// Slot 0 is never handed out: a default Ref points at it and reads null.
inline std::vector<ObjectSlot> g_objectSlots(1);
inline uint32_t g_firstFreeSlot = 0;
}  // namespace Detail

struct ObjectId {
    uint32_t index = 0;
    uint32_t generation = 0;
    constexpr bool operator==(const ObjectId&) const = default;
};

class Object {
public:
    Object();
    // Copies get their own identity.
    Object(const Object&);
    Object& operator=(const Object&) { return *this; }
    virtual ~Object();

    ObjectId id() const { return _id; }

    // The live object behind an id, or nullptr once it has been freed.
    static Object* Lookup(ObjectId id) {
        if (id.index == 0 || id.index >= Detail::g_objectSlots.size()) return nullptr;
        const Detail::ObjectSlot& s = Detail::g_objectSlots[id.index];
        return s.generation == id.generation ? s.object : nullptr;
    }
    // Number of live objects (leak checks in tests).
    static size_t LiveCount();

private:
    ObjectId _id;
};

// Weak handle to an Object (GameObject or Component). Null once its target is
// freed. Cheap to copy, comparable and hashable.
template <class T>
class Ref {
public:
    constexpr Ref() = default;
    constexpr Ref(std::nullptr_t) {}
    Ref(T* object) {  // NOLINT: implicit like a pointer
        if (object) _id = static_cast<const Object*>(object)->id();
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : Ref(other.Get()) {}  // NOLINT

    T* Get() const {
        Object* o = Object::Lookup(_id);
        return o ? static_cast<T*>(o) : nullptr;
    }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Object::Lookup(_id) != nullptr; }
    bool IsNull() const { return Object::Lookup(_id) == nullptr; }
    void Reset() { _id = {}; }

    // Checked downcast: null when the target is not a U.
    template <class U>
    Ref<U> Cast() const {
        return Ref<U>(dynamic_cast<U*>(Get()));
    }

    ObjectId id() const { return _id; }
    static Ref FromId(ObjectId id) {
        Ref r;
        r._id = id;
        return r;
    }

    template <class U>
    bool operator==(const Ref<U>& o) const { return _id == o.id(); }
    bool operator==(std::nullptr_t) const { return IsNull(); }
    bool operator==(const T* p) const { return Get() == p; }

private:
    ObjectId _id;
};

}  // namespace Engine

template <class T>
struct std::hash<Engine::Ref<T>> {
    size_t operator()(const Engine::Ref<T>& r) const noexcept {
        return std::hash<uint64_t>()((uint64_t(r.id().generation) << 32) | r.id().index);
    }
};
