/*
 * Keeps an object's local position, rotation and scale, and derives world values from them on
 * request. The setters store a local value and end in Invalidate, which marks the transform and
 * its whole subtree stale; localToWorldMatrix rebuilds its cached matrix at the next read. World
 * rotation and scale are not cached but multiplied up the parents. SetParent moves the object
 * between child lists and a scene's root list, then runs the hooks and an activity refresh through
 * World.
 */
#include "engine/core/Transform.h"

#include <algorithm>

#include "engine/core/detail/World.h"
#include "engine/util/Log.h"

namespace Engine {

Transform::Transform(const Transform& other) : Component(other) {
    MarkAsTransform();
    CopyPlacementFrom(other);
}

Transform::~Transform() = default;

void Transform::CopyPlacementFrom(const Transform& other) {
    _localPosition = other._localPosition;
    _localRotation = other._localRotation;
    _localScale = other._localScale;
    _eulerHint = other._eulerHint;
    _hasEulerHint = other._hasEulerHint;
    Invalidate();
}

// A descendant's world matrix depends on this one, so the whole subtree is marked, even parts that
// are already stale: the count must go up for each change, not just once until the next read.
void Transform::Invalidate() {
    _worldDirty = true;
    ++_changeCount;
    hasChanged = true;
    for (Transform* c : _children) c->Invalidate();
}

void Transform::MarkChanged() { Invalidate(); }

void Transform::SetLocalPosition(Vector3 p) {
    _localPosition = p;
    Invalidate();
}

void Transform::SetLocalRotation(Quaternion q) {
    _localRotation = q.Normalized();
    // The stored angles no longer describe the new rotation; with the flag left on,
    // localEulerAngles would still return them.
    _hasEulerHint = false;
    Invalidate();
}

// Gives the angles back as they were set where possible: after setting (0, 370, 0) it returns 370,
// which a conversion from the quaternion would lose.
Vector3 Transform::localEulerAngles() const { return _hasEulerHint ? _eulerHint : _localRotation.eulerAngles(); }

void Transform::SetLocalEulerAngles(Vector3 degrees) {
    _localRotation = Quaternion::Euler(degrees);
    _eulerHint = degrees;
    _hasEulerHint = true;
    Invalidate();
}

void Transform::SetLocalScale(Vector3 s) {
    _localScale = s;
    Invalidate();
}

void Transform::SetLocalPositionAndRotation(Vector3 p, Quaternion q) {
    _localPosition = p;
    _localRotation = q.Normalized();
    _hasEulerHint = false;
    Invalidate();
}

const Matrix4x4& Transform::localToWorldMatrix() const {
    if (_worldDirty) {
        Matrix4x4 local = Matrix4x4::TRS(_localPosition, _localRotation, _localScale);
        _world = _parent ? _parent->localToWorldMatrix() * local : local;
        _worldDirty = false;
    }
    return _world;
}

Vector3 Transform::position() const { return localToWorldMatrix().GetPosition(); }

void Transform::SetPosition(Vector3 p) {
    // With an unrotated, unscaled parent at (10, 0, 0), a target of (12, 0, 0) is stored as (2, 0,
    // 0).
    _localPosition = _parent ? _parent->InverseTransformPoint(p) : p;
    Invalidate();
}

Quaternion Transform::rotation() const { return _parent ? _parent->rotation() * _localRotation : _localRotation; }

void Transform::SetRotation(Quaternion q) {
    _localRotation = (_parent ? Quaternion::Inverse(_parent->rotation()) * q : q).Normalized();
    _hasEulerHint = false;
    Invalidate();
}

Vector3 Transform::lossyScale() const {
    return _parent ? Vector3::Scale(_parent->lossyScale(), _localScale) : _localScale;
}

Transform* Transform::root() const {
    const Transform* t = this;
    while (t->_parent) t = t->_parent;
    return const_cast<Transform*>(t);
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) {
        Log::Error("Transform.GetChild: index " + std::to_string(index) + " out of range on \"" + name() + "\"");
        return nullptr;
    }
    return _children[index];
}

bool Transform::IsChildOf(const Transform* ancestor) const {
    for (const Transform* t = this; t; t = t->_parent)
        if (t == ancestor) return true;
    return false;
}

