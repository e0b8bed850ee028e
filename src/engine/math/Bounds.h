#pragma once
// Axis-aligned box given by its centre and full size.
#include "engine/math/Vector.h"

namespace Engine {

struct Bounds {
    Vector3 center;
    Vector3 size;
    Vector3 extents() const { return size * 0.5f; }
    Vector3 min() const { return center - extents(); }
    Vector3 max() const { return center + extents(); }
};

}  // namespace Engine
