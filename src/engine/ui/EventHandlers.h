#pragma once
// Pointer event data and the handler interfaces a Component implements to
// receive pointer events (multiple inheritance: class X : public Component,
// public IPointerClickHandler). An event goes to the first object from the
// hit upwards that has an enabled handler of that kind.
#include <string>

#include "engine/core/Core.h"
#include "engine/math/Vector.h"

namespace Engine {

class Canvas;

enum class RaycastSource { UI, Physics2D };

struct RaycastResult {
    GameObject* gameObject = nullptr;
    RaycastSource source = RaycastSource::UI;
    Canvas* canvas = nullptr;
    int sortingLayer = 0;
    int sortingOrder = 0;
    int depth = 0;  // UI: draw index within its canvas
    Vector2 worldPosition;
    Vector2 screenPosition;
    bool isValid() const { return gameObject != nullptr; }
};

class PointerEventData {
public:
    int pointerId = 0;
    Vector2 position;
    Vector2 delta;
    Vector2 pressPosition;
    float clickTime = 0;
    int clickCount = 0;
    bool eligibleForClick = false;
    bool dragging = false;
    // Set in OnInitializePotentialDrag to change this press's drag start.
    bool useDragThreshold = true;
    float dragThreshold = 10.0f;  // pixels; taken from the event system at the press
    bool used = false;

    Ref<GameObject> pointerEnter;
    Ref<GameObject> pointerPress;
    Ref<GameObject> rawPointerPress;
    Ref<GameObject> pointerDrag;
    Ref<GameObject> pointerClick;
    RaycastResult pointerCurrentRaycast;
    RaycastResult pointerPressRaycast;
    std::vector<Ref<GameObject>> hovered;

    void Use() { used = true; }
    bool IsPointerMoving() const { return delta.SqrMagnitude() > 0; }
};

struct IEventSystemHandler {
    virtual ~IEventSystemHandler() = default;
};
struct IPointerDownHandler : virtual IEventSystemHandler {
    virtual void OnPointerDown(PointerEventData& e) = 0;
};
struct IPointerUpHandler : virtual IEventSystemHandler {
    virtual void OnPointerUp(PointerEventData& e) = 0;
};
struct IPointerClickHandler : virtual IEventSystemHandler {
    virtual void OnPointerClick(PointerEventData& e) = 0;
};
struct IPointerEnterHandler : virtual IEventSystemHandler {
    virtual void OnPointerEnter(PointerEventData& e) = 0;
};
struct IPointerExitHandler : virtual IEventSystemHandler {
    virtual void OnPointerExit(PointerEventData& e) = 0;
};
struct IInitializePotentialDragHandler : virtual IEventSystemHandler {
    virtual void OnInitializePotentialDrag(PointerEventData& e) = 0;
};
struct IBeginDragHandler : virtual IEventSystemHandler {
    virtual void OnBeginDrag(PointerEventData& e) = 0;
};
struct IDragHandler : virtual IEventSystemHandler {
    virtual void OnDrag(PointerEventData& e) = 0;
};
struct IEndDragHandler : virtual IEventSystemHandler {
    virtual void OnEndDrag(PointerEventData& e) = 0;
};
struct IDropHandler : virtual IEventSystemHandler {
    virtual void OnDrop(PointerEventData& e) = 0;
};

namespace ExecuteEvents {

// Enabled components of the object implementing H.
template <class H>
std::vector<H*> Handlers(GameObject* go) {
    std::vector<H*> out;
    if (!go || !go->activeInHierarchy()) return out;
    for (int i = 0; i < go->componentCount(); ++i) {
        Component* c = go->GetComponentAt(i);
        if (!c || !c->isActiveAndEnabled()) continue;
        if (auto* h = dynamic_cast<H*>(c)) out.push_back(h);
    }
    return out;
}

// First object from go upwards with a handler of H; null when none.
template <class H>
GameObject* GetEventHandler(GameObject* go) {
    for (GameObject* g = go; g; g = g->parentObject())
        if (!Handlers<H>(g).empty()) return g;
    return nullptr;
}

// Calls fn on every H of the object; true when there was one.
template <class H, class Fn>
bool Execute(GameObject* go, Fn&& fn) {
    auto hs = Handlers<H>(go);
    Ref<GameObject> keep(go);
    for (H* h : hs) {
        if (!keep) break;  // a handler destroyed it at once
        fn(*h);
    }
    return !hs.empty();
}

template <class H, class Fn>
GameObject* ExecuteHierarchy(GameObject* go, Fn&& fn) {
    GameObject* target = GetEventHandler<H>(go);
    if (target) Execute<H>(target, fn);
    return target;
}

}  // namespace ExecuteEvents

}  // namespace Engine
