#pragma once
// What changed on screen since the last frame. A frame is a sequence of
// clears and draw items; the tracker matches it against the last frame's
// sequence (same content, same order among the matched ones) and marks the
// screen boxes of everything that did not match. Outside those boxes every
// pixel is covered by the same items in the same order as before, so it
// keeps its value: redrawing only the marked tiles gives the full frame.
#include <cstdint>
#include <vector>

#include "engine/math/Color.h"
#include "engine/render/Rasterizer.h"

namespace Engine {

class DamageTracker {
public:
    struct Box {
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // pixels [x0, x1) x [y0, y1), top-left origin
        bool Empty() const { return x1 <= x0 || y1 <= y0; }
    };

    // Starts this frame's sequence on a target of the given size.
    void Begin(int width, int height);
    void AddClear(Color color);
    void AddItems(const DrawItem* items, size_t count);
    // Marks what differs from the last finished frame (everything after
    // Invalidate, a size change, or when the frame does not start with a
    // clear) and keeps this frame for the next comparison.
    void Finish(DrawRegion& region);
    // The next Finish marks the whole target.
    void Invalidate() { _valid = false; }

    // Screen box of record i (clears and items, in order) of the last finished frame.
    const Box& BoxOf(size_t record) const { return _prev.boxes[record]; }

    // Where only the pixels of a texture changed under an item that stayed,
    // the damage is the screen box of the changed texels (false: the item's
    // whole box, as for any other change).
    void SetTexelDamage(bool on) { _texelDamage = on; }

    // Exact content of one record (padding and unused vertices zeroed), but
    // for the contents of its textures (their versions stand beside it).
    struct Key {
        uint64_t tex[2];
        uint32_t texInfo[2][2];  // width | height << 16, filter | wrap << 4 | format << 8
        float verts[8 * 6];
        float tint[4];
        float param;
        int32_t clip[4];
        uint8_t kind, count, shader, bilinear;
    };

private:
    struct Contents {
        uint64_t version[2] = {0, 0};
        const DrawItem* item = nullptr;  // valid until Finish
    };
    struct Frame {
        std::vector<Key> keys;
        std::vector<uint64_t> hashes;
        std::vector<Box> boxes;
        std::vector<Contents> contents;
        void Clear() {
            keys.clear();
            hashes.clear();
            boxes.clear();
            contents.clear();
        }
    };
    void Push(const Key& key, const Box& box, const Contents& contents);
    // Record i of this frame is the same as record j of the last: marks what
    // its textures' new pixels changed.
    void Kept(size_t i, size_t j, DrawRegion& region) const;

    Frame _cur, _prev;
    int _width = 0, _height = 0, _prevWidth = -1, _prevHeight = -1;
    bool _valid = false;
    bool _texelDamage = true;
    // Scratch of the matching, kept between frames.
    std::vector<std::pair<uint64_t, uint32_t>> _oldSorted, _newSorted;
    std::vector<int32_t> _match, _tails, _tailIdx, _pred;
    std::vector<uint8_t> _keepOld, _keepNew;
};

}  // namespace Engine
