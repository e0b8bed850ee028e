/*
 * Turns each frame into parallel lists of keys, hashes, boxes and texture versions, and compares
 * them with the previous frame's lists to fill a DrawRegion. Begin sets the size and empties the
 * current lists, AddClear and AddItems append records in drawing order, and Finish matches, marks
 * and swaps the two frames. Records match only when their key bytes are equal; the hash just makes
 * the search quick. Texture contents stay outside the key, so an item whose picture alone changed
 * still matches, and Kept can then mark less than its whole box.
 */
#include "engine/render/DamageTracker.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/render/RasterItem.h"
#include "engine/render/Texture2D.h"

namespace Engine {

namespace {

// HashKey reads the key as whole 64-bit words (264 bytes make 33); with any other size the last
// bytes would be left out of the hash.
static_assert(sizeof(DamageTracker::Key) % 8 == 0);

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

// A null texture leaves its key slots zero and its version at 0, so untextured records still
// compare equal.
void Stamp(const Texture2D* t, DamageTracker::Key& k, uint64_t& version, int i) {
    if (!t) return;
    k.tex[i] = t->Uid();
    version = t->ContentVersion();
    // Each size gets 16 bits: 256 x 128 gives 256 + 128 * 65536 = 8388864. A width of 65536 or
    // more would spill into the height.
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
        // An infinite or NaN corner gives no usable bounds, so the whole target stands in, clip
        // included.
        if (!std::isfinite(v.x) || !std::isfinite(v.y)) return {0, 0, w, h};
        minX = std::min(minX, v.x);
        maxX = std::max(maxX, v.x);
        minY = std::min(minY, v.y);
        maxY = std::max(maxY, v.y);
    }
    // Converting a float outside the range of int is undefined, so far-off corners are pulled in
    // before the casts.
    auto clampF = [](float v) { return std::clamp(v, -1e8f, 1e8f); };
    // A row counts when its centre lies in the span: y from 10.2 to 12.7 gives ceil(9.7) = 10 and
    // ceil(12.2) = 13, so rows 10 to 12. The same span in x gives columns 8 to 13 with the spare
    // pixel on both sides.
    b.y0 = std::max({static_cast<int>(std::ceil(clampF(minY - 0.5f))), 0, it.clip[1]});
    b.y1 = std::min({static_cast<int>(std::ceil(clampF(maxY - 0.5f))), h, it.clip[3]});
    b.x0 = std::max({static_cast<int>(std::floor(clampF(minX - 0.5f))) - 1, 0, it.clip[0]});
    b.x1 = std::min({static_cast<int>(std::ceil(clampF(maxX - 0.5f))) + 1, w, it.clip[2]});
    if (b.Empty()) b = {};
    return b;
}

// The pixels that read changed texels [x0, x1) x [y0, y1) of uv set `set`
// (bilinear taps reach a texel from one texel either side; at the edge of a
// clamped texture it stands for everything beyond); false where the mapping
// gives no such box and the item's own box must do.
bool TexelBox(const DrawItem& it, int set, const Texture2D& tex, const RectInt& texels, DamageTracker::Box& out) {
    using namespace RasterDetail;
    // A repeated texture can show one texel in many places, which a single box cannot describe.
    if (tex.wrapMode == TextureWrapMode::Repeat) return false;
    Gradient gs, gt;
    if (!TexelPlanes(it, set, tex.width(), tex.height(), gs, gt)) return false;
    float sMin = 1e30f, sMax = -1e30f, tMin = 1e30f, tMax = -1e30f;
    for (int i = 0; i < it.count; ++i) {
        const float x = it.verts[i].x, y = it.verts[i].y;
        sMin = std::min(sMin, gs.At(x, y)), sMax = std::max(sMax, gs.At(x, y));
        tMin = std::min(tMin, gt.At(x, y)), tMax = std::max(tMax, gt.At(x, y));
    }
    // The rasterizer's 16.16 coordinates stop at +-30000 texels.
    constexpr float LIMIT = 29000.0f;
    // Written as a negated test so that NaN fails it too; the same goes for the tests of det and
    // of the final bounds.
    if (!(sMin > -LIMIT && sMax < LIMIT && tMin > -LIMIT && tMax < LIMIT)) return false;
    const float det = gs.dx * gt.dy - gs.dy * gt.dx;
    if (!(std::fabs(det) > 1e-12f)) return false;
    // Slack for the fixed-point steps along a row.
    constexpr float SLACK = 0.25f;
    // Texels [10, 14) widen to 8.75 and 14.25. A change touching the texture's edge reaches out to
    // the furthest coordinate the item uses, because clamped pixels out there read the edge texel.
    const float s0 = texels.x == 0 ? std::min(sMin, -1.0f) : static_cast<float>(texels.x - 1) - SLACK;
    const float s1 = texels.xMax() >= tex.width() ? std::max(sMax, static_cast<float>(tex.width()))
                                                  : static_cast<float>(texels.xMax()) + SLACK;
    const float t0 = texels.y == 0 ? std::min(tMin, -1.0f) : static_cast<float>(texels.y - 1) - SLACK;
    const float t1 = texels.yMax() >= tex.height() ? std::max(tMax, static_cast<float>(tex.height()))
                                                   : static_cast<float>(texels.yMax()) + SLACK;
    float xMin = 1e30f, xMax = -1e30f, yMin = 1e30f, yMax = -1e30f;
    // Both planes are linear, so the inverse images of the four texel corners bound all affected
    // pixels, even under rotation or skew.
    for (float s : {s0, s1})
        for (float t : {t0, t1}) {
            // Pixel centre where the texel coordinates are (s, t).
            const float ds = s - gs.c, dt = t - gt.c;
            const float x = (gt.dy * ds - gs.dy * dt) / det, y = (gs.dx * dt - gt.dx * ds) / det;
            xMin = std::min(xMin, x), xMax = std::max(xMax, x);
            yMin = std::min(yMin, y), yMax = std::max(yMax, y);
        }
    if (!(xMin > -1e8f && xMax < 1e8f && yMin > -1e8f && yMax < 1e8f)) return false;
    out.x0 = static_cast<int>(std::floor(xMin - 0.5f)) - 1;
    out.y0 = static_cast<int>(std::floor(yMin - 0.5f)) - 1;
    out.x1 = static_cast<int>(std::ceil(xMax - 0.5f)) + 2;
    out.y1 = static_cast<int>(std::ceil(yMax - 0.5f)) + 2;
    return true;
}

}  // namespace

