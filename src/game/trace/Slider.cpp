/*
 * Pulls a body after the pointer by giving its target joint a new world point every frame. The
 * pointer handlers store the screen position and start or end the FollowMouse routine, which does
 * the conversion and feeds the joint. Subclasses add behaviour through the On...Internal hooks.
 * Stop ends the component for good: _isStopped then blocks new drags and breaks the loop.
 */
#include "game/trace/Slider.h"

#include "engine/core/Core.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/physics/TargetJoint2D.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"

namespace SecondGamePlay {

void Slider::OnCreated() {
    _targetJoint = GetComponent<Engine::TargetJoint2D>();
    _camera = Engine::Camera::main();
    _rigidBody = GetComponent<Engine::Rigidbody2D>();
    _spriteRenderer = GetSpriteRenderer();
    _collider = GetCollider();
}

Engine::SpriteRenderer* Slider::GetSpriteRenderer() { return GetComponent<Engine::SpriteRenderer>(); }
Engine::Collider2D* Slider::GetCollider() { return GetComponent<Engine::Collider2D>(); }

void Slider::OnPointerDown(Engine::PointerEventData& e) {
    if (_isStopped) return;
    // The drag starts with the first movement.
    e.dragThreshold = 0;
}

void Slider::OnBeginDrag(Engine::PointerEventData& e) {
    if (_isStopped) return;
    // Stored before the hook and the first SetTarget, as GetPositionForDrag reads it; otherwise
    // the joint would switch on aiming at the previous drag's last point.
    _pointerPosition = e.position;
    OnBeginDragInternal();
    _isDragged = true;
    if (Engine::TargetJoint2D* joint = _targetJoint.Get()) {
        joint->SetTarget(GetPositionForDrag());
        joint->SetEnabled(true);
    }
    // Ends a loop left from an earlier drag, so that two never feed the same joint.
    StopRoutines("FollowMouse");
    StartRoutine("FollowMouse", FollowMouse());
}

void Slider::OnDrag(Engine::PointerEventData& e) {
    _pointerPosition = e.position;
    if (_isStopped) return;
    OnDragInternal();
}

void Slider::OnEndDrag(Engine::PointerEventData&) { EndDrag(); }

// Shared by the pointer release and the return from a pause. After Stop it still ends the routine
// and clears the flag, but leaves the joint and the hook alone.
void Slider::EndDrag() {
    StopRoutines("FollowMouse");
    _isDragged = false;
    if (_isStopped) return;
    if (Engine::TargetJoint2D* joint = _targetJoint.Get()) joint->SetEnabled(false);
    OnEndDragInternal();
}

Engine::Routine Slider::FollowMouse() {
    while (!_isStopped) {
        if (Engine::TargetJoint2D* joint = _targetJoint.Get()) joint->SetTarget(GetPositionForDrag());
        OnFollowMouse();
        co_await Engine::Wait::Frame();
    }
}

Engine::Vector2 Slider::GetPositionForDrag() {
    Engine::Camera* camera = _camera.Get();
    if (!camera) return _pointerPosition;
    return camera->ScreenToWorldPoint({_pointerPosition.x, _pointerPosition.y, 0}).xy();
}

void Slider::OnPhysicsStep() {
    if (!_limitRotation) return;
    Engine::Rigidbody2D* body = _rigidBody.Get();
    if (!body) return;
    const float rotation = body->rotation();
    // With a range of 10, a rotation of 12 is set back to 10 and one of -12 to -10. The spin is
    // zeroed too, or it would carry the body past the limit again.
    if (rotation > _limitRotationRange) {
        body->SetRotation(_limitRotationRange);
        body->SetAngularVelocity(0);
    } else if (rotation < -_limitRotationRange) {
        body->SetRotation(-_limitRotationRange);
        body->SetAngularVelocity(0);
    }
}

void Slider::OnAppPause(bool paused) {
    // Acts on the return, not on the pause itself: a drag still flagged then is closed as if the
    // pointer had been lifted.
    if (!paused && _isDragged) EndDrag();
}

void Slider::Init(std::shared_ptr<Engine::Sprite> sprite) {
    SetSprite(std::move(sprite));
    _collider = gameObject()->AddComponent<Engine::PolygonCollider2D>();
}

void Slider::SetSprite(std::shared_ptr<Engine::Sprite> sprite) {
    if (!_spriteRenderer) _spriteRenderer = GetSpriteRenderer();
    if (Engine::SpriteRenderer* r = _spriteRenderer.Get()) r->sprite = std::move(sprite);
}

void Slider::Stop() {
    // Set before the components go, so a release arriving later returns before it reaches the
    // joint.
    _isStopped = true;
    SetEnabled(false);
    Engine::Destroy(_targetJoint);
    Engine::Destroy(_collider);
    Engine::Destroy(_rigidBody);
    OnStopped();
}

}  // namespace SecondGamePlay