Transform* Transform::Find(const std::string& path) const {
    const Transform* cur = this;
    size_t start = 0;
    while (cur) {
        size_t slash = path.find('/', start);
        std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        const Transform* next = nullptr;
        // The first child with the name is followed, with no way back to a later sibling of the
        // same name.
        for (Transform* c : cur->_children)
            if (c->gameObject()->name == part) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        if (slash == std::string::npos) return const_cast<Transform*>(next);
        cur = next;
        start = slash + 1;
    }
    return nullptr;
}

int Transform::GetSiblingIndex() const {
    if (_parent) {
        auto& v = _parent->_children;
        return static_cast<int>(std::find(v.begin(), v.end(), this) - v.begin());
    }
    if (GameObject* go = gameObject(); go && go->_scene) {
        auto& v = go->_scene->roots;
        auto it = std::find(v.begin(), v.end(), go);
        return it == v.end() ? 0 : static_cast<int>(it - v.begin());
    }
    return 0;
}

namespace {
// index is the place after the move. Moving A in [A, B, C, D] to 2 leaves [B, C, D] and then gives
// [B, C, A, D]; an index of 1 << 30 is clamped to 3, the end.
template <class T>
void MoveTo(std::vector<T>& v, T item, int index) {
    auto it = std::find(v.begin(), v.end(), item);
    if (it == v.end()) return;
    v.erase(it);
    index = std::clamp(index, 0, static_cast<int>(v.size()));
    v.insert(v.begin() + index, item);
}
}  // namespace

void Transform::SetSiblingIndex(int index) {
    if (index < 0) index = 0;
    if (_parent) {
        MoveTo(_parent->_children, this, index);
        _parent->OnChildrenChanged();
    } else if (GameObject* go = gameObject(); go && go->_scene) {
        MoveTo(go->_scene->roots, go, index);
    }
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    GameObject* go = gameObject();
    if (!go) return;
    if (newParent == _parent) return;
    // IsChildOf is true for the transform itself, so this refuses both itself and its descendants;
    // either would close a loop that the walks up the parents never leave.
    if (newParent && newParent->IsChildOf(this)) {
        Log::Error("Transform.SetParent: \"" + name() + "\" can't be parented under itself or its own child");
        return;
    }
    Detail::World& w = Detail::World::Get();
    Vector3 worldPos, worldScale;
    Quaternion worldRot;
    if (worldPositionStays) {
        worldPos = position();
        worldRot = rotation();
        worldScale = lossyScale();
    }
    // Looked up before RemoveRoot clears the object's scene, so that a child made a root stays in
    // the scene it was in.
    Detail::SceneData* scene = w.SceneOf(go);
    Transform* oldParent = _parent;
    if (_parent) {
        auto& v = _parent->_children;
        v.erase(std::remove(v.begin(), v.end(), this), v.end());
        _parent = nullptr;
    } else {
        w.RemoveRoot(go);
    }
    if (newParent) {
        _parent = newParent;
        newParent->_children.push_back(this);
    } else {
        w.AddRoot(scene ? scene : w.TargetScene(), go);
    }
    if (worldPositionStays) {
        _localPosition = _parent ? _parent->InverseTransformPoint(worldPos) : worldPos;
        _localRotation = (_parent ? Quaternion::Inverse(_parent->rotation()) * worldRot : worldRot).Normalized();
        _hasEulerHint = false;
        Vector3 ps = _parent ? _parent->lossyScale() : Vector3::one();
        // A world scale of 6 under a parent scale of 2 gives 3; under a parent scale of 0 the
        // world value is taken as it is.
        auto div = [](float a, float b) { return b != 0 ? a / b : a; };
        _localScale = {div(worldScale.x, ps.x), div(worldScale.y, ps.y), div(worldScale.z, ps.z)};
    }
    Invalidate();
    // The hooks may destroy this transform, so the Ref is tested before the refresh.
    Ref<Transform> self(this);
    OnParentChanged();
    if (oldParent) oldParent->OnChildrenChanged();
    if (newParent) newParent->OnChildrenChanged();
    if (self) w.Refresh(go, w.ParentActive(go));
}

void Transform::DetachChildren() {
    // SetParent takes each child out of _children, so the loop runs over a copy.
    auto kids = _children;
    for (Transform* c : kids) c->SetParent(nullptr, true);
}

}  // namespace Engine
