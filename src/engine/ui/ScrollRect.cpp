/*
 * Moves a content rectangle within a view by drags, by leftover speed and by normalized positions
 * set directly. Drag handlers place the content relative to where the drag began, while
 * OnLateFrame measures its speed and, after release, spends that speed as inertia or springs the
 * content back. Limits come from CalculateOffset, which compares ContentBounds with ViewBounds.
 * The velocity and the previous position are shared between these paths, so whatever interrupts
 * the motion has to reset them.
 */
#include "engine/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"

namespace Engine {

namespace {

// Returns a reference, so the per-axis loop in OnLateFrame can write straight into a vector.
float& Axis(Vector2& v, int axis) { return axis == 0 ? v.x : v.y; }
float Axis(const Vector2& v, int axis) { return axis == 0 ? v.x : v.y; }

// Critically damped spring towards `target` (velocity carried between calls).
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    // Keeps the division below finite when the smoothing time is zero.
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * dt;
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * decay;
    float result = target + (change + temp) * decay;
    // No overshoot past the target.
    if ((target - current > 0.0f) == (result > target)) {
        result = target;
        velocity = 0.0f;
    }
    return result;
}

// Needs at least one corner. Taking minima and maxima keeps the box upright even when the corners
// come from a rotated rectangle.
Rect BoundsOf(const Vector3* corners, int n) {
    float x0 = corners[0].x, y0 = corners[0].y, x1 = x0, y1 = y0;
    for (int i = 1; i < n; ++i) {
        x0 = std::min(x0, corners[i].x);
        y0 = std::min(y0, corners[i].y);
        x1 = std::max(x1, corners[i].x);
        y1 = std::max(y1, corners[i].y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace

RectTransform* ScrollRect::viewRect() const {
    if (RectTransform* v = viewport.Get()) return v;
    return rectTransform();
}

Rect ScrollRect::ViewBounds() const {
    RectTransform* v = viewRect();
    return v ? v->rect() : Rect{};
}

Rect ScrollRect::ContentBounds() const {
    RectTransform* c = content.Get();
    RectTransform* v = viewRect();
    if (!c || !v) return {};
    Vector3 corners[4];
    c->GetWorldCorners(corners);
    // Going through world space takes in any scale or rotation between content and viewport.
    for (auto& p : corners) p = v->InverseTransformPoint(p);
    Rect b = BoundsOf(corners, 4);
    // Content smaller than the view is held where its pivot puts it.
    const Rect view = ViewBounds();
    const Vector2 pivot = c->pivot();
    for (int axis = 0; axis < 2; ++axis) {
        const float size = axis == 0 ? b.width : b.height;
        const float viewSize = axis == 0 ? view.width : view.height;
        if (size >= viewSize) continue;
        // Content 60 tall in a view of 100 with pivot y 1 grows by 40 downwards: the bottom drops
        // by 40 and the top edge stays. The bounds are thus never smaller than the view, which
        // CalculateOffset and NormalizedPosition build on.
        const float grow = viewSize - size;
        if (axis == 0) {
            b.x -= grow * pivot.x;
            b.width = viewSize;
        } else {
            b.y -= grow * pivot.y;
            b.height = viewSize;
        }
    }
    return b;
}

// The bounds are at least as large as the view, so only one edge per axis can leave a gap. For a
// view from 0 to 100 and content from 0 to 300, a delta of 20 opens a gap on the left and gives
// -20.
Vector2 ScrollRect::CalculateOffset(Vector2 delta) const {
    Vector2 offset;
    if (movementType == MovementType::Unrestricted) return offset;
    const Rect view = ViewBounds();
    Rect b = ContentBounds();
    b.x += delta.x;
    b.y += delta.y;
    if (horizontal) {
        if (b.xMin() > view.xMin()) offset.x = view.xMin() - b.xMin();
        else if (b.xMax() < view.xMax()) offset.x = view.xMax() - b.xMax();
    }
    if (vertical) {
        if (b.yMax() < view.yMax()) offset.y = view.yMax() - b.yMax();
        else if (b.yMin() > view.yMin()) offset.y = view.yMin() - b.yMin();
    }
    return offset;
}

// Resistance grows with distance and the result stays below viewSize. An overshoot of 100 in a
// view of 100 shows as about 35.5; the sign is kept.
float ScrollRect::RubberDelta(float overStretching, float viewSize) {
    if (viewSize <= 0) return 0;
    const float s = std::fabs(overStretching) * 0.55f / viewSize + 1.0f;
    return (1.0f - 1.0f / s) * viewSize * (overStretching < 0 ? -1.0f : 1.0f);
}

// Succeeds for points outside the view's rectangle too, so a drag can go on beyond its border.
// `local` is meaningful only when this returns true.
bool ScrollRect::PointerInView(const PointerEventData& e, Vector2& local) const {
    RectTransform* v = viewRect();
    Canvas* canvas = gameObject()->GetComponentInParent<Canvas>();
    if (!v || !canvas) return false;
    const Vector2 world = canvas->ScreenToWorld(e.position);
    if (!std::isfinite(world.x) || !std::isfinite(world.y)) return false;
    local = v->InverseTransformPoint({world.x, world.y, v->position().z}).xy();
    return std::isfinite(local.x) && std::isfinite(local.y);
}

void ScrollRect::SetContentAnchoredPosition(Vector2 position) {
    RectTransform* c = content.Get();
    if (!c) return;
    const Vector2 now = c->anchoredPosition();
    if (!horizontal) position.x = now.x;
    if (!vertical) position.y = now.y;
    // Without this return, listeners would be told of a move on frames where nothing changed.
    if (position == now) return;
    c->SetAnchoredPosition(position);
    NotifyIfMoved();
}

// Raises without a check of its own; the callers return early when the content stays put.
void ScrollRect::NotifyIfMoved() { onValueChanged.Raise(normalizedPosition()); }

float ScrollRect::NormalizedPosition(int axis) const {
    const Rect b = ContentBounds(), view = ViewBounds();
    const float size = axis == 0 ? b.width : b.height;
    const float viewSize = axis == 0 ? view.width : view.height;
    const float bMin = axis == 0 ? b.xMin() : b.yMin();
    const float vMin = axis == 0 ? view.xMin() : view.yMin();
    // Content that fits has no hidden part to divide by, so the answer is just 0 or 1.
    if (size <= viewSize) return vMin > bMin ? 1.0f : 0.0f;
    // With a view of 100 at 0 and content of 300 starting at -50, this is 50 / 200 = 0.25.
    // Overstretched content gives values outside 0 to 1.
    return (vMin - bMin) / (size - viewSize);
}

void ScrollRect::SetNormalizedPositionAxis(float value, int axis) {
    RectTransform* c = content.Get();
    if (!c || !std::isfinite(value)) return;
    // Wraps 1.25 to 0.25 and -0.25 to 0.75; exactly 1 becomes 0.
    if (endless) value -= std::floor(value);
    const Rect b = ContentBounds(), view = ViewBounds();
    const float size = axis == 0 ? b.width : b.height;
    const float viewSize = axis == 0 ? view.width : view.height;
    const float bMin = axis == 0 ? b.xMin() : b.yMin();
    const float vMin = axis == 0 ? view.xMin() : view.yMin();
    const float hidden = size - viewSize;
    // Inverse of NormalizedPosition: for 0.5 with 200 hidden and the view at 0, the content must
    // start at -100, so from -50 the shift is -50.
    const float wantedMin = vMin - value * hidden;
    const float shift = wantedMin - bMin;
    if (std::fabs(shift) <= 0.001f) return;
    Vector2 p = c->anchoredPosition();
    Axis(p, axis) += shift;
    c->SetAnchoredPosition(p);
    // Otherwise the old speed would carry the content off the position just set.
    _velocity = {};
    NotifyIfMoved();
}

// The axes are applied in turn, so onValueChanged can be raised twice, the first time with the old
// y.
void ScrollRect::SetNormalizedPosition(Vector2 p) {
    SetNormalizedPositionAxis(p.x, 0);
    SetNormalizedPositionAxis(p.y, 1);
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData& e) { _velocity = {}; }

void ScrollRect::OnBeginDrag(PointerEventData& e) {
    if (!isActiveAndEnabled() || !content) return;
    Vector2 local;
    if (!PointerInView(e, local)) return;
    // OnDrag works from this fixed pair instead of adding up steps, so rounding errors do not
    // build up during a drag.
    _pointerStart = local;
    _contentStart = content->anchoredPosition();
    _dragging = true;
    _dragPointer = e.pointerId;
}

void ScrollRect::OnDrag(PointerEventData& e) {
    if (!_dragging || e.pointerId != _dragPointer || !isActiveAndEnabled() || !content) return;
    Vector2 local;
    if (!PointerInView(e, local)) return;
    Vector2 position = _contentStart + (local - _pointerStart);
    // Past an edge: clamped, or shown with the rubber band's resistance.
    Vector2 offset = CalculateOffset(position - content->anchoredPosition());
    // Adding the offset puts the content exactly on the edge; Elastic then gives part of the
    // overshoot back. Dragged 20 past the edge of a view of 100, the offset is -20 and the content
    // shows about 9.9 beyond.
    position += offset;
    if (movementType == MovementType::Elastic) {
        const Rect view = ViewBounds();
        if (offset.x != 0) position.x -= RubberDelta(offset.x, view.width);
        if (offset.y != 0) position.y -= RubberDelta(offset.y, view.height);
    }
    SetContentAnchoredPosition(position);
}

// Other pointers cannot end the drag. The velocity is kept, for OnLateFrame to coast on.
void ScrollRect::OnEndDrag(PointerEventData& e) {
    if (e.pointerId != _dragPointer) return;
    _dragging = false;
    _dragPointer = -1;
}

void ScrollRect::OnDeactivated() {
    _dragging = false;
    _dragPointer = -1;
    _velocity = {};
    // Keeps the first frame after reactivation from measuring a speed against an outdated
    // position.
    _hasPrev = false;
}

void ScrollRect::OnLateFrame() {
    RectTransform* c = content.Get();
    if (!c) return;
    const float dt = Time::unscaledDeltaTime();
    // The drag speed below divides by dt.
    if (dt <= 0) return;
    const Vector2 offset = CalculateOffset({});
    if (!_dragging && (offset != Vector2{} || _velocity != Vector2{})) {
        Vector2 position = c->anchoredPosition();
        for (int axis = 0; axis < 2; ++axis) {
            float& v = Axis(_velocity, axis);
            if (movementType == MovementType::Elastic && Axis(offset, axis) != 0) {
                float& p = Axis(position, axis);
                // The target is the current position plus the remaining offset, which is the edge
                // itself, recomputed each frame.
                p = SmoothDamp(p, p + Axis(offset, axis), v, elasticity, dt);
                if (std::fabs(v) < 1) v = 0;
            } else if (inertia) {
                // The power of dt makes slowing independent of frame rate: at 0.135, a speed of
                // 1000 falls to about 367 after half a second. Below 1 it is cut to zero, since
                // decay alone would take very long to end.
                v *= std::pow(decelerationRate, dt);
                if (std::fabs(v) < 1) v = 0;
                Axis(position, axis) += v * dt;
            } else {
                v = 0;
            }
        }
        if (movementType == MovementType::Clamped) {
            // Checked after the step, so content that would pass an edge this frame lands on it.
            const Vector2 back = CalculateOffset(position - c->anchoredPosition());
            position += back;
        }
        SetContentAnchoredPosition(position);
    }
    if (_dragging && inertia && _hasPrev) {
        const Vector2 now = c->anchoredPosition();
        const Vector2 measured = (now - _prevPosition) * (1.0f / dt);
        // Blends towards the measured speed to even out jerky input: a frame of 0.02 s takes over
        // a fifth of the difference, one of 0.1 s or longer all of it.
        _velocity = _velocity + (measured - _velocity) * std::min(1.0f, dt * 10.0f);
    }
    // A speed that is not a number would carry the content away for good.
    if (!std::isfinite(_velocity.x) || !std::isfinite(_velocity.y)) _velocity = {};
    // Recorded whether or not a drag is on, so a new drag's first measurement covers only one
    // frame.
    _prevPosition = c->anchoredPosition();
    _hasPrev = true;
}

}  // namespace Engine
