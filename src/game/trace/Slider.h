/*
 * Declares the base for draggable physics pieces: the drag handlers and the stop logic are fixed
 * here, while virtual getters and empty hooks let a subclass choose its components and react to
 * each phase.
 */
#pragma once
// A physics drag follower: a target joint pulls the body towards the finger.
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/math/Vector.h"
#include "engine/ui/EventHandlers.h"

namespace Engine {
class Camera;
class Collider2D;
class Rigidbody2D;
class Sprite;
class SpriteRenderer;
class TargetJoint2D;
}  // namespace Engine

namespace SecondGamePlay {

class Slider : public Engine::Component,
               public Engine::IDragHandler,
               public Engine::IBeginDragHandler,
               public Engine::IEndDragHandler,
               public Engine::IPointerDownHandler {
public:
    ENGINE_CLONEABLE(Slider)
    static constexpr float DEFAULT_LIMIT_ROTATION_RANGE = 10.0f;

    bool _limitRotation = false;  // level data
    // Half-width of the allowed band, used only while _limitRotation is set. It must not be
    // negative, or the upper limit would lie below the lower one.
    float _limitRotationRange = DEFAULT_LIMIT_ROTATION_RANGE;

    void OnDrag(Engine::PointerEventData& e) override;
    void OnBeginDrag(Engine::PointerEventData& e) override;
    void OnEndDrag(Engine::PointerEventData& e) override;
    void OnPointerDown(Engine::PointerEventData& e) override;
    void OnCreated() override;
    // Called from OnCreated to fill the references below, so an override can supply a component
    // from elsewhere.
    virtual Engine::SpriteRenderer* GetSpriteRenderer();
    virtual Engine::Collider2D* GetCollider();
    virtual void Init(std::shared_ptr<Engine::Sprite> sprite);
    // Runs once per frame of a drag, after the joint has received its new target.
    virtual void OnFollowMouse() {}
    virtual void OnEndDragInternal() {}
    virtual void OnBeginDragInternal() {}
    virtual void OnDragInternal() {}
    // World point the joint aims at. Without a camera the raw screen position is returned
    // unconverted.
    virtual Engine::Vector2 GetPositionForDrag();
    virtual void OnStopped() {}

    void OnPhysicsStep() override;
    void OnAppPause(bool paused) override;

    void Stop();
    void SetSprite(std::shared_ptr<Engine::Sprite> sprite);
    bool IsDragged() const { return _isDragged; }
    bool IsStopped() const { return _isStopped; }

protected:
    Engine::Ref<Engine::Camera> _camera;
    Engine::Ref<Engine::TargetJoint2D> _targetJoint;
    Engine::Ref<Engine::SpriteRenderer> _spriteRenderer;
    Engine::Ref<Engine::Rigidbody2D> _rigidBody;
    Engine::Ref<Engine::Collider2D> _collider;
    bool _isStopped = false;
    // Last known pointer place in screen coordinates; it is converted on each use, so a moving
    // camera is taken into account.
    Engine::Vector2 _pointerPosition{};

private:
    Engine::Routine FollowMouse();
    void EndDrag();
    // True from OnBeginDrag until EndDrag; Stop does not clear it.
    bool _isDragged = false;
};

}  // namespace SecondGamePlay
