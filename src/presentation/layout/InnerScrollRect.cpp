/*
 * Decides once per drag whether this view or the nearest outer one scrolls, and sends the whole
 * drag there.
 */
#include "presentation/layout/InnerScrollRect.h"

#include <cmath>

namespace LumoCore {

// The search starts at the parent, because from this object it could find this view itself.
void InnerScrollRect::OnCreated() {
    Engine::GameObject* parent = gameObject()->parentObject();
    if (!parent) return;
    if (auto* outer = parent->GetComponentInParent<Engine::ScrollRect>()) _parentScrollRect = Engine::Ref(outer);
}

void InnerScrollRect::OnBeginDrag(Engine::PointerEventData& e) {
    const Engine::Vector2 d = e.position - e.pressPosition;
    // On a horizontal view a move of (3, -10) gives 3 < 10 and goes to the outer view. Equal
    // distances stay here.
    const float dx = std::fabs(d.x), dy = std::fabs(d.y);
    // Without an outer view the drag stays here whatever its direction.
    _isAffectingParent = _parentScrollRect && ((horizontal && dx < dy) || (vertical && dy < dx));
    if (_isAffectingParent) _parentScrollRect->OnBeginDrag(e);
    else ScrollRect::OnBeginDrag(e);
}

void InnerScrollRect::OnDrag(Engine::PointerEventData& e) {
    if (_isAffectingParent) {
        // If the outer view has gone mid-drag the move is dropped, since the base class never saw
        // this drag begin.
        if (_parentScrollRect) _parentScrollRect->OnDrag(e);
    } else {
        ScrollRect::OnDrag(e);
    }
}

void InnerScrollRect::OnEndDrag(Engine::PointerEventData& e) {
    if (_isAffectingParent) {
        if (_parentScrollRect) _parentScrollRect->OnEndDrag(e);
        _isAffectingParent = false;
    } else {
        ScrollRect::OnEndDrag(e);
    }
}

}  // namespace LumoCore
