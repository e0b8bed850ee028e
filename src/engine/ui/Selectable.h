#pragma once
// Selectables with colour transitions, and Button. The target graphic is
// tinted with the colour of the current state (instantly) times the colour
// multiplier. State: disabled when not interactable (itself or through a
// canvas group), else pressed while a pointer holds it, else selected, else
// highlighted while hovered, else normal.
#include "engine/core/Core.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/Graphic.h"

namespace Engine {

struct ColorBlock {
    Color normalColor = Color::white();
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color selectedColor{0.96f, 0.96f, 0.96f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    float colorMultiplier = 1.0f;
    float fadeDuration = 0.1f;
};

enum class SelectionState { Normal, Highlighted, Pressed, Selected, Disabled };
enum class Transition { None, ColorTint };

class Selectable : public Component,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler {
public:
    ColorBlock colors;
    Transition transition = Transition::ColorTint;
    Ref<Graphic> targetGraphic;

    bool interactable() const { return _interactable; }
    void SetInteractable(bool v);
    // Own flag and every canvas group above.
    bool IsInteractable() const;
    SelectionState currentSelectionState() const;
    void Select();

    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void OnPointerEnter(PointerEventData& e) override;
    void OnPointerExit(PointerEventData& e) override;
    void OnCreated() override;
    void OnActivated() override;
    void OnDeactivated() override;
    void OnLateFrame() override;
    // Applies the state's colour to the target graphic now.
    void ApplyTransition();

private:
    bool _interactable = true;
    bool _pressed = false;
    bool _hovered = false;
};

class Button final : public Selectable, public IPointerClickHandler {
public:
    ENGINE_CLONEABLE(Button)
    Event<> onClick;
    void OnPointerClick(PointerEventData& e) override;
    // As a click: raises onClick when interactable.
    void Press();
};

}  // namespace Engine
