/*
 * Turns a scroll position counted in boxes into the place, scale and sibling order of a ring of
 * rects. Drag events add to the position directly, while OnFrame carries it through inertia and an
 * exponential glide, with _motion deciding which applies. During motion the position may leave [0,
 * n), so that a glide can cross the seam in a straight line; Arrive folds it back and raises
 * onStop. Code that changes the position calls Layout afterwards. Moves have no effect until Init
 * has filled _boxes.
 */
#include "engine/ui/CircularScrollList.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

namespace {
// In boxes. An exponential approach closes in on its target without a definite end, so a glide
// counts as finished inside this distance.
constexpr float ARRIVED = 0.001f;
// Boxes per second; a throw faster than this is no faster on screen.
constexpr float MAX_VELOCITY = 60.0f;
}

void CircularScrollList::Init() {
    std::vector<RectTransform*> boxes;
    Transform* t = transform();
    for (int i = 0; i < t->childCount(); ++i)
        if (auto* rect = t->GetChild(i)->rectTransform()) boxes.push_back(rect);
    // Layout reorders siblings for drawing; boxes this list already numbered keep their numbers.
    auto numbered = [this](RectTransform* rect) {
        auto* marker = rect->gameObject()->GetComponent<CircularScrollListBox>();
        return marker && marker->_list.Get() == this ? marker->_index : -1;
    };
    // Numbered boxes come first, by number. Two new ones compare equal, so the stable sort leaves
    // them in sibling order behind the others.
    std::stable_sort(boxes.begin(), boxes.end(), [&](RectTransform* a, RectTransform* b) {
        const int ia = numbered(a), ib = numbered(b);
        if (ia < 0 || ib < 0) return ia >= 0 && ib < 0;
        return ia < ib;
    });
    Init(boxes);
}

void CircularScrollList::Init(const std::vector<RectTransform*>& boxes) {
    _boxes.clear();
    Ref<CircularScrollList> self(this);
    for (RectTransform* rect : boxes) {
        if (!rect) continue;
        GameObject* go = rect->gameObject();
        auto* marker = go->GetComponent<CircularScrollListBox>();
        if (!marker) marker = go->AddComponent<CircularScrollListBox>();
        // Taken from the size of _boxes, not from a loop counter, so skipped nulls leave no gap:
        // rect, null, rect get 0 and 1.
        marker->_index = static_cast<int>(_boxes.size());
        marker->_list = self;
        _boxes.emplace_back(marker);
    }
    _motion = Motion::Idle;
    _velocity = 0;
    // The place survives a second Init as far as the new count allows: position 6 with 5 boxes
    // becomes 1.
    _position = Wrap(std::round(_position));
    _target = _position;
    Layout();
}

void CircularScrollList::Reset() {
    _motion = Motion::Idle;
    _velocity = 0;
    _position = 0;
    _target = 0;
    Layout();
}

CircularScrollListBox* CircularScrollList::box(int index) const {
    if (index < 0 || index >= boxCount()) return nullptr;
    return _boxes[static_cast<size_t>(index)].Get();
}

// Folds a value into one round starting at 0. fmod keeps the sign of its input, hence the added n:
// with 5 boxes, -1 gives 4 and 7 gives 2.
float CircularScrollList::Wrap(float value) const {
    const int n = boxCount();
    if (n == 0) return 0;
    float w = std::fmod(value, static_cast<float>(n));
    if (w < 0) w += static_cast<float>(n);
    return w;
}

int CircularScrollList::CenteredIndex() const {
    const int n = boxCount();
    if (n == 0) return -1;
    // Rounding comes before wrapping, so a position just short of a full round counts as box 0:
    // with 5 boxes, 4.6 rounds to 5 and wraps to 0.
    return static_cast<int>(Wrap(std::round(_position))) % n;
}

CircularScrollListBox* CircularScrollList::GetCenteredBox() const { return box(CenteredIndex()); }

float CircularScrollList::OffsetOf(int index) const {
    const int n = boxCount();
    if (n == 0) return 0;
    const float half = static_cast<float>(n) / 2.0f;
    // Adding half a round before Wrap and taking it off afterwards centres the range on 0. With 5
    // boxes at position 0, index 4 gives 6.5, wraps to 1.5 and ends as -1.
    float d = Wrap(static_cast<float>(index) - _position + half) - half;
    return d;
}

void CircularScrollList::MoveToIndex(int index, bool animate) {
    const int n = boxCount();
    if (n == 0) return;
    index = ((index % n) + n) % n;
    // The shortest way round from where the list is now.
    const float target = _position + OffsetOf(index);
    if (!animate) {
        _motion = Motion::Idle;
        _velocity = 0;
        _position = Wrap(target);
        _target = _position;
        Layout();
        return;
    }
    // The target stays unwrapped: from position 0 to box 4 of 5 it is -1, one box back. Wrapped to
    // 4, it would send the glide four boxes forward.
    GlideTo(target);
}

void CircularScrollList::MoveToBox(const CircularScrollListBox* target, bool animate) {
    if (!target || target->_list.Get() != this) return;
    MoveToIndex(target->_index, animate);
}

void CircularScrollList::GlideTo(float target) {
    _target = target;
    _velocity = 0;
    _motion = Motion::Gliding;
}

void CircularScrollList::Arrive() {
    _motion = Motion::Idle;
    _velocity = 0;
    // Rounding drops what the glide left over, so the list rests exactly on a box. State and
    // layout are settled before onStop, so a handler can start a new move without it being
    // overwritten here.
    _position = Wrap(std::round(_target));
    _target = _position;
    Layout();
    onStop.Raise(CenteredIndex());
}

