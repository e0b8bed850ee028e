/*
 * Builds sprites from a texture and a texel rectangle, and turns that rectangle into the uv range
 * used for drawing.
 */
#include "engine/render/Sprite.h"

#include <algorithm>

#include "engine/resources/Resources.h"

namespace Engine {

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture2D> texture, Rect rect, Vector2 pivot,
                                       float pixelsPerUnit, Vector4 border) {
    auto s = std::make_shared<Sprite>();
    if (texture) s->name = texture->name;
    s->_texture = std::move(texture);
    s->_rect = rect;
    s->_pivot = pivot;
    // size() divides by this, so zero and negative values fall back to 100.
    s->_pixelsPerUnit = pixelsPerUnit > 0 ? pixelsPerUnit : 100.0f;
    s->_border = border;
    return s;
}

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture2D> texture) {
    Rect r{0, 0, texture ? float(texture->width()) : 0.0f, texture ? float(texture->height()) : 0.0f};
    return Create(std::move(texture), r);
}

// A rect {64, 0, 32, 32} in a 128x64 texture gives {0.5, 0, 0.25, 0.5}. Without a texture or with
// an empty one, the full range avoids dividing by zero.
Rect Sprite::uvRect() const {
    if (!_texture || _texture->width() == 0 || _texture->height() == 0) return {0, 0, 1, 1};
    float w = float(_texture->width()), h = float(_texture->height());
    return {_rect.x / w, _rect.y / h, _rect.width / w, _rect.height / h};
}

}  // namespace Engine
