/*
 * Plain float and integer rectangles stored as a corner and a size, with the far edges computed on
 * demand. Sizes are not checked, so a negative one puts the far edge before the origin.
 */
#pragma once
#include "engine/math/Vector.h"

namespace Engine {

// Axis-aligned rectangle: origin at its minimum corner.
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    constexpr float xMin() const { return x; }
    constexpr float yMin() const { return y; }
    constexpr float xMax() const { return x + width; }
    constexpr float yMax() const { return y + height; }
    constexpr Vector2 center() const { return {x + width / 2, y + height / 2}; }
    constexpr Vector2 size() const { return {width, height}; }
    // The far edges are excluded, so a point on the border of two adjoining rectangles belongs to
    // one only. Zero width or height contains nothing.
    constexpr bool Contains(Vector2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
    constexpr bool operator==(const Rect&) const = default;
};

struct RectInt {
    int x = 0, y = 0, width = 0, height = 0;
    constexpr int xMax() const { return x + width; }
    constexpr int yMax() const { return y + height; }
    // Negative sizes count as empty too.
    constexpr bool Empty() const { return width <= 0 || height <= 0; }
    constexpr bool operator==(const RectInt&) const = default;
};

}  // namespace Engine
