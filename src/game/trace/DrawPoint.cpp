#include "game/trace/DrawPoint.h"

#include "engine/core/Core.h"
#include "engine/physics/Collider2D.h"
#include "game/trace/DrawLetter.h"

namespace SecondGamePlay {

void DrawPoint::OnStarted() { _col2D = GetComponent<Engine::Collider2D>(); }

void DrawPoint::OnPointerUp(Engine::PointerEventData& e) {
    if (e.dragging) return;
    if (DrawLetter* letter = GetComponentInParent<DrawLetter>(true)) letter->FingerLifted();
}

void DrawPoint::Touch() {
    // The point belongs to the letter it sits in, which need not be the newest.
    DrawLetter* letter = GetComponentInParent<DrawLetter>(true);
    if (!letter || letter->isFinished || isTouched) return;
    if (!_col2D) _col2D = GetComponent<Engine::Collider2D>();
    if (Engine::Collider2D* c = _col2D.Get()) c->SetEnabled(false);
    isTouched = true;
    letter->PointTouched();
}

}  // namespace SecondGamePlay
