/*
 * Turns touches into pointer events for UI graphics and 2D colliders. For each position of a
 * touch, Process raycasts, stores the front hit in that finger's PointerEventData and hands the
 * record to the hover, press, drag or release step. The steps share that record: the press picks
 * the objects for click and drag, and the later steps act on them even when the finger has moved
 * off. UI hits come before collider hits, and the front hit alone decides where events start.
 * Install hooks this into the frame loop once, for whichever system current() returns.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>

#include "engine/core/TestReset.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/SceneWalk.h"
#include "engine/render/SortingLayer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Mask.h"

namespace Engine {

namespace {
// Holds the active systems in order of activation. The pointers are not owned: OnActivated adds
// one and OnDeactivated must take it out again.
std::vector<EventSystem*>& Systems() {
    static std::vector<EventSystem*> s;
    return s;
}
bool g_installed = false;
SystemToken g_token = 0;

// A SortingGroup found by the parent search overrides the object's own renderer, so a grouped
// collider sorts with its group. With neither, the key is the Default layer and order 0.
void SortKeyOf(GameObject* go, int& layer, int& order) {
    layer = SortingLayer::GetLayerValueFromName("Default");
    order = 0;
    if (auto* group = go->GetComponentInParent<SortingGroup>()) {
        layer = SortingLayer::GetLayerValueFromName(group->sortingLayerName);
        order = group->sortingOrder;
        return;
    }
    if (auto* r = go->GetComponent<Renderer>()) {
        layer = r->sortingLayerID();
        order = r->sortingOrder;
    }
}
}  // namespace

// The system activated earliest among those still active; when it goes inactive, the next one
// takes over. Null when there is none.
EventSystem* EventSystem::current() {
    auto& s = Systems();
    return s.empty() ? nullptr : s.front();
}

void EventSystem::OnActivated() {
    Systems().push_back(this);
}
void EventSystem::OnDeactivated() {
    auto& s = Systems();
    s.erase(std::remove(s.begin(), s.end(), this), s.end());
    // Pointers in flight are dropped: their handlers get nothing more.
    _pointers.clear();
}
void EventSystem::OnStarted() {
    // A selection made before the start is kept; the configured object fills in only when nothing
    // is selected.
    if (firstSelectedGameObject && !_selected) SetSelectedGameObject(firstSelectedGameObject.Get());
}

// Stores the reference and calls no handler; null clears the selection.
void EventSystem::SetSelectedGameObject(GameObject* go) {
    if (_selecting) return;
    _selecting = true;
    _selected = go;
    _selecting = false;
}

std::vector<RaycastResult> EventSystem::RaycastAllAt(Vector2 screen) {
    std::vector<RaycastResult> out;
    // The raycast reads nothing but the position, so a temporary record is enough and no finger's
    // state is touched.
    PointerEventData e;
    e.position = screen;
    RaycastAllImpl(e, out);
    return out;
}

void EventSystem::RaycastAll(const PointerEventData& e, std::vector<RaycastResult>& results) const {
    RaycastAllImpl(e, results);
}

// Fills results front to back: graphics first, then colliders, so a graphic beats a collider
// whatever their sorting layers. Earlier contents of results are dropped.
void EventSystem::RaycastAllImpl(const PointerEventData& e, std::vector<RaycastResult>& results) {
    results.clear();
    // UI: overlay canvases above camera/world ones, higher sorting order first.
    auto canvases = Canvas::RootCanvasesInDrawOrder();
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
        Canvas* canvas = *it;
        // Layout comes before the conversion, so the screen point is mapped onto the canvas as
        // placed for the current screen.
        canvas->UpdateLayout();
        Vector2 world = canvas->ScreenToWorld(e.position);
        auto graphics = canvas->GraphicsInDrawOrder();
        // Later graphics are drawn on top, so the walk runs backwards to meet the topmost first.
        for (int i = static_cast<int>(graphics.size()) - 1; i >= 0; --i) {
            Graphic* g = graphics[i];
            if (!g->raycastTarget || !g->Raycast(world)) continue;
            // Hidden by a mask: the point must lie inside the clip too.
            if (MaskClipping::ActiveMasks() > 0) {
                if (g->culled()) continue;
                if (auto clip = MaskClipping::ClipOf(*g); clip && !clip->Contains(world)) continue;
            }
            // A graphic whose groups refuse raycasts is skipped without ending the walk, so the
            // ones behind it can still be hit.
            if (!CanvasGroup::AllowsRaycasts(g->gameObject())) continue;
            RaycastResult r;
            r.gameObject = g->gameObject();
            r.source = RaycastSource::UI;
            r.canvas = canvas;
            r.sortingOrder = canvas->sortingOrder;
            r.depth = i;
            r.worldPosition = world;
            r.screenPosition = e.position;
            results.push_back(r);
        }
    }
    // World: 2D colliders under the main camera.
    Camera* cam = Camera::main();
    // Without a main camera the colliders are left out, but the UI hits gathered so far stand.
    if (!cam) return;
    Vector2 world = cam->ScreenToWorldPoint({e.position.x, e.position.y, 0}).xy();
    std::vector<Collider2D*> colliders;
    SceneWalk::Collect(colliders);
    struct Hit {
        RaycastResult r;
        float z;
        size_t index;
    };
    std::vector<Hit> hits;
    for (size_t i = 0; i < colliders.size(); ++i) {
        Collider2D* c = colliders[i];
        if (!c->OverlapPoint(world)) continue;
        Hit h;
        h.r.gameObject = c->gameObject();
        h.r.source = RaycastSource::Physics2D;
        SortKeyOf(c->gameObject(), h.r.sortingLayer, h.r.sortingOrder);
        h.r.worldPosition = world;
        h.r.screenPosition = e.position;
        h.z = c->transform()->position().z;
        h.index = i;
        hits.push_back(h);
    }
    // The keys count in turn, each deciding only when the ones before it are equal: on one layer,
    // order 5 comes before order 2 even if its z is farther away. The indexes are distinct, so
    // full ties cannot remain.
    std::stable_sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) {
        if (a.r.sortingLayer != b.r.sortingLayer) return a.r.sortingLayer > b.r.sortingLayer;
        if (a.r.sortingOrder != b.r.sortingOrder) return a.r.sortingOrder > b.r.sortingOrder;
        if (a.z != b.z) return a.z < b.z;  // nearer the camera first
        return a.index > b.index;         // later in the hierarchy is drawn on top
    });
    for (auto& h : hits) results.push_back(h.r);
}

// Answers from the raycast stored when the finger was last processed and casts nothing new. A
// negative id asks about all pointers. Colliders do not count, and a released finger has no record
// left.
bool EventSystem::IsPointerOverGameObject(int pointerId) const {
    for (auto& [id, e] : _pointers)
        if ((pointerId < 0 || id == pointerId) && e.pointerCurrentRaycast.isValid() &&
            e.pointerCurrentRaycast.source == RaycastSource::UI)
            return true;
    return false;
}

// Moves the hover from the old object to the new one, sending exits and enters from the child
// upwards and stopping below the common ancestor. Going from a panel to a button inside it, the
// panel is that ancestor: it gets no exit and the button alone is entered. A null newEnter exits
// the whole chain.
void EventSystem::HandleEnterExit(PointerEventData& e, GameObject* newEnter) {
    GameObject* old = e.pointerEnter.Get();
    if (old == newEnter) return;
    // Common ancestor keeps its hover.
    GameObject* common = nullptr;
    if (old && newEnter) {
        for (GameObject* a = old; a && !common; a = a->parentObject())
            for (GameObject* b = newEnter; b; b = b->parentObject())
                if (a == b) {
                    common = a;
                    break;
                }
    }
    if (old) {
        for (GameObject* a = old; a && a != common; a = a->parentObject()) {
            ExecuteEvents::Execute<IPointerExitHandler>(a, [&](IPointerExitHandler& h) { h.OnPointerExit(e); });
            auto& hv = e.hovered;
            hv.erase(std::remove(hv.begin(), hv.end(), Ref<GameObject>(a)), hv.end());
        }
    }
    // Set between the two loops, so exit handlers still see the old object in the record and enter
    // handlers the new one.
    e.pointerEnter = newEnter;
    if (newEnter) {
        for (GameObject* b = newEnter; b && b != common; b = b->parentObject()) {
            ExecuteEvents::Execute<IPointerEnterHandler>(b, [&](IPointerEnterHandler& h) { h.OnPointerEnter(e); });
            e.hovered.push_back(b);
        }
    }
}

void EventSystem::ProcessPress(PointerEventData& e) {
    e.eligibleForClick = true;
    e.delta = {};
    e.dragging = false;
    // The threshold settings are restored before any handler runs, so a change made in
    // OnInitializePotentialDrag lasts for one press.
    e.useDragThreshold = true;
    e.dragThreshold = pixelDragThreshold;
    e.pressPosition = e.position;
    e.pointerPressRaycast = e.pointerCurrentRaycast;
    GameObject* cur = e.pointerCurrentRaycast.gameObject;

    // Pressing elsewhere drops the selection (a selectable re-selects itself on down).
    if (GameObject* sel = _selected.Get()) {
        bool inside = false;
        for (GameObject* g = cur; g; g = g->parentObject())
            if (g == sel) inside = true;
        if (!inside) SetSelectedGameObject(nullptr);
    }

    GameObject* pressed =
        ExecuteEvents::ExecuteHierarchy<IPointerDownHandler>(cur, [&](IPointerDownHandler& h) { h.OnPointerDown(e); });
    // With no down handler on the way up, the click handler becomes the pressed object; otherwise
    // something that handles only clicks could not be clicked.
    if (!pressed) pressed = ExecuteEvents::GetEventHandler<IPointerClickHandler>(cur);
    e.pointerPress = pressed;
    e.rawPointerPress = cur;
    e.pointerClick = ExecuteEvents::GetEventHandler<IPointerClickHandler>(cur);
    e.clickCount = 1;
    e.clickTime = Time::unscaledTime();
    // The drag target is fixed here for the whole press, so a drag goes on when the finger leaves
    // the object. The search is for IDragHandler; an object with just a begin or end handler is
    // not picked.
    e.pointerDrag = ExecuteEvents::GetEventHandler<IDragHandler>(cur);
    if (GameObject* d = e.pointerDrag.Get())
        ExecuteEvents::Execute<IInitializePotentialDragHandler>(
            d, [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(e); });
}

void EventSystem::ProcessDrag(PointerEventData& e) {
    GameObject* drag = e.pointerDrag.Get();
    if (!drag || !e.IsPointerMoving()) return;
    if (!e.dragging) {
        // Measured from the press, not from the last step: with a threshold of 10, moves of 6 and
        // 6 pixels in one direction start the drag at 12. The first OnDrag then carries a delta of
        // 6, so the earlier movement is not delivered.
        float moved = (e.position - e.pressPosition).Magnitude();
        if (e.useDragThreshold && moved < e.dragThreshold) return;
        ExecuteEvents::Execute<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(e); });
        e.dragging = true;
        // A press that turned into another object's drag is lifted now.
        if (GameObject* press = e.pointerPress.Get(); press && press != drag) {
            ExecuteEvents::Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(e); });
            // Pressing a button inside a scroll view and dragging scrolls the view, and the button
            // is not clicked at release. When one object takes both press and drag, it stays
            // eligible for the click.
            e.eligibleForClick = false;
            e.pointerPress = nullptr;
            e.rawPointerPress = nullptr;
        }
    }
    // Fetched again because a begin or up handler may have destroyed the drag target.
    if (GameObject* d = e.pointerDrag.Get())
        ExecuteEvents::Execute<IDragHandler>(d, [&](IDragHandler& h) { h.OnDrag(e); });
}

// Sends up, click, drop and end of drag in that order, then clears the press.
void EventSystem::ProcessRelease(PointerEventData& e) {
    GameObject* cur = e.pointerCurrentRaycast.gameObject;
    if (GameObject* press = e.pointerPress.Get())
        ExecuteEvents::Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(e); });
    GameObject* clickHandler = ExecuteEvents::GetEventHandler<IPointerClickHandler>(cur);
    // A click needs the release to land on the pressed object or on a descendant that leaves
    // clicks to it. Sliding off a button before lifting gives it the up event and no click.
    if (GameObject* press = e.pointerPress.Get(); press && press == clickHandler && e.eligibleForClick)
        ExecuteEvents::Execute<IPointerClickHandler>(press, [&](IPointerClickHandler& h) { h.OnPointerClick(e); });
    if (e.pointerDrag && e.dragging) {
        // The drop goes to whatever lies under the finger and comes before OnEndDrag, so the
        // receiver acts while the drag is still marked as running.
        ExecuteEvents::ExecuteHierarchy<IDropHandler>(cur, [&](IDropHandler& h) { h.OnDrop(e); });
        if (GameObject* d = e.pointerDrag.Get())
            ExecuteEvents::Execute<IEndDragHandler>(d, [&](IEndDragHandler& h) { h.OnEndDrag(e); });
    }
    e.eligibleForClick = false;
    e.pointerPress = nullptr;
    e.rawPointerPress = nullptr;
    e.pointerClick = nullptr;
    e.dragging = false;
    e.pointerDrag = nullptr;
}

void EventSystem::Process() {
    Ref<EventSystem> self(this);
    std::vector<RaycastResult> hits;
    for (const Touch& t : Input::touches()) {
        // Each position of the frame in turn: the press at the first, drags
        // along the way, the release at the last.
        const size_t steps = std::max<size_t>(t.path.size(), 1);
        for (size_t k = 0; k < steps; ++k) {
            // Handlers run between steps and may have destroyed this system.
            if (!self) return;
            const Vector2 at = t.path.empty() ? t.position : t.path[k];
            const bool first = k == 0, last = k + 1 == steps;
            // With three positions and phase Began, step 0 is the press and steps 1 and 2 are
            // drags; with Ended, steps 0 and 1 are drags and step 2 is the release.
            const bool press = first && t.phase == TouchPhase::Began;
            const bool release = last && (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled);
            PointerEventData& e = _pointers[t.fingerId];
            e.pointerId = t.fingerId;
            // Counted from the position handled last, so the deltas of a frame add up to its full
            // movement. A press starts from zero, since its record holds no earlier position of
            // this touch.
            e.delta = press ? Vector2{} : at - e.position;
            e.position = at;
            e.used = false;
            RaycastAll(e, hits);
            e.pointerCurrentRaycast = hits.empty() ? RaycastResult{} : hits.front();
            GameObject* hit = e.pointerCurrentRaycast.gameObject;
            if (press) {
                HandleEnterExit(e, hit);
                ProcessPress(e);
            } else if (release) {
                // The last stretch of movement is delivered before the release, so a drag ends
                // where the finger lifted and can even begin on this step.
                ProcessDrag(e);
                ProcessRelease(e);
                HandleEnterExit(e, nullptr);
                // Comes last, because e refers to the erased entry. The next press with this
                // finger id starts with a fresh record.
                _pointers.erase(t.fingerId);
            } else {
                HandleEnterExit(e, hit);
                ProcessDrag(e);
            }
        }
    }
}

void EventSystem::Install() {
    if (g_installed) return;
    g_installed = true;
    // The callback captures no system but looks up the current one at each run, so a single
    // registration outlives the systems it serves.
    g_token = Application::RegisterSystem(FramePhase::Pointer, 0, [] {
        if (EventSystem* es = current(); es && es->isActiveAndEnabled()) es->Process();
    });
}

}  // namespace Engine

namespace Engine {
void EventSystem::Uninstall() {
    if (!g_installed) return;
    Application::UnregisterSystem(g_token);
    // Clearing the flag lets a later Install register again; without it, that call would return
    // early and pointers would stay dead.
    g_installed = false;
}
// A fresh process has no Pointer system until something installs it.
LUMO_TEST_RESET(Engine, EventSystem::Uninstall);

}  // namespace Engine
