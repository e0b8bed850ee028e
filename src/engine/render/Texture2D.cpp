/*
 * Holds the CPU pixels of a texture and tracks which of them the renderer has yet to see. Writes
 * change the pixels at once and grow a single pending rectangle, which Apply hands to the backend,
 * if there is one, and files in a small ring of past changes. ChangedSince reads that ring, so a
 * consumer that remembers a content version can refresh just the texels changed since then.
 */
#include "engine/render/Texture2D.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace Engine {

namespace {
std::atomic<uint64_t> g_nextUid{1};
}

// Negative sizes become 0, which leaves the pixel array empty. The counter only has to hand out
// distinct numbers, so relaxed ordering is enough.
Texture2D::Texture2D(int width, int height, TextureFormat format)
    : _width(std::max(width, 0)), _height(std::max(height, 0)), _format(format),
      _pixels(static_cast<size_t>(_width) * _height), _uid(g_nextUid.fetch_add(1, std::memory_order_relaxed)) {}

Texture2D::~Texture2D() = default;

Color32 Texture2D::GetPixel32(int x, int y) const {
    if (_pixels.empty()) return {};
    x = std::clamp(x, 0, _width - 1);
    y = std::clamp(y, 0, _height - 1);
    return _pixels[static_cast<size_t>(y) * _width + x];
}

Color Texture2D::GetPixelBilinear(float u, float v) const {
    if (_pixels.empty()) return {};
    // Subtracting 0.5 puts texel centres on whole numbers: with width 4, u = 0.5 gives fx = 1.5,
    // so texels 1 and 2 are blended half and half.
    float fx = u * _width - 0.5f;
    float fy = v * _height - 0.5f;
    int x0 = static_cast<int>(std::floor(fx));
    int y0 = static_cast<int>(std::floor(fy));
    float tx = fx - x0, ty = fy - y0;
    auto fetch = [&](int x, int y) {
        if (wrapMode == TextureWrapMode::Repeat) {
            // The remainder of a negative number is negative in C++, hence the second step: x = -1
            // with width 4 gives -1, then 3. In Clamp mode GetPixel does the edge handling.
            x = ((x % _width) + _width) % _width;
            y = ((y % _height) + _height) % _height;
        }
        return GetPixel(x, y);
    };
    Color a = Color::LerpUnclamped(fetch(x0, y0), fetch(x0 + 1, y0), tx);
    Color b = Color::LerpUnclamped(fetch(x0, y0 + 1), fetch(x0 + 1, y0 + 1), tx);
    return Color::LerpUnclamped(a, b, ty);
}

bool Texture2D::GetPixels32(int x, int y, int w, int h, std::vector<Color32>& out) const {
    if (x < 0 || y < 0 || w < 0 || h < 0 || x + w > _width || y + h > _height) return false;
    out.resize(static_cast<size_t>(w) * h);
    for (int row = 0; row < h; ++row)
        std::copy_n(&_pixels[static_cast<size_t>(y + row) * _width + x], w, &out[static_cast<size_t>(row) * w]);
    return true;
}

void Texture2D::SetPixel32(int x, int y, Color32 c) {
    if (x < 0 || y < 0 || x >= _width || y >= _height) return;
    _pixels[static_cast<size_t>(y) * _width + x] = c;
    MarkDirty({x, y, 1, 1});
}

void Texture2D::SetPixels32(const std::vector<Color32>& pixels) {
    if (pixels.size() != _pixels.size()) return;
    _pixels = pixels;
    MarkAllDirty();
}

bool Texture2D::SetPixels32(int x, int y, int w, int h, const Color32* pixels) {
    if (x < 0 || y < 0 || w < 0 || h < 0 || x + w > _width || y + h > _height || !pixels) return false;
    for (int row = 0; row < h; ++row)
        std::copy_n(pixels + static_cast<size_t>(row) * w, w, &_pixels[static_cast<size_t>(y + row) * _width + x]);
    MarkDirty({x, y, w, h});
    return true;
}

void Texture2D::MarkDirty(RectInt r) {
    int x0 = std::max(r.x, 0), y0 = std::max(r.y, 0);
    int x1 = std::min(r.x + r.width, _width), y1 = std::min(r.y + r.height, _height);
    if (x1 <= x0 || y1 <= y0) return;
    // The union is a bounding box and may take in untouched texels: single writes at (1,1) and
    // (5,3) give {1, 1, 5, 3}.
    if (_dirty.Empty()) {
        _dirty = {x0, y0, x1 - x0, y1 - y0};
        return;
    }
    int dx0 = std::min(_dirty.x, x0), dy0 = std::min(_dirty.y, y0);
    int dx1 = std::max(_dirty.xMax(), x1), dy1 = std::max(_dirty.yMax(), y1);
    _dirty = {dx0, dy0, dx1 - dx0, dy1 - dy0};
}

void Texture2D::Apply() {
    ++_uploadCount;
    // An Apply with nothing pending takes no slot here, though the backend is still called with an
    // empty rectangle.
    if (!_dirty.Empty()) _changes[++_contentVersion % CHANGE_HISTORY] = _dirty;
    if (backend) backend->Applied(*this, _dirty);
    _lastUpload = _dirty;
    _dirty = {};
    ++_version;
}

bool Texture2D::ChangedSince(uint64_t since, RectInt& changed) const {
    // The ring holds 8 changes, so at version 10 a caller at 2 can still be answered and one at 1
    // cannot. A caller already up to date gets true with an empty rectangle.
    if (since > _contentVersion || _contentVersion - since > CHANGE_HISTORY) return false;
    int x0 = _width, y0 = _height, x1 = 0, y1 = 0;
    for (uint64_t v = since + 1; v <= _contentVersion; ++v) {
        const RectInt& r = _changes[v % CHANGE_HISTORY];
        x0 = std::min(x0, r.x), y0 = std::min(y0, r.y);
        x1 = std::max(x1, r.xMax()), y1 = std::max(y1, r.yMax());
    }
    changed = x1 > x0 && y1 > y0 ? RectInt{x0, y0, x1 - x0, y1 - y0} : RectInt{};
    return true;
}

void Texture2D::Reinitialize(int width, int height) {
    _width = std::max(width, 0);
    _height = std::max(height, 0);
    _pixels.assign(static_cast<size_t>(_width) * _height, Color32{});
    // The old rectangle was measured against the previous size, so it is dropped before the whole
    // new area is marked.
    _dirty = {};
    MarkAllDirty();
}

}  // namespace Engine
