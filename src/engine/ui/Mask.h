#pragma once
// Masks clip the UI graphics below them to a rectangle: RectMask2D to its own
// rect, Mask to its graphic's rect (drawn only when showMaskGraphic). Nested
// masks intersect. A graphic whose rect lies wholly outside its clip is
// culled: it is neither drawn nor hit, and its onCullStateChanged is raised
// when that changes (checked after OnLateFrame every frame, drawn or not).
// Clips are axis-aligned in the canvas's world plane.
#include <optional>
#include <vector>

#include "engine/core/Core.h"
#include "engine/math/Rect.h"

namespace Engine {

class Graphic;

class RectMask2D final : public Component {
public:
    ENGINE_CLONEABLE(RectMask2D)
    void OnActivated() override;
    void OnDeactivated() override;
};

class Mask final : public Component {
public:
    ENGINE_CLONEABLE(Mask)
    bool showMaskGraphic = true;
    void OnActivated() override;
    void OnDeactivated() override;
};

class Canvas;

// A graphic of a canvas in draw order with what its ancestors give it.
struct CanvasGraphic {
    Graphic* graphic = nullptr;
    std::optional<Rect> clip;        // as MaskClipping::ClipOf
    float alpha = 1.0f;              // as CanvasGroup::GroupAlpha
    bool hiddenMaskGraphic = false;  // as MaskClipping::IsHiddenMaskGraphic
    // The graphic of the nearest Mask above: the graphic shows only where its picture does.
    const Graphic* maskShape = nullptr;
};

class MaskClipping {
public:
    // The canvas's graphics in draw order (as Canvas::GraphicsInDrawOrder),
    // their clips and group alphas carried down the tree in one walk.
    static void CollectGraphics(const Canvas& canvas, std::vector<CanvasGraphic>& out);
    // The world rectangle a graphic is clipped to; none when no mask is above it.
    static std::optional<Rect> ClipOf(const Graphic& graphic);
    // The graphic is the hidden graphic of its own Mask.
    static bool IsHiddenMaskGraphic(const Graphic& graphic);
    // Updates every graphic's culled state (the frame loop calls it).
    static void UpdateCulling();
    static void Install();
    static void Uninstall();
    // Masks enabled anywhere; nothing is clipped while there are none.
    static int ActiveMasks();

private:
    friend class RectMask2D;
    friend class Mask;
    static inline int _activeMasks = 0;
};

}  // namespace Engine
