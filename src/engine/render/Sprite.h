#pragma once
// A rectangle of a texture with a pivot and a pixels-per-unit scale.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/math/Rect.h"
#include "engine/math/Vector.h"
#include "engine/render/Texture2D.h"

namespace Engine {

// How a sprite's picture is covered: its whole rectangle, or a mesh hugging its
// opaque texels.
enum class SpriteMeshType : int { FullRect = 0, Tight = 1 };

struct Vector4 {
    float x = 0, y = 0, z = 0, w = 0;  // borders: left, bottom, right, top
    constexpr bool operator==(const Vector4&) const = default;
};

class Sprite {
public:
    // rect in texels (origin bottom-left), pivot normalised to the rect.
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture2D> texture, Rect rect, Vector2 pivot = {0.5f, 0.5f},
                                          float pixelsPerUnit = 100.0f, Vector4 border = {});
    // The whole texture, centred pivot, 100 pixels per unit.
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture2D> texture);

    std::string name;
    // Kept as asked. The rasterizer draws every sprite as its rectangle: a tight mesh
    // would leave out only transparent texels, so the pixels are the same; and there is
    // no atlas packing, which is all that extrusion (texels of edge padding) serves.
    SpriteMeshType meshType = SpriteMeshType::Tight;
    uint32_t extrude = 1;
    const std::shared_ptr<Texture2D>& texture() const { return _texture; }
    Rect rect() const { return _rect; }
    Vector2 pivot() const { return _pivot; }  // normalised
    float pixelsPerUnit() const { return _pixelsPerUnit; }
    Vector4 border() const { return _border; }
    // Size in world units.
    Vector2 size() const { return {_rect.width / _pixelsPerUnit, _rect.height / _pixelsPerUnit}; }
    // Local bounds in world units, relative to the pivot.
    Rect localBounds() const {
        Vector2 s = size();
        return {-_pivot.x * s.x, -_pivot.y * s.y, s.x, s.y};
    }
    // uv of the rect's corners.
    Rect uvRect() const;

private:
    std::shared_ptr<Texture2D> _texture;
    Rect _rect;
    Vector2 _pivot{0.5f, 0.5f};
    float _pixelsPerUnit = 100.0f;
    Vector4 _border;
};

}  // namespace Engine
