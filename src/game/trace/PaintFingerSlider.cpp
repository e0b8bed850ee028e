#include "game/trace/PaintFingerSlider.h"

#include <cmath>

#include "engine/core/Core.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Camera.h"
#include "game/trace/DrawLetter.h"
#include "paint/PaintableTexture.h"

namespace SecondGamePlay {

void PaintFingerSlider::OnBeginDragInternal() {
    // While dragged the brush sits under the finger; let the pointer reach
    // the letter's hidden points beneath it.
    if (Engine::Collider2D* c = _collider.Get()) c->SetEnabled(false);
    // With no last dab the new stroke opens with a single dab instead of a line from where the
    // previous one ended.
    _hasDab = false;
}

// Each position the finger reported is painted, joined to the one before:
// the joint pulls the brush after the finger once a physics step, which
// would cut a quick zig-zag to its corners.
void PaintFingerSlider::OnDragInternal() { PaintTo(GetPositionForDrag()); }

void PaintFingerSlider::PaintTo(Engine::Vector2 here) {
    LumoPaint::PaintableTexture* canvas = _paintableTextures.Get();
    if (!canvas) return;
    if (_hasDab && (here - _lastDab).Magnitude() < DAB_SPACING * 0.5f) return;  // nothing new to paint
    canvas->APIPaintingStart();
    if (_hasDab) {
        const float length = (here - _lastDab).Magnitude();
        const int steps = static_cast<int>(std::ceil(length / DAB_SPACING));
        for (int i = 1; i < steps; ++i)
            canvas->APIPaintingPaint(_lastDab + (here - _lastDab) * (static_cast<float>(i) / static_cast<float>(steps)));
    }
    canvas->APIPaintingPaint(here);
    canvas->APIPaintingStop();
    _lastDab = here;
    _hasDab = true;
}

void PaintFingerSlider::OnEndDragInternal() {
    if (Engine::Rigidbody2D* body = _rigidBody.Get()) {
        body->SetVelocity({0, 0});
        body->SetAngularVelocity(0);
    }
    if (Engine::Collider2D* c = _collider.Get()) c->SetEnabled(true);
    _hasDab = false;
    if (DrawLetter* letter = GetComponentInParent<DrawLetter>(true)) letter->FingerLifted();
}

// The jump happens before OnBeginDrag, so the drag starts with the brush already under the finger
// and no line is painted from its old place.
void PaintFingerSlider::CatchAt(Engine::PointerEventData& e) {
    if (_isStopped || !isActiveAndEnabled()) return;
    Engine::Camera* camera = _camera.Get();
    if (!camera) camera = Engine::Camera::main();
    if (camera) {
        const Engine::Vector2 finger = camera->ScreenToWorldPoint({e.position.x, e.position.y, 0}).xy();
        if (Engine::Rigidbody2D* body = _rigidBody.Get()) {
            body->SetPosition(finger);
            body->SetVelocity({0, 0});
        }
        // Only x and y follow the finger; z is kept so the brush stays at its own depth.
        const Engine::Vector3 at = transform()->position();
        transform()->SetPosition({finger.x, finger.y, at.z});
    }
    OnBeginDrag(e);
}

bool FingerBrushCatch::Active() const {
    PaintFingerSlider* b = brush.Get();
    if (!b || b->IsStopped() || !b->isActiveAndEnabled()) return false;
    DrawLetter* letter = GetComponentInParent<DrawLetter>(true);
    return letter && !letter->isFinished;
}

void FingerBrushCatch::OnInitializePotentialDrag(Engine::PointerEventData& e) {
    // As on the brush itself: the stroke starts with the first movement.
    if (Active()) e.dragThreshold = 0;
}

// _dragging records whether this drag was accepted; OnDrag and OnEndDrag ignore one that began
// while the brush was stopped, the letter finished or the brush already held.
void FingerBrushCatch::OnBeginDrag(Engine::PointerEventData& e) {
    _dragging = false;
    if (!Active() || brush->IsDragged()) return;
    _dragging = true;
    brush->CatchAt(e);
}

void FingerBrushCatch::OnDrag(Engine::PointerEventData& e) {
    if (_dragging)
        if (PaintFingerSlider* b = brush.Get()) b->OnDrag(e);
}

void FingerBrushCatch::OnEndDrag(Engine::PointerEventData& e) {
    if (DrawLetter* letter = GetComponentInParent<DrawLetter>(true)) letter->FingerLifted();
    if (!_dragging) return;
    _dragging = false;
    if (PaintFingerSlider* b = brush.Get()) b->OnEndDrag(e);
}

}  // namespace SecondGamePlay
