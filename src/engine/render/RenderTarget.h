#pragma once
// The frame the renderer draws into: premultiplied RGBA8, row 0 at the top
// (screen order). Headless runs keep it off-screen; the window uploads it.
#include <cstdint>
#include <vector>

#include "engine/math/Color.h"

namespace Engine {

class RenderTarget {
public:
    RenderTarget() = default;
    RenderTarget(int width, int height) { Resize(width, height); }
    void Resize(int width, int height) {
        _width = width > 0 ? width : 0;
        _height = height > 0 ? height : 0;
        _pixels.assign(static_cast<size_t>(_width) * _height, 0xFF000000u);
    }
    int width() const { return _width; }
    int height() const { return _height; }
    // Packed as bytes R, G, B, A in memory (little-endian: 0xAABBGGRR).
    uint32_t* data() { return _pixels.data(); }
    const uint32_t* data() const { return _pixels.data(); }
    uint32_t* Row(int y) { return _pixels.data() + static_cast<size_t>(y) * _width; }
    // Pixel at screen x, y (top-left origin); opaque black outside.
    Color32 GetPixel(int x, int y) const {
        if (x < 0 || y < 0 || x >= _width || y >= _height) return {0, 0, 0, 255};
        uint32_t p = _pixels[static_cast<size_t>(y) * _width + x];
        return {uint8_t(p), uint8_t(p >> 8), uint8_t(p >> 16), uint8_t(p >> 24)};
    }
    static uint32_t Pack(Color32 c) {
        return uint32_t(c.r) | (uint32_t(c.g) << 8) | (uint32_t(c.b) << 16) | (uint32_t(c.a) << 24);
    }

private:
    int _width = 0, _height = 0;
    std::vector<uint32_t> _pixels;
};

}  // namespace Engine
