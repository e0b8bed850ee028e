#pragma once
// One frame's draw items in passes, as the scene lists them: a pass is one
// camera's (cleared first when it asks) or the overlay canvases'.
#include <cstddef>
#include <vector>

#include "engine/render/Rasterizer.h"

namespace Engine {

struct DrawList {
    struct Pass {
        bool clear = false;
        Color color;
        size_t begin = 0, end = 0;  // its items
    };
    std::vector<DrawItem> items;
    std::vector<Pass> passes;

    void Clear() {
        items.clear();
        passes.clear();
    }
};

}  // namespace Engine
