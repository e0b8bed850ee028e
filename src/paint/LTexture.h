#pragma once
// CPU-side RGBA8 grid that the painting engine reads and writes instead of
// reading pixels back from the renderer. Optionally bound to a platform
// texture: every write goes through to it (staged, uploaded by Apply). A
// bound RGBA32 texture's own pixels are the grid (one copy, written once);
// should that texture change size under it, the grid is dropped.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/render/Texture2D.h"

namespace LumoPaint {

using Engine::Color32;

class LTexture {
public:
    // Bound to the texture, which it then owns (Clear destroys it).
    static std::shared_ptr<LTexture> Create(std::shared_ptr<Engine::Texture2D> texture);
    static std::shared_ptr<LTexture> CreateArrayOnly(const Engine::Texture2D* texture);
    // Block ((int) x, (int) y) of (int) width x (int) height, read as float colours.
    static std::shared_ptr<LTexture> CreateArrayOnly(const Engine::Texture2D* texture, Engine::Rect rect);
    static std::shared_ptr<LTexture> CreateArrayOnly(const LTexture* lTexture);
    // Transparent black.
    static std::shared_ptr<LTexture> CreateArrayOnly(int width, int height);

    LTexture(const LTexture&) = delete;
    LTexture& operator=(const LTexture&) = delete;

    int Width() const { return _width; }
    int Height() const { return _height; }
    const std::shared_ptr<Engine::Texture2D>& MyTexture() const { return _myTexture; }
    // False once cleared (or for an empty LTexture); Width/Height keep their values.
    bool HasGrid() const { return Grid() != nullptr; }

    std::vector<Color32> GetColorsCopy() const;

    // Block with its lower-left texel at (x, y), in block order (i + j * width).
    // Failures log and leave the array untouched; the answer says whether it copied.
    bool GetPixels(int x, int y, int width, int height, std::vector<Color32>& arrayToFill) const;
    std::vector<Color32> GetPixels(int x, int y, int width, int height) const;
    bool GetPixels(std::vector<Color32>& arrayToFill) const;
    // The same tests and log lines as GetPixels, without copying: lets a caller
    // that copies row by row refuse the whole block before the first row.
    bool CheckGetPixels(int x, int y, int width, int height, size_t arrayLength) const;
    // Into arrayToFill[0 .. length), same tests.
    bool GetPixels(int x, int y, int width, int height, Color32* arrayToFill, size_t length) const;
    std::vector<Color32> GetPixels() const;

    // Writes the block (first to MyTexture when bound); on failure nothing changes.
    bool SetPixels(int x, int y, int width, int height, const std::vector<Color32>& colors);
    bool SetPixels(int x, int y, int width, int height, const Color32* colors, size_t count);
    bool SetPixels(const std::vector<Color32>& colors);

    // One texel. Callers keep x and y inside the grid; outside (or on a cleared
    // grid) GetPixel answers transparent black and SetPixel does nothing.
    Color32 GetPixel(int x, int y) const {
        const Color32* grid = Grid();  // first: a shared grid may be dropped here
        if (!grid || !Inside(x, y)) return {};
        return grid[static_cast<size_t>(y) * _gridWidth + x];
    }
    void SetPixel(int x, int y, Color32 color);

    // Uploads MyTexture.
    void Apply();
    // Destroys MyTexture and drops the grid.
    void Clear();

    // Id() is never shared by two grids and Version() changes on every write,
    // so readers can cache what they derive from a grid.
    uint64_t Id() const { return _id; }
    uint64_t Version() const { return _version; }
    // Row-major grid (row 0 at the bottom), or null when there is none.
    const Color32* Data() const { return Grid(); }
    // The same grid for writers that change it in place; each changed run
    // then goes to MyTexture through RowWritten.
    Color32* MutableData() { return Grid(); }
    // Copies n texels of row y from x on (already written in the grid) to
    // MyTexture when bound, and counts as a write.
    void RowWritten(int x, int y, int n);
    // MyTexture's pixels when it matches the grid texel for texel (same size)
    // but is a copy of its own, for writers that put each row into both in one
    // pass; null otherwise (also when those pixels are the grid itself).
    // Such writes count through WrittenThrough, and the writer marks the texture dirty.
    Engine::Color32* MirrorOfGrid();
    void WrittenThrough() { ++_version; }

private:
    LTexture() = default;
    bool Inside(int x, int y) const {
        return static_cast<unsigned>(x) < static_cast<unsigned>(_gridWidth) &&
               static_cast<unsigned>(y) < static_cast<unsigned>(_gridHeight);
    }
    // The grid's texels: our own array, or the bound texture's pixels; null
    // when there is none (cleared, empty, or the shared texture resized).
    Color32* Grid() const {
        if (!_shared) return _colors.empty() ? nullptr : const_cast<Color32*>(_colors.data());
        return SharedGrid();
    }
    Color32* SharedGrid() const;
    bool CheckBlock(const char* prefix, int x, int y, int width, int height) const;

    std::vector<Color32> _colors;  // the grid, unless _shared
    bool _shared = false;          // the grid is MyTexture's pixels
    std::shared_ptr<Engine::Texture2D> _myTexture;
    int _width = 0, _height = 0;
    // Extent of the grid actually held: 0 x 0 after Clear.
    int _gridWidth = 0, _gridHeight = 0;
    uint64_t _id = NextId();
    uint64_t _version = 0;
    static uint64_t NextId();
};

// Float colour channel to byte: clamped to 0..1, times 255, truncated.
inline uint8_t FloatToByteTruncated(float v) {
    if (!(v > 0.0f)) return 0;  // also NaN
    if (v > 1.0f) v = 1.0f;
    return static_cast<uint8_t>(v * 255.0f);
}

}  // namespace LumoPaint
