#pragma once
// Base of drawable UI elements. Drawn by their canvas in hierarchy order
// (sibling order is draw order, later on top) with the colour multiplied by
// the selectable tint and the canvas groups' alpha.
#include <memory>

#include "engine/core/Core.h"
#include "engine/render/DrawContext.h"
#include "engine/render/Material.h"
#include "engine/render/Sprite.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

class Canvas;

class Graphic : public Component {
public:
    Color color = Color::white();
    bool raycastTarget = true;
    std::shared_ptr<Material> material;

    Canvas* canvas() const;
    // Tint set by selectables (colour transitions).
    Color crossFadeColor() const { return _crossFade; }
    void CrossFadeColor(Color c) { _crossFade = c; }
    void CrossFadeAlpha(float a) { _crossFade.a = a; }

    // Does a world point hit this graphic (inside its rect by default)?
    virtual bool Raycast(Vector2 worldPoint) const;
    // Queues the graphic's quads; `tint` is the final colour.
    virtual void Populate(DrawContext& ctx, Color tint) = 0;
    // Content size used by SetNativeSize / layout.
    virtual Vector2 preferredSize() const { return {0, 0}; }

    // Wholly outside its mask's clip: not drawn, not hit (see Mask.h).
    bool culled() const { return _culled; }
    Event<bool> onCullStateChanged;
    void SetCulled(bool culled) {
        if (culled == _culled) return;
        _culled = culled;
        onCullStateChanged.Raise(culled);
    }
    // World-space bounds of the rect.
    Rect WorldBounds() const;
    // The picture whose alpha a Mask on this object lets its children show through: its
    // world corners (BL, TL, TR, BR) and the texture's uv rect at them. False: only the rect masks.
    virtual bool MaskShape(Vector2 worldCorners[4], Rect& uv, const Texture2D*& texture) const { return false; }

protected:
    // Corners of the rect in world space (BL, TL, TR, BR).
    void WorldCorners(Vector2 out[4]) const;
    // World corners of a sub-rectangle given in local rect space.
    void WorldCornersOf(const Rect& local, Vector2 out[4]) const;

private:
    Color _crossFade = Color::white();
    bool _culled = false;
};

enum class ImageType { Simple, Sliced };

class Image final : public Graphic {
public:
    ENGINE_CLONEABLE(Image)
    std::shared_ptr<Sprite> sprite;
    std::shared_ptr<Sprite> overrideSprite;
    ImageType type = ImageType::Simple;
    bool preserveAspect = false;
    bool fillCenter = true;
    float pixelsPerUnitMultiplier = 1.0f;
    // Only pixels of the sprite at or above this alpha take hits (0: whole rect).
    float alphaHitTestMinimumThreshold = 0.0f;

    const std::shared_ptr<Sprite>& activeSprite() const { return overrideSprite ? overrideSprite : sprite; }
    // Sizes the rect to the sprite's pixels (in canvas units).
    void SetNativeSize();
    Vector2 preferredSize() const override;
    bool Raycast(Vector2 worldPoint) const override;
    void Populate(DrawContext& ctx, Color tint) override;
    bool MaskShape(Vector2 worldCorners[4], Rect& uv, const Texture2D*& texture) const override;

private:
    // The part of the rect the picture covers (all of it unless it keeps its aspect).
    Rect DrawnRect() const;
};

class RawImage final : public Graphic {
public:
    ENGINE_CLONEABLE(RawImage)
    std::shared_ptr<Texture2D> texture;
    Rect uvRect{0, 0, 1, 1};
    void SetNativeSize();
    Vector2 preferredSize() const override;
    void Populate(DrawContext& ctx, Color tint) override;
};

}  // namespace Engine
