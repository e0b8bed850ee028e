/*
 * Keeps the part of a target to redraw as a grid of tile flags. Reset sizes the grid, Add flags
 * tiles, and Finish turns each row of tiles into horizontal pixel spans. Touches, Area and Rects
 * read those spans, so they reflect the added boxes only after Finish.
 */
#include <algorithm>

#include "engine/render/Rasterizer.h"

namespace Engine {

void DrawRegion::Reset(int width, int height) {
    _width = std::max(width, 0);
    _height = std::max(height, 0);
    // Rounds up so a partial tile at the edge is counted: with 32-pixel tiles, a width of 100
    // would give (100 + 31) >> 5 = 4.
    _tilesX = (_width + TILE - 1) >> TILE_SHIFT;
    _tilesY = (_height + TILE - 1) >> TILE_SHIFT;
    _tiles.assign(static_cast<size_t>(_tilesX) * _tilesY, 0);
    // The extra entry lets the last band find its end the same way as the others.
    _bandStart.assign(static_cast<size_t>(_tilesY) + 1, 0);
    _spans.clear();
    _full = false;
}

void DrawRegion::Add(int x0, int y0, int x1, int y1) {
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, _width);
    y1 = std::min(y1, _height);
    if (x1 <= x0 || y1 <= y0) return;
    // x1 is exclusive, so the last tile is the one holding pixel x1 - 1.
    const int tx0 = x0 >> TILE_SHIFT, tx1 = (x1 - 1) >> TILE_SHIFT;
    for (int ty = y0 >> TILE_SHIFT; ty <= (y1 - 1) >> TILE_SHIFT; ++ty)
        std::fill_n(_tiles.begin() + static_cast<ptrdiff_t>(ty) * _tilesX + tx0, tx1 - tx0 + 1, uint8_t{1});
}

void DrawRegion::Finish() {
    _spans.clear();
    int64_t covered = 0;
    for (int ty = 0; ty < _tilesY; ++ty) {
        _bandStart[ty] = static_cast<uint32_t>(_spans.size());
        const uint8_t* row = _tiles.data() + static_cast<size_t>(ty) * _tilesX;
        for (int tx = 0; tx < _tilesX;) {
            if (!row[tx]) {
                ++tx;
                continue;
            }
            int end = tx;
            while (end < _tilesX && row[end]) ++end;
            // The last tile may reach past the target, so the span is cut at the width.
            _spans.push_back({tx << TILE_SHIFT, std::min(end << TILE_SHIFT, _width)});
            covered += end - tx;
            tx = end;
        }
    }
    _bandStart[_tilesY] = static_cast<uint32_t>(_spans.size());
    // An empty target has no tiles and does not count as full.
    _full = covered == static_cast<int64_t>(_tilesX) * _tilesY && covered > 0;
}

// Answers by whole tiles, so a box can touch the region without meeting any box that was added.
bool DrawRegion::Touches(int x0, int y0, int x1, int y1) const {
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, _width);
    y1 = std::min(y1, _height);
    if (x1 <= x0 || y1 <= y0) return false;
    if (_full) return true;
    for (int band = y0 >> TILE_SHIFT; band <= (y1 - 1) >> TILE_SHIFT; ++band)
        for (const Span* s = BandBegin(band); s != BandEnd(band); ++s)
            if (s->x0 < x1 && s->x1 > x0) return true;
    return false;
}

int64_t DrawRegion::Area() const {
    int64_t area = 0;
    for (int b = 0; b < bands(); ++b) {
        // The bottom band can be shorter: height 100 with 32-pixel tiles leaves 100 - 96 = 4 rows.
        const int rows = std::min(_height, (b + 1) << TILE_SHIFT) - (b << TILE_SHIFT);
        for (const Span* s = BandBegin(b); s != BandEnd(b); ++s) area += static_cast<int64_t>(s->x1 - s->x0) * rows;
    }
    return area;
}

std::vector<RectInt> DrawRegion::Rects() const {
    std::vector<RectInt> out;
    // Rectangles still open at the band above, grown downwards while the
    // next band has the same span.
    std::vector<size_t> open, next;
    for (int b = 0; b < bands(); ++b) {
        const int y0 = b << TILE_SHIFT, y1 = std::min(_height, y0 + TILE);
        next.clear();
        for (const Span* s = BandBegin(b); s != BandEnd(b); ++s) {
            bool grown = false;
            // Holds indices rather than pointers because out may reallocate as it grows. A
            // rectangle not extended in this band leaves the open list and is final.
            for (size_t i : open) {
                RectInt& r = out[i];
                if (r.x == s->x0 && r.xMax() == s->x1 && r.yMax() == y0) {
                    r.height = y1 - r.y;
                    next.push_back(i);
                    grown = true;
                    break;
                }
            }
            if (!grown) {
                next.push_back(out.size());
                out.push_back({s->x0, y0, s->x1 - s->x0, y1 - y0});
            }
        }
        open.swap(next);
    }
    return out;
}

}  // namespace Engine
