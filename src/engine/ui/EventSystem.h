#pragma once
// Turns this frame's touches into pointer events (Pointer phase).
//
// Raycast at a screen point: UI first (overlay canvases, then camera and
// world ones; higher sortingOrder first; within a canvas later siblings
// first), then 2D colliders under the main camera (higher sorting layer, then
// order of the object's renderer first). Hits need an active, enabled
// raycast-target graphic or collider, an enabled canvas, and canvas groups
// that block raycasts.
//
// Per pointer and frame: enter/exit as the hovered object changes; on a
// press: down, initialize-potential-drag; while pressed: begin drag once the
// pointer moved past the press's drag threshold, then drag; on a release: up,
// click (when released over the object that took the press), drop, end drag,
// then exit (a lifted finger hovers nothing). A pointer that reported several
// positions in the frame goes through each in turn (hover, drag), so a drag
// handler sees every point of a fast finger's way.
#include <unordered_map>
#include <vector>

#include "engine/core/Core.h"
#include "engine/ui/EventHandlers.h"

namespace Engine {

class EventSystem final : public Component {
public:
    ENGINE_CLONEABLE(EventSystem)
    static EventSystem* current();

    float pixelDragThreshold = 10.0f;
    Ref<GameObject> firstSelectedGameObject;

    GameObject* currentSelectedGameObject() const { return _selected.Get(); }
    void SetSelectedGameObject(GameObject* go);
    bool alreadySelecting() const { return _selecting; }

    // Every hit at the event's position, topmost first.
    void RaycastAll(const PointerEventData& e, std::vector<RaycastResult>& results) const;
    static std::vector<RaycastResult> RaycastAllAt(Vector2 screen);
    // True when a pointer (any if id < 0) is over a UI object this frame.
    bool IsPointerOverGameObject(int pointerId = -1) const;

    // One frame of event processing (the Pointer phase calls it).
    void Process();

    void OnActivated() override;
    void OnDeactivated() override;
    void OnStarted() override;
    static void Install();
    static void Uninstall();

private:
    static void RaycastAllImpl(const PointerEventData& e, std::vector<RaycastResult>& results);
    void ProcessPress(PointerEventData& e);
    void ProcessRelease(PointerEventData& e);
    void ProcessDrag(PointerEventData& e);
    void HandleEnterExit(PointerEventData& e, GameObject* newEnter);

    std::unordered_map<int, PointerEventData> _pointers;
    Ref<GameObject> _selected;
    bool _selecting = false;
};

}  // namespace Engine
