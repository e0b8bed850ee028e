#pragma once
// Position, rotation and scale of a GameObject, and its place in the tree.
// Sibling order is draw and hit order for UI.
//
// A GameObject always has exactly one Transform, its first component. UI
// objects carry a subclass (RectTransform): create them with
// GameObject::Create<RectTransform>(name, parent), or swap an existing one
// with go->ReplaceTransform<RectTransform>() (parent, children and local
// values are kept; Refs to the old Transform read null afterwards).
// Subclasses should add ENGINE_CLONEABLE so copies keep their type.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"

namespace Engine {

class RectTransform;

class Transform : public Component {
public:
    Transform() { MarkAsTransform(); }
    Transform(const Transform& other);  // local values only: no parent, no children
    ~Transform() override;
    ENGINE_CLONEABLE(Transform)

    // --- local values ---
    Vector3 localPosition() const { return _localPosition; }
    void SetLocalPosition(Vector3 p);
    Quaternion localRotation() const { return _localRotation; }
    void SetLocalRotation(Quaternion q);
    Vector3 localEulerAngles() const;
    void SetLocalEulerAngles(Vector3 degrees);
    Vector3 localScale() const { return _localScale; }
    void SetLocalScale(Vector3 s);

    // --- world values ---
    Vector3 position() const;
    void SetPosition(Vector3 p);
    Quaternion rotation() const;
    void SetRotation(Quaternion q);
    Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    void SetEulerAngles(Vector3 degrees) { SetRotation(Quaternion::Euler(degrees)); }
    Vector3 lossyScale() const;  // component-wise product up the tree
    void Translate(Vector3 delta) { SetLocalPosition(_localPosition + delta); }  // local axes of the parent
    void SetLocalPositionAndRotation(Vector3 p, Quaternion q);

    Vector3 right() const { return rotation() * Vector3{1, 0, 0}; }
    Vector3 up() const { return rotation() * Vector3{0, 1, 0}; }
    Vector3 forward() const { return rotation() * Vector3{0, 0, 1}; }

    const Matrix4x4& localToWorldMatrix() const;
    Matrix4x4 worldToLocalMatrix() const { return localToWorldMatrix().inverse(); }
    Vector3 TransformPoint(Vector3 p) const { return localToWorldMatrix().MultiplyPoint3x4(p); }
    Vector3 InverseTransformPoint(Vector3 p) const { return worldToLocalMatrix().MultiplyPoint3x4(p); }
    Vector3 TransformDirection(Vector3 d) const { return rotation() * d; }
    Vector3 InverseTransformDirection(Vector3 d) const { return Quaternion::Inverse(rotation()) * d; }
    Vector3 TransformVector(Vector3 v) const { return localToWorldMatrix().MultiplyVector(v); }
    Vector3 InverseTransformVector(Vector3 v) const { return worldToLocalMatrix().MultiplyVector(v); }

    // --- hierarchy ---
    Transform* parent() const { return _parent; }
    // worldPositionStays keeps the world position, rotation and scale.
    // Refuses (with an error) to make an object its own ancestor.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    Transform* root() const;
    int childCount() const { return static_cast<int>(_children.size()); }
    Transform* GetChild(int index) const;  // nullptr (and an error) when out of range
    const std::vector<Transform*>& children() const { return _children; }
    bool IsChildOf(const Transform* ancestor) const;  // true for itself too
    // Direct children by name, "a/b" for deeper ones; inactive ones included.
    Transform* Find(const std::string& path) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);  // clamped
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling() { SetSiblingIndex(1 << 30); }
    void DetachChildren();

    // --- change tracking ---
    // Bumped whenever the world placement of this transform may have changed
    // (own local values, an ancestor's, or re-parenting). Readers keep the last
    // value they saw (physics, render caches).
    uint64_t changeCount() const { return _changeCount; }
    // Set on every change; whoever consumes it clears it.
    bool hasChanged = false;

protected:
    // For subclasses that lay themselves out.
    virtual void OnParentChanged() {}
    virtual void OnChildrenChanged() {}
    void MarkChanged();

private:
    friend class GameObject;
    friend class Detail::World;
    friend struct Detail::Builder;
    // Asked once, when the object takes this Transform (GameObject::rectTransform()).
    virtual RectTransform* AsRectTransform() { return nullptr; }
    void Invalidate();
    void CopyPlacementFrom(const Transform& other);

    Vector3 _localPosition;
    Quaternion _localRotation;
    Vector3 _localScale = Vector3::one();
    Vector3 _eulerHint;
    bool _hasEulerHint = false;
    Transform* _parent = nullptr;
    std::vector<Transform*> _children;
    uint64_t _changeCount = 0;
    mutable Matrix4x4 _world;
    mutable bool _worldDirty = true;
};

}  // namespace Engine

#include "engine/core/GameObject.h"
