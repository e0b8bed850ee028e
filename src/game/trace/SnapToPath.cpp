/*
 * Drags a knob along a stroke's polyline and paints where it lands. OnDrag only queues finger
 * positions; the Drag routine empties the queue once a frame and hands each position to DragStep,
 * which projects it onto the path and moves the knob if the projection is near enough. _isMovable
 * gates the routine, and once Freeze or FadeOutSlider clears it, nothing here sets it again.
 */
#include "game/trace/SnapToPath.h"

#include <limits>

#include "engine/core/Core.h"
#include "engine/render/Camera.h"
#include "game/GameData.h"
#include "game/trace/SecondGamePlayManager.h"
#include "game/trace/TraceCommon.h"
#include "paint/PaintableTexture.h"

namespace SecondGamePlay {

void SnapToPath::OnCreated() { _camera = Engine::Camera::main(); }

void SnapToPath::OnStarted() {
    if (!_camera) _camera = Engine::Camera::main();
    ReadPath();
}

void SnapToPath::ReadPath() {
    _positions.clear();
    if (!path) return;
    for (Engine::Transform* child : path->children()) {
        Engine::Vector3 p = child->position();
        _positions.push_back({p.x, p.y});
    }
}

float SnapToPath::SnapDistanceFor(char16_t letter) {
    return letter == u'O' || letter == u'Q' ? SNAP_DISTANCE_ROUND_LETTERS : SNAP_DISTANCE;
}

void SnapToPath::OnBeginDrag(Engine::PointerEventData& e) {
    if (!_isMovable) return;
    _pointerPosition = e.position;
    // Positions left from an earlier drag would pull the knob back to old places.
    _pointerWay.clear();
    // The stroke's group slides in after it starts: take the path where it is now.
    ReadPath();
    if (_paintableTextures) _paintableTextures->APIPaintingStart();
    if (auto* manager = SecondGamePlayManager::Instance) manager->StartParticle();
    // Ensures a single routine, as two would share and drain the same queue.
    StopRoutines("Drag");
    StartRoutine("Drag", Drag());
}

void SnapToPath::OnDrag(Engine::PointerEventData& e) {
    _pointerPosition = e.position;
    _pointerWay.push_back(e.position);
}

void SnapToPath::OnEndDrag(Engine::PointerEventData& e) {
    if (!_isMovable) return;
    if (_paintableTextures) _paintableTextures->APIPaintingStop();
    if (auto* manager = SecondGamePlayManager::Instance) manager->StopParticle();
    StopRoutines("Drag");
    _pointerWay.clear();
}

void SnapToPath::OnPointerExit(Engine::PointerEventData&) {
    if (auto* manager = SecondGamePlayManager::Instance) manager->StopParticle();
}

void SnapToPath::DragStep(Engine::Vector2 screenPosition) {
    Engine::Vector2 finger = screenPosition;
    if (!_camera) _camera = Engine::Camera::main();
    if (Engine::Camera* camera = _camera.Get())
        finger = camera->ScreenToWorldPoint({screenPosition.x, screenPosition.y, 0}).xy();
    Engine::Vector2 closest = GetClosestPoint(finger);
    if (auto* manager = SecondGamePlayManager::Instance) manager->DragParticle(finger);
    _distanceSnap = SnapDistanceFor(GameData::LetterChoosed);
    Engine::Vector3 here = transform()->position();
    // The distance runs from the knob to the projected point, not from the finger to the path. It
    // stops the knob from jumping to another part of the letter: a projection 0.8 away is refused
    // at a limit of 0.5 but taken at 1.5.
    if ((closest - Engine::Vector2{here.x, here.y}).Magnitude() <= _distanceSnap) {
        transform()->SetPosition({closest.x, closest.y, 0});
        if (_paintableTextures) _paintableTextures->APIPaintingPaint(closest);
    }
}

Engine::Routine SnapToPath::Drag() {
    while (_isMovable) {
        // Every point the finger passed since the last step, so that a fast
        // stroke walks the knob along the path within the snap distance.
        if (_pointerWay.empty()) _pointerWay.push_back(_pointerPosition);
        std::vector<Engine::Vector2> way;
        // Swapping empties the queue before stepping, so each position is used once.
        way.swap(_pointerWay);
        for (Engine::Vector2 at : way) DragStep(at);
        co_await Engine::Wait::Frame();
    }
}

Engine::Vector2 SnapToPath::GetClosestPoint(Engine::Vector2 position) const {
    float best = std::numeric_limits<float>::max();
    // With fewer than two path points, or only zero-length segments, the position comes back
    // unchanged.
    Engine::Vector2 answer = position;
    for (size_t i = 0; i + 1 < _positions.size(); ++i) {
        Engine::Vector2 q = GetPointOnLine(_positions[i], _positions[i + 1], position);
        float d = (q - position).Magnitude();
        // NaN (a zero-length segment) never compares less.
        if (d < best) {
            best = d;
            answer = q;
        }
    }
    return answer;
}

Engine::Vector2 SnapToPath::GetPointOnLine(Engine::Vector2 a, Engine::Vector2 b, Engine::Vector2 p) {
    Engine::Vector2 ab = b - a;
    Engine::Vector2 ap = p - a;
    // Share of the way from a to b: for a (0,0), b (4,0) and p (1,3) it is 4/16 = 0.25, giving the
    // point (1,0). Clamping keeps the answer between the ends.
    float t = (ap.x * ab.x + ap.y * ab.y) / (ab.x * ab.x + ab.y * ab.y);
    // Clamp keeps NaN as NaN: a zero-length segment yields no number.
    if (t < 0) t = 0;
    if (t > 1) t = 1;
    return a + ab * t;
}

void SnapToPath::Freeze() {
    // Painting is ended here because OnEndDrag returns early once the knob is not movable.
    if (_isMovable && _paintableTextures) _paintableTextures->APIPaintingStop();
    _isMovable = false;
    StopRoutines("Drag");
}

void SnapToPath::FadeOutSlider() {
    // Drag's loop sees this at its next test and ends by itself.
    _isMovable = false;
    if (auto* manager = SecondGamePlayManager::Instance) manager->StopParticle();
    Trace::ScaleTo(gameObject(), 1.0f, 0, 0);
}

}  // namespace SecondGamePlay
