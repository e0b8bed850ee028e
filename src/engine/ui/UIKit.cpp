/*
 * Creates UI rects and writes their layout, with no state of its own. Functions that take a parent
 * first make a new object through NewRect, then pass its rect to Place, PlaceAtCorner or Stretch.
 * Those return the pointer they were given, so calls can be nested.
 */
#include "engine/ui/UIKit.h"

#include "engine/core/GameObject.h"

namespace Engine::UI {

RectTransform* NewRect(Transform* parent, const std::string& name) {
    return GameObject::Create<RectTransform>(name, parent)->rectTransform();
}

RectTransform* EnsureRect(GameObject& go) {
    RectTransform* rect = go.rectTransform();
    return rect ? rect : go.ReplaceTransform<RectTransform>();
}

RectTransform* Place(RectTransform* rect, Vector2 anchor, Vector2 position, Vector2 size, Vector2 pivot) {
    rect->SetAnchors(anchor, anchor);
    rect->SetPivot(pivot);
    rect->SetSizeDelta(size);
    rect->SetAnchoredPosition(position);
    return rect;
}

RectTransform* PlaceAtCorner(RectTransform* rect, Vector2 corner, Vector2 offset, Vector2 size) {
    // Moves from the corner to the centre pivot by half the size, towards the inside. Corner {1,
    // 1}, offset {-10, -10} and size {100, 40} give {-10 - 50, -10 - 20} = {-60, -30}.
    return Place(rect, corner, {offset.x + (0.5f - corner.x) * size.x, offset.y + (0.5f - corner.y) * size.y}, size);
}

RectTransform* Stretch(RectTransform* rect, float inset) {
    rect->SetAnchors({0, 0}, {1, 1});
    const float shrink = inset == 0 ? 0.0f : -2 * inset;  // +0, as a stretch without inset always had
    // With stretched anchors the size delta is relative to the parent: inset 10 gives -20, so a
    // 200 wide parent holds a 180 wide rect.
    rect->SetSizeDelta({shrink, shrink});
    rect->SetAnchoredPosition({0, 0});
    return rect;
}

RectTransform* Stretch(GameObject& go, float inset) { return Stretch(EnsureRect(go), inset); }

RectTransform* Child(Transform* parent, const std::string& name, Vector2 anchor, Vector2 position, Vector2 size,
                     Vector2 pivot) {
    return Place(NewRect(parent, name), anchor, position, size, pivot);
}

RectTransform* ChildAtCorner(Transform* parent, const std::string& name, Vector2 corner, Vector2 offset, Vector2 size) {
    return PlaceAtCorner(NewRect(parent, name), corner, offset, size);
}

RectTransform* Centered(Transform* parent, const std::string& name, Vector2 position, Vector2 size) {
    return Child(parent, name, {0.5f, 0.5f}, position, size);
}

RectTransform* StretchedChild(Transform* parent, const std::string& name, float inset) {
    return Stretch(NewRect(parent, name), inset);
}

}  // namespace Engine::UI
