#include "game/trace/PaintFingerSlider.h"

#include "engine/core/Core.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "paint/PaintableTexture.h"

namespace SecondGamePlay {

void PaintFingerSlider::OnBeginDragInternal() {
    // While dragged the brush sits under the finger; let the pointer reach
    // the letter's hidden points beneath it.
    if (Engine::Collider2D* c = _collider.Get()) c->SetEnabled(false);
}

void PaintFingerSlider::OnDragInternal() {
    LumoPaint::PaintableTexture* canvas = _paintableTextures.Get();
    if (!canvas) return;
    canvas->APIPaintingStart();
    canvas->APIPaintingPaint(transform()->position().xy());
    canvas->APIPaintingStop();
}

void PaintFingerSlider::OnEndDragInternal() {
    if (Engine::Rigidbody2D* body = _rigidBody.Get()) {
        body->SetVelocity({0, 0});
        body->SetAngularVelocity(0);
    }
    if (Engine::Collider2D* c = _collider.Get()) c->SetEnabled(true);
}

}  // namespace SecondGamePlay
