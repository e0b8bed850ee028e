#pragma once
// A scroll view: a content rectangle moved by drags inside a viewport.
//
// Positions are worked out in the viewport's local space. While dragged the
// content follows the finger (past the edges with a rubber-band resistance
// when Elastic, never past them when Clamped); released, it keeps its speed
// (inertia, slowed by decelerationRate per second) and an Elastic content
// springs back within about `elasticity` seconds. Motion runs on unscaled
// time in OnLateFrame, so a paused game beneath does not freeze it.
//
// normalizedPosition is (0,0) with the content's bottom-left at the view's
// bottom-left and (1,1) with its top-right at the view's top-right.
#include "engine/core/Core.h"
#include "engine/math/Rect.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

enum class MovementType { Unrestricted, Elastic, Clamped };

class ScrollRect : public Component,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler {
public:
    ENGINE_CLONEABLE(ScrollRect)

    Ref<RectTransform> content;
    // Null: the scroll view's own rectangle is the viewport.
    Ref<RectTransform> viewport;
    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    float elasticity = 0.1f;
    bool inertia = true;
    float decelerationRate = 0.135f;  // speed left after one second
    // Content that repeats endlessly: normalized positions wrap into [0, 1)
    // (the content ends with a copy of its first view, so the wrap is seamless).
    bool endless = false;
    // Raised with the normalized position whenever the content moved.
    Event<Vector2> onValueChanged;

    RectTransform* viewRect() const;
    Vector2 velocity() const { return _velocity; }
    void SetVelocity(Vector2 v) { _velocity = v; }
    void StopMovement() { _velocity = {}; }
    bool isDragging() const { return _dragging; }

    Vector2 normalizedPosition() const { return {horizontalNormalizedPosition(), verticalNormalizedPosition()}; }
    void SetNormalizedPosition(Vector2 p);
    float horizontalNormalizedPosition() const { return NormalizedPosition(0); }
    float verticalNormalizedPosition() const { return NormalizedPosition(1); }
    void SetHorizontalNormalizedPosition(float v) { SetNormalizedPositionAxis(v, 0); }
    void SetVerticalNormalizedPosition(float v) { SetNormalizedPositionAxis(v, 1); }

    // The content's and the viewport's rectangles in the viewport's space.
    Rect ContentBounds() const;
    Rect ViewBounds() const;

    void OnInitializePotentialDrag(PointerEventData& e) override;
    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;

    void OnLateFrame() override;
    void OnDeactivated() override;

    // Offset that brings content moved by `delta` back inside the view, per
    // scrolling axis (0 where it already is or the axis does not scroll).
    Vector2 CalculateOffset(Vector2 delta) const;
    // How far an overshoot of `overStretching` shows in a view of `viewSize`.
    static float RubberDelta(float overStretching, float viewSize);

protected:
    // The pointer in the viewport's local space; false when it is not on the canvas plane.
    bool PointerInView(const PointerEventData& e, Vector2& local) const;
    void SetContentAnchoredPosition(Vector2 position);

private:
    float NormalizedPosition(int axis) const;
    void SetNormalizedPositionAxis(float value, int axis);
    void NotifyIfMoved();

    Vector2 _velocity;
    bool _dragging = false;
    int _dragPointer = -1;
    Vector2 _pointerStart;
    Vector2 _contentStart;
    Vector2 _prevPosition;
    bool _hasPrev = false;
};

}  // namespace Engine