float CircularScrollList::Delta() const { return unscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime(); }

void CircularScrollList::OnInitializePotentialDrag(PointerEventData&) {
    // A finger on a moving list settles it on the nearest box.
    if (_motion == Motion::Inertia || _motion == Motion::Gliding) GlideTo(std::round(_position));
}

void CircularScrollList::OnBeginDrag(PointerEventData& e) {
    if (boxCount() == 0) return;
    _motion = Motion::Dragging;
    _velocity = 0;
    _dragMoved = 0;
    onBeginDrag.Raise(e);
}

void CircularScrollList::OnDrag(PointerEventData& e) {
    if (_motion != Motion::Dragging || boxCount() == 0 || boxSpacing <= 0) return;
    // The delta is in screen pixels and boxSpacing in list units. At scale 2 and spacing 320, a
    // finger moving 320 pixels left is -160 units, or +0.5 boxes when not rightToLeft.
    const float scale = transform()->lossyScale().x;
    const float local = scale != 0 ? e.delta.x / scale : e.delta.x;
    // One event never turns the list more than a full round; the position is
    // kept near zero so that float precision holds however long the drags.
    const float n = static_cast<float>(boxCount());
    const float moved = std::isfinite(local) ? std::clamp((rightToLeft ? local : -local) / boxSpacing, -n, n) : 0.0f;
    _position += moved;
    _dragMoved += moved;
    if (std::fabs(_position) > 4 * n) {
        // The shift is a whole number of rounds, so the boxes stay where they are: with 5 boxes,
        // 20.5 drops by 20 to 0.5.
        const float shift = _position - Wrap(_position);
        _position -= shift;
        _target -= shift;
    }
    Layout();
}

void CircularScrollList::OnEndDrag(PointerEventData&) {
    if (_motion != Motion::Dragging) return;
    // This is the speed from the last OnFrame of the drag. A drag that saw no frame has speed 0
    // and glides to the nearest box.
    if (std::fabs(_velocity) > stopSpeed) {
        _motion = Motion::Inertia;
    } else {
        GlideTo(std::round(_position));
    }
}

void CircularScrollList::OnFrame() {
    if (_motion == Motion::Dragging) {
        // The finger's speed, smoothed so one uneven frame does not decide the
        // throw; a finger held still brings it down to rest.
        const float dt = Delta();
        // A frame of 0.02 s moves the speed a fifth of the way to the newest reading; one of 0.1 s
        // or more replaces it.
        if (dt > 0) _velocity += (_dragMoved / dt - _velocity) * std::min(1.0f, dt * 10.0f);
        _velocity = std::isfinite(_velocity) ? std::clamp(_velocity, -MAX_VELOCITY, MAX_VELOCITY) : 0.0f;
        _dragMoved = 0;
        return;
    }
    if (_motion == Motion::Idle) return;
    if (boxCount() == 0) {
        _motion = Motion::Idle;
        return;
    }
    const float dt = Delta();
    if (dt <= 0) return;
    if (_motion == Motion::Inertia) {
        // Raising the per-second share to dt makes the slowdown independent of the frame rate: two
        // half-second steps leave the same share as one full second.
        _velocity *= std::pow(decelerationRate, dt);
        _position += _velocity * dt;
        if (std::fabs(_velocity) <= stopSpeed) {
            // Settle on the next box in the direction of travel.
            GlideTo(_velocity > 0 ? std::ceil(_position) : std::floor(_position));
        }
        Layout();
        return;
    }
    // Gliding: exponential approach, so speed falls off smoothly at the end.
    const float k = 1.0f - std::exp(-glideRate * dt);
    _position += (_target - _position) * k;
    if (std::fabs(_target - _position) < ARRIVED) {
        Arrive();
        return;
    }
    Layout();
}

void CircularScrollList::Layout() {
    const int n = boxCount();
    if (n == 0) return;
    std::vector<std::pair<float, RectTransform*>> order;
    order.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        // A box may be gone by now. Its index still counts, so its place in the ring stays empty.
        CircularScrollListBox* marker = _boxes[static_cast<size_t>(i)].Get();
        if (!marker) continue;
        auto* rect = marker->rectTransform();
        if (!rect) continue;
        const float d = rightToLeft ? -OffsetOf(i) : OffsetOf(i);
        const Vector2 pos = positionCurve ? positionCurve(d) : Vector2{d * boxSpacing, 0};
        float s;
        if (scaleCurve) {
            s = scaleCurve(d);
        } else {
            const float t = std::min(1.0f, std::fabs(d));
            s = 1.0f + (sideScale - 1.0f) * t;
        }
        rect->SetAnchoredPosition(pos);
        const Vector3 old = rect->localScale();
        rect->SetLocalScale({s, s, old.z});
        order.emplace_back(std::fabs(d), rect);
    }
    // Farthest first: the centred box is the last sibling among the boxes.
    std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    // The boxes share out the sibling indexes they already hold, lowest first, so no index
    // belonging to another child is asked for.
    std::vector<int> slots;
    for (auto& [d, rect] : order) slots.push_back(rect->GetSiblingIndex());
    std::sort(slots.begin(), slots.end());
    for (size_t i = 0; i < order.size(); ++i)
        if (order[i].second->GetSiblingIndex() != slots[i]) order[i].second->SetSiblingIndex(slots[i]);
}

}  // namespace Engine
