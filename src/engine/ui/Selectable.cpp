/*
 * Keeps pressed and hovered flags from pointer events, derives one selection state from them and
 * tints the target graphic to match. The state is not stored: ApplyTransition works it out afresh
 * after an event and again in each late frame. Button adds a click that must pass the same
 * interactable test before its event is raised.
 */
#include "engine/ui/Selectable.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"

namespace Engine {

void Selectable::SetInteractable(bool v) {
    _interactable = v;
    ApplyTransition();
}

bool Selectable::IsInteractable() const {
    return _interactable && gameObject() && CanvasGroup::AllowsInteraction(gameObject());
}

// Pressed is tested before Selected because OnPointerDown also selects the object; the other way
// round a held control would show its selected colour.
SelectionState Selectable::currentSelectionState() const {
    if (!IsInteractable()) return SelectionState::Disabled;
    if (_pressed) return SelectionState::Pressed;
    EventSystem* es = EventSystem::current();
    if (es && es->currentSelectedGameObject() == gameObject()) return SelectionState::Selected;
    if (_hovered) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

void Selectable::Select() {
    if (EventSystem* es = EventSystem::current()) es->SetSelectedGameObject(gameObject());
}

void Selectable::ApplyTransition() {
    if (transition != Transition::ColorTint) return;
    Graphic* g = targetGraphic.Get();
    if (!g) return;
    Color c;
    switch (currentSelectionState()) {
    case SelectionState::Normal: c = colors.normalColor; break;
    case SelectionState::Highlighted: c = colors.highlightedColor; break;
    case SelectionState::Pressed: c = colors.pressedColor; break;
    case SelectionState::Selected: c = colors.selectedColor; break;
    case SelectionState::Disabled: c = colors.disabledColor; break;
    }
    g->CrossFadeColor(c * colors.colorMultiplier);
}

void Selectable::OnCreated() {
    if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
}
void Selectable::OnActivated() { ApplyTransition(); }
// A pointer-up or exit may not arrive while inactive, so both flags are cleared to avoid a stale
// state on the next activation.
void Selectable::OnDeactivated() {
    _pressed = false;
    _hovered = false;
    ApplyTransition();
}
// Picks up changes that raise no event here, such as the selection moving to another object.
void Selectable::OnLateFrame() { ApplyTransition(); }

void Selectable::OnPointerDown(PointerEventData& e) {
    if (!IsInteractable()) return;
    _pressed = true;
    Select();
    ApplyTransition();
}
// No interactable test, so a control disabled while held still loses its pressed flag.
void Selectable::OnPointerUp(PointerEventData& e) {
    _pressed = false;
    ApplyTransition();
}
void Selectable::OnPointerEnter(PointerEventData& e) {
    _hovered = true;
    ApplyTransition();
}
void Selectable::OnPointerExit(PointerEventData& e) {
    _hovered = false;
    ApplyTransition();
}

void Button::OnPointerClick(PointerEventData& e) { Press(); }

void Button::Press() {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    onClick.Raise();
}

}  // namespace Engine
