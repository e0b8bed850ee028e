#pragma once
// A horizontal list whose boxes wrap around: the last box sits left of the
// first. The list's scroll position is counted in boxes; the box whose index
// is nearest that position is the centred box. A box `d` boxes away from the
// centre (d signed, wrapped into [-n/2, n/2)) is placed at positionCurve(d)
// and scaled by scaleCurve(d); boxes nearer the centre are later siblings, so
// they draw over and take hits before their neighbours.
//
// Motion:
// - A finger drag moves the list with the finger; on release it keeps the
//   finger's speed and slows down (inertia), then snaps to the nearest box.
// - A press while the list moves settles it on the nearest box.
// - MoveToIndex / MoveToBox with animate=true glide the shortest way round to
//   the box; with animate=false they jump there at once.
//
// Events:
// - onBeginDrag: when a finger drag starts (after the drag threshold).
// - onStop(index): once each time the list comes to rest on a box after
//   moving: after a drag's inertia and snap, after a settle by a press, and
//   after an animated MoveTo. A jump (animate=false), Init and Reset raise
//   nothing.
//
// Init collects the boxes (the list object's immediate children with a
// RectTransform, in sibling order, boxes it numbered before keeping their
// numbers; or the given ones) and lays them out at the
// current position. Reset stops any motion and centres box 0, silently.
// An empty list answers -1 / null for its centred box and ignores moves.
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/math/Vector.h"
#include "engine/ui/EventHandlers.h"

namespace Engine {

class RectTransform;
class CircularScrollList;

// Marker on each box of a list: its index in the list.
class CircularScrollListBox final : public Component {
public:
    ENGINE_CLONEABLE(CircularScrollListBox)
    int index() const { return _index; }
    CircularScrollList* list() const { return _list.Get(); }

private:
    friend class CircularScrollList;
    int _index = -1;
    Ref<CircularScrollList> _list;
};

class CircularScrollList final : public Component,
                                 public IInitializePotentialDragHandler,
                                 public IBeginDragHandler,
                                 public IDragHandler,
                                 public IEndDragHandler {
public:
    ENGINE_CLONEABLE(CircularScrollList)
    enum class Motion { Idle, Dragging, Inertia, Gliding };

    // Distance between neighbouring box centres, in the list's own units.
    float boxSpacing = 320;
    // Offset from the centre (list units) of a box `d` boxes away; null: (d * boxSpacing, 0).
    std::function<Vector2(float d)> positionCurve;
    // Uniform scale of a box `d` boxes away; null: 1 at the centre, sideScale from one box out.
    std::function<float(float d)> scaleCurve;
    float sideScale = 0.8f;
    // Boxes of higher index sit to the left of the centre instead of the right
    // (the curves get -d); a drag still carries the boxes with the finger.
    bool rightToLeft = false;
    // Share of the inertia speed kept after one second.
    float decelerationRate = 0.05f;
    // Below this speed (boxes per second) inertia hands over to the snap.
    float stopSpeed = 1.5f;
    // Rate of the exponential approach of snaps and glides (per second).
    float glideRate = 12;
    bool unscaledTime = false;

    Event<PointerEventData&> onBeginDrag;
    Event<int> onStop;

    void Init();
    void Init(const std::vector<RectTransform*>& boxes);
    void Reset();

    int boxCount() const { return static_cast<int>(_boxes.size()); }
    CircularScrollListBox* box(int index) const;
    int CenteredIndex() const;
    CircularScrollListBox* GetCenteredBox() const;
    void MoveToIndex(int index, bool animate = true);
    void MoveToBox(const CircularScrollListBox* box, bool animate = true);

    Motion motion() const { return _motion; }
    bool isMoving() const { return _motion != Motion::Idle; }
    // Scroll position in boxes (not wrapped while moving).
    float scrollPosition() const { return _position; }
    float velocity() const { return _velocity; }
    // Signed wrapped distance of a box from the centre, in boxes.
    float OffsetOf(int index) const;

    void OnInitializePotentialDrag(PointerEventData& e) override;
    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;
    void OnFrame() override;

private:
    void Layout();
    void GlideTo(float target);
    void Arrive();
    float Delta() const;
    float Wrap(float value) const;

    std::vector<Ref<CircularScrollListBox>> _boxes;
    float _position = 0;
    float _target = 0;
    float _velocity = 0;
    float _dragMoved = 0;  // boxes moved by the finger this frame
    Motion _motion = Motion::Idle;
};

}  // namespace Engine