// Needed before any Add call: item boxes are cut to this size, and after the swap in Finish the
// current lists still hold an older frame.
void DamageTracker::Begin(int width, int height) {
    _cur.Clear();
    _width = width;
    _height = height;
}

void DamageTracker::Push(const Key& key, const Box& box, const Contents& contents) {
    _cur.keys.push_back(key);
    _cur.hashes.push_back(HashKey(key));
    _cur.boxes.push_back(box);
    _cur.contents.push_back(contents);
}

// Relies on the two keys being equal, so both records name the same textures and only the versions
// can differ. From the old record only the versions are read; its item pointer may be stale by
// now.
void DamageTracker::Kept(size_t i, size_t j, DrawRegion& region) const {
    const Contents &now = _cur.contents[i], &before = _prev.contents[j];
    // Clears leave here, since their versions are both 0; they have no item to read below.
    if (now.version[0] == before.version[0] && now.version[1] == before.version[1]) return;
    const Box& whole = _cur.boxes[i];
    for (int set = 0; set < 2; ++set) {
        if (now.version[set] == before.version[set]) continue;
        const Texture2D* tex = set ? now.item->texture2 : now.item->texture;
        RectInt texels;
        Box b;
        if (!_texelDamage || !tex->ChangedSince(before.version[set], texels) ||
            !TexelBox(*now.item, set, *tex, texels, b)) {
            // The whole box covers anything the other texture could add, so the loop can stop.
            region.Add(whole.x0, whole.y0, whole.x1, whole.y1);
            return;
        }
        if (!texels.Empty())
            region.Add(std::max(b.x0, whole.x0), std::max(b.y0, whole.y0), std::min(b.x1, whole.x1),
                       std::min(b.y1, whole.y1));
    }
}

