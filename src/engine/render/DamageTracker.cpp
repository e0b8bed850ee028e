/*
 * Records a frame's clears and draw items as byte-comparable keys with screen boxes, then marks in
 * a DrawRegion the boxes of records that differ from the last finished frame. Begin has to come
 * first, because the boxes are cut to the size it sets. AddClear and AddItems then append records
 * in draw order through Push. Finish compares the current frame with the previous one and swaps
 * the two, so the current frame becomes the next reference.
 */
#include "engine/render/DamageTracker.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/render/Texture2D.h"

namespace Engine {

namespace {

// HashKey reads a key as whole 64-bit words, so a size that is not a multiple of 8 would leave its
// last bytes out of the hash.
static_assert(sizeof(DamageTracker::Key) % 8 == 0);

// Mixes the key word by word; the shift folds the high half into the low half after each multiply.
// Equal keys give equal hashes, but the reverse is not certain, so callers confirm a match with
// memcmp.
uint64_t HashKey(const DamageTracker::Key& k) {
    uint64_t w[sizeof(DamageTracker::Key) / 8];
    std::memcpy(w, &k, sizeof w);
    uint64_t h = 0x9E3779B97F4A7C15ull;
    for (uint64_t v : w) {
        h ^= v;
        h *= 0xFF51AFD7ED558CCDull;
        h ^= h >> 32;
    }
    return h;
}

// Identifies a texture by uid and content version, so a pixel change shows up without comparing
// pixels. Size, filter, wrap and format are added because they are also part of how the item
// looks. With no texture the slot keeps the zeros from the caller's memset.
void Stamp(const Texture2D* t, DamageTracker::Key& k, int i) {
    if (!t) return;
    k.tex[i] = t->Uid();
    k.version[i] = t->ContentVersion();
    k.texInfo[i][0] = static_cast<uint32_t>(t->width()) | (static_cast<uint32_t>(t->height()) << 16);
    k.texInfo[i][1] = static_cast<uint32_t>(t->filterMode) | (static_cast<uint32_t>(t->wrapMode) << 4) |
                      (static_cast<uint32_t>(t->format()) << 8);
}

// The pixels an item can write: its rows exactly as the rasterizer finds
// them, its columns with a pixel to spare for rounding at the edges.
DamageTracker::Box ItemBox(const DrawItem& it, int w, int h) {
    DamageTracker::Box b;
    if (it.count < 3 || it.count > 8) return b;
    float minX = it.verts[0].x, maxX = minX, minY = it.verts[0].y, maxY = minY;
    for (int i = 0; i < it.count; ++i) {
        const DrawVertex& v = it.verts[i];
        // A NaN or infinite corner gives no usable bounds, so the item counts as touching the
        // whole target.
        if (!std::isfinite(v.x) || !std::isfinite(v.y)) return {0, 0, w, h};
        minX = std::min(minX, v.x);
        maxX = std::max(maxX, v.x);
        minY = std::min(minY, v.y);
        maxY = std::max(maxY, v.y);
    }
    // Keeps the float to int conversions below in range, since converting a value that does not
    // fit is undefined.
    auto clampF = [](float v) { return std::clamp(v, -1e8f, 1e8f); };
    // A row belongs to the item when its centre, y + 0.5, lies in the span. For y from 10.2 to
    // 20.7 this gives ceil(9.7) = 10 and ceil(20.2) = 21, so rows 10 to 20. The same span in x
    // gives columns 8 to 21 with the spare pixels.
    b.y0 = std::max({static_cast<int>(std::ceil(clampF(minY - 0.5f))), 0, it.clip[1]});
    b.y1 = std::min({static_cast<int>(std::ceil(clampF(maxY - 0.5f))), h, it.clip[3]});
    b.x0 = std::max({static_cast<int>(std::floor(clampF(minX - 0.5f))) - 1, 0, it.clip[0]});
    b.x1 = std::min({static_cast<int>(std::ceil(clampF(maxX - 0.5f))) + 1, w, it.clip[2]});
    if (b.Empty()) b = {};
    return b;
}

}  // namespace

// Clearing the vectors keeps their capacity, so later frames can reuse the memory.
void DamageTracker::Begin(int width, int height) {
    _cur.Clear();
    _width = width;
    _height = height;
}

// The three vectors grow together, so one index names the key, hash and box of the same record.
void DamageTracker::Push(const Key& key, const Box& box) {
    _cur.keys.push_back(key);
    _cur.hashes.push_back(HashKey(key));
    _cur.boxes.push_back(box);
}

void DamageTracker::AddClear(Color color) {
    Key k;
    // Keys are compared as raw bytes, so unset fields need a fixed value.
    std::memset(&k, 0, sizeof k);
    k.kind = 1;
    k.tint[0] = color.r;
    k.tint[1] = color.g;
    k.tint[2] = color.b;
    // The box is the full target, so a changed clear colour marks everything.
    Push(k, {0, 0, _width, _height});
}

void DamageTracker::AddItems(const DrawItem* items, size_t count) {
    for (size_t n = 0; n < count; ++n) {
        const DrawItem& it = items[n];
        Key k;
        // Also zeroes the vertex slots past the item's count; leftovers there would make identical
        // items look different.
        std::memset(&k, 0, sizeof k);
        k.kind = 2;
        k.count = it.count;
        k.shader = static_cast<uint8_t>(it.shader);
        k.bilinear = it.bilinear;
        k.param = it.param;
        k.tint[0] = it.tint.r;
        k.tint[1] = it.tint.g;
        k.tint[2] = it.tint.b;
        k.tint[3] = it.tint.a;
        std::memcpy(k.clip, it.clip, sizeof k.clip);
        const int used = std::min<int>(it.count, 8);
        for (int i = 0; i < used; ++i) {
            const DrawVertex& v = it.verts[i];
            float* o = k.verts + i * 6;
            o[0] = v.x, o[1] = v.y, o[2] = v.u, o[3] = v.v, o[4] = v.u2, o[5] = v.v2;
        }
        Stamp(it.texture, k, 0);
        Stamp(it.texture2, k, 1);
        Push(k, ItemBox(it, _width, _height));
    }
}

// The previous frame is usable only when it is valid, has the same size, and this frame opens with
// a clear. Without that clear, pixels could depend on what the target held before.
void DamageTracker::Finish(DrawRegion& region) {
    region.Reset(_width, _height);
    const bool comparable = _valid && _width == _prevWidth && _height == _prevHeight && !_cur.keys.empty() &&
                            _cur.keys.front().kind == 1;
    if (!comparable) {
        region.AddAll();
    } else {
        const size_t n = _cur.keys.size(), m = _prev.keys.size();
        auto same = [&](size_t i, size_t j) {
            return _cur.hashes[i] == _prev.hashes[j] && std::memcmp(&_cur.keys[i], &_prev.keys[j], sizeof(Key)) == 0;
        };
        // Common head and tail first: most frames differ in a few records.
        size_t head = 0;
        while (head < n && head < m && same(head, head)) ++head;
        // The bound n - head keeps a record from counting in both head and tail. Old A B C D
        // against new A X C D gives head 1 and tail 2, leaving only B and X to compare.
        size_t tail = 0;
        while (tail < n - head && tail < m - head && same(n - 1 - tail, m - 1 - tail)) ++tail;
        const size_t nMid = n - head - tail, mMid = m - head - tail;
        if (nMid || mMid) {
            // Pair equal records of the middles (k-th occurrence with k-th),
            // then keep the longest run of pairs in the same order.
            _newSorted.clear();
            _oldSorted.clear();
            for (size_t i = 0; i < nMid; ++i) _newSorted.push_back({_cur.hashes[head + i], static_cast<uint32_t>(i)});
            for (size_t j = 0; j < mMid; ++j) _oldSorted.push_back({_prev.hashes[head + j], static_cast<uint32_t>(j)});
            // Pairs sort by hash and then by position, which puts repeated records in frame order
            // for the pairing.
            std::sort(_newSorted.begin(), _newSorted.end());
            std::sort(_oldSorted.begin(), _oldSorted.end());
            _match.assign(nMid, -1);
            for (size_t a = 0, b = 0; a < _newSorted.size() && b < _oldSorted.size();) {
                if (_newSorted[a].first < _oldSorted[b].first) {
                    ++a;
                } else if (_oldSorted[b].first < _newSorted[a].first) {
                    ++b;
                } else {
                    const uint32_t i = _newSorted[a].second, j = _oldSorted[b].second;
                    // Two different keys with one hash stay unmatched. That costs extra redrawing
                    // but never leaves a change unmarked.
                    if (std::memcmp(&_cur.keys[head + i], &_prev.keys[head + j], sizeof(Key)) == 0)
                        _match[i] = static_cast<int32_t>(j);
                    ++a;
                    ++b;
                }
            }
            // Longest increasing run of matched old positions (patience sorting).
            _tails.clear();
            _tailIdx.clear();
            _pred.assign(nMid, -1);
            for (size_t i = 0; i < nMid; ++i) {
                const int32_t v = _match[i];
                if (v < 0) continue;
                // _tails[p] is the smallest old position that can end an increasing run of p + 1
                // pairs. For _match = {2, 0, 1} it goes {2}, {0}, {0, 1}, so new records 1 and 2
                // are kept, while record 0 changed its place in the order and is redrawn.
                const size_t pos = std::lower_bound(_tails.begin(), _tails.end(), v) - _tails.begin();
                if (pos == _tails.size()) {
                    _tails.push_back(v);
                    _tailIdx.push_back(static_cast<int32_t>(i));
                } else {
                    _tails[pos] = v;
                    _tailIdx[pos] = static_cast<int32_t>(i);
                }
                _pred[i] = pos ? _tailIdx[pos - 1] : -1;
            }
            _keepNew.assign(nMid, 0);
            _keepOld.assign(mMid, 0);
            // Walks the longest run backwards from its last record through _pred.
            for (int32_t i = _tailIdx.empty() ? -1 : _tailIdx.back(); i >= 0; i = _pred[i]) {
                _keepNew[i] = 1;
                _keepOld[_match[i]] = 1;
            }
            // Unkept new records must be painted where they are now; unkept old ones, below, must
            // be erased from where they were.
            for (size_t i = 0; i < nMid; ++i)
                if (!_keepNew[i]) {
                    const Box& b = _cur.boxes[head + i];
                    region.Add(b.x0, b.y0, b.x1, b.y1);
                }
            for (size_t j = 0; j < mMid; ++j)
                if (!_keepOld[j]) {
                    const Box& b = _prev.boxes[head + j];
                    region.Add(b.x0, b.y0, b.x1, b.y1);
                }
        }
    }
    region.Finish();
    // After the swap _prev holds this frame, which is what BoxOf reads.
    std::swap(_cur, _prev);
    _prevWidth = _width;
    _prevHeight = _height;
    _valid = true;
}

}  // namespace Engine
