#pragma once
// Building UI in code: new rects under a parent, placed against an anchor
// point or stretched over the parent. Every UI builder uses these (and
// GameObject::rectTransform() / Component::rectTransform() to reach an
// object's rect) instead of helpers of its own.
//
//   auto* panel = UI::Centered(root, "Panel", {0, 40}, {1200, 760});
//   auto* close = UI::Child(panel, "Close", {1, 1}, {-70, -70}, {120, 120});
//   auto* shade = UI::StretchedChild(panel, "Shade");
//   UI::Stretch(templateRoot);  // a template's root: its Transform becomes a RectTransform
//
// Positions and sizes are in the parent's units (canvas units on a canvas).
// Each placement sets the anchors, the pivot and the size, then the anchored
// position, so the result depends only on the arguments.
#include <string>

#include "engine/math/Vector.h"
#include "engine/ui/RectTransform.h"

namespace Engine::UI {

// A new object with a RectTransform under `parent`, at its defaults (centre
// anchors and pivot, 100 x 100).
RectTransform* NewRect(Transform* parent, const std::string& name);

// The object's RectTransform; a plain Transform is replaced by one first
// (parent, children and local values kept).
RectTransform* EnsureRect(GameObject& go);

// Both anchors at `anchor` (0..1 of the parent per axis), the pivot at
// `pivot`, `size` big, the pivot `position` from the anchor point.
RectTransform* Place(RectTransform* rect, Vector2 anchor, Vector2 position, Vector2 size, Vector2 pivot = {0.5f, 0.5f});
// Both anchors at `corner`, the pivot at the centre: the rect's corner nearest
// the anchor point sits `offset` from it (inset from a corner of the parent).
RectTransform* PlaceAtCorner(RectTransform* rect, Vector2 corner, Vector2 offset, Vector2 size);
// Fills the parent, `inset` in from each edge.
RectTransform* Stretch(RectTransform* rect, float inset = 0);
RectTransform* Stretch(GameObject& go, float inset = 0);

// A new rect placed as by Place.
RectTransform* Child(Transform* parent, const std::string& name, Vector2 anchor, Vector2 position, Vector2 size,
                     Vector2 pivot = {0.5f, 0.5f});
// A new rect placed as by PlaceAtCorner.
RectTransform* ChildAtCorner(Transform* parent, const std::string& name, Vector2 corner, Vector2 offset, Vector2 size);
// A new rect anchored at the parent's centre.
RectTransform* Centered(Transform* parent, const std::string& name, Vector2 position, Vector2 size);
// A new rect filling the parent.
RectTransform* StretchedChild(Transform* parent, const std::string& name, float inset = 0);

}  // namespace Engine::UI
