#pragma once
// Base of world renderers (sprites, meshes, particles, skeletons). The frame
// renderer sorts them by sorting layer, then order (a SortingGroup above them
// sorts its whole subtree as one unit), then farther z first, then hierarchy
// order, and asks each to Draw.
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/render/DrawContext.h"
#include "engine/render/Material.h"

namespace Engine {

class Renderer : public Component {
public:
    std::string sortingLayerName = "Default";
    int sortingOrder = 0;
    int sortingLayerID() const;
    // Shared material; null draws with the default sprite material.
    std::shared_ptr<Material> sharedMaterial;
    // Own copy of the material, made on first call (as renderer.material).
    Material* material();

    virtual void Draw(DrawContext& ctx) = 0;
};

class SortingGroup final : public Component {
public:
    ENGINE_CLONEABLE(SortingGroup)
    std::string sortingLayerName = "Default";
    int sortingOrder = 0;
};

}  // namespace Engine