void DamageTracker::AddClear(Color color) {
    Key k;
    // Keys are compared as raw bytes, so everything not set below must be zero. Alpha is not
    // recorded: clears differing only in alpha match.
    std::memset(&k, 0, sizeof k);
    k.kind = 1;
    k.tint[0] = color.r;
    k.tint[1] = color.g;
    k.tint[2] = color.b;
    Push(k, {0, 0, _width, _height}, Contents{});
}

void DamageTracker::AddItems(const DrawItem* items, size_t count) {
    for (size_t n = 0; n < count; ++n) {
        const DrawItem& it = items[n];
        Key k;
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
        // Slots past the item's count stay zero, so leftover vertex data cannot spoil a match.
        const int used = std::min<int>(it.count, 8);
        for (int i = 0; i < used; ++i) {
            const DrawVertex& v = it.verts[i];
            float* o = k.verts + i * 6;
            o[0] = v.x, o[1] = v.y, o[2] = v.u, o[3] = v.v, o[4] = v.u2, o[5] = v.v2;
        }
        Contents c;
        // Kept reads the item through this pointer, so the array must neither move nor be freed
        // before Finish; a vector that grows in between may do both.
        c.item = &it;
        Stamp(it.texture, k, c.version[0], 0);
        Stamp(it.texture2, k, c.version[1], 1);
        Push(k, ItemBox(it, _width, _height), c);
    }
}

void DamageTracker::Finish(DrawRegion& region) {
    region.Reset(_width, _height);
    // Without a clear in front, the pixels would also depend on what the target held before, and
    // matching records would prove nothing.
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
        for (; head < n && head < m && same(head, head); ++head) Kept(head, head, region);
        size_t tail = 0;
        // The bounds stop the tail from reusing head records. With A B C D before and A X B C D
        // now, head is 1 and tail is 3, so only X is left to mark.
        for (; tail < n - head && tail < m - head && same(n - 1 - tail, m - 1 - tail); ++tail)
            Kept(n - 1 - tail, m - 1 - tail, region);
        const size_t nMid = n - head - tail, mMid = m - head - tail;
        if (nMid || mMid) {
            // Pair equal records of the middles (k-th occurrence with k-th),
            // then keep the longest run of pairs in the same order.
            _newSorted.clear();
            _oldSorted.clear();
            for (size_t i = 0; i < nMid; ++i) _newSorted.push_back({_cur.hashes[head + i], static_cast<uint32_t>(i)});
            for (size_t j = 0; j < mMid; ++j) _oldSorted.push_back({_prev.hashes[head + j], static_cast<uint32_t>(j)});
            // Ties on the hash sort by index, which is what pairs the k-th occurrence with the
            // k-th.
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
                    // Different keys with the same hash stay unmatched, which costs extra
                    // redrawing but never hides a change.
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
                // _tails[pos] is the smallest old position that ends a run of pos + 1 pairs.
                // Matches 2, 0, 1 give tails {2}, {0}, {0, 1}, so new records 1 and 2 are kept and
                // record 0 counts as changed.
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
            // Walks the longest run backwards through _pred; matched records outside it changed
            // their order and are marked below like unmatched ones.
            for (int32_t i = _tailIdx.empty() ? -1 : _tailIdx.back(); i >= 0; i = _pred[i]) {
                _keepNew[i] = 1;
                _keepOld[_match[i]] = 1;
                Kept(head + i, head + _match[i], region);
            }
            for (size_t i = 0; i < nMid; ++i)
                if (!_keepNew[i]) {
                    const Box& b = _cur.boxes[head + i];
                    region.Add(b.x0, b.y0, b.x1, b.y1);
                }
            // The old boxes count as well, since whatever a removed or moved record covered has to
            // be drawn again.
            for (size_t j = 0; j < mMid; ++j)
                if (!_keepOld[j]) {
                    const Box& b = _prev.boxes[head + j];
                    region.Add(b.x0, b.y0, b.x1, b.y1);
                }
        }
    }
    region.Finish();
    // The finished frame becomes the one BoxOf and the next Finish read, while the older lists
    // keep their memory for reuse.
    std::swap(_cur, _prev);
    _prevWidth = _width;
    _prevHeight = _height;
    _valid = true;
}

}  // namespace Engine
