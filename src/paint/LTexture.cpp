/*
 * Keeps a colour grid in one of two places: in its own array, or directly in the pixels of a bound
 * RGBA32 texture. Grid() picks the place, and for a bound texture it first compares sizes and may
 * drop the grid, so methods call it before they trust the grid extents. Block reads and writes
 * pass shape, length and bounds tests before the first texel is copied. Writes raise the version
 * and reach the bound texture at once, but Apply must follow for the upload.
 */
#include "paint/LTexture.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string>

#include "engine/util/Log.h"
#include "paint/BlockCheck.h"

namespace LumoPaint {

namespace {
constexpr const char* TEXTURE_IS_NULL = "texture is null!";

}  // namespace

std::shared_ptr<LTexture> LTexture::Create(std::shared_ptr<Engine::Texture2D> texture) {
    if (!texture) {
        Engine::Log::Error(TEXTURE_IS_NULL);
        return std::shared_ptr<LTexture>(new LTexture());
    }
    // Other formats and empty textures take the path below, where the grid is a converted copy and
    // writes go to both places.
    if (texture->format() == Engine::TextureFormat::RGBA32 && texture->width() > 0 && texture->height() > 0) {
        // The texture's pixels are the grid: painted once, uploaded from there.
        std::shared_ptr<LTexture> result(new LTexture());
        result->_width = result->_gridWidth = texture->width();
        result->_height = result->_gridHeight = texture->height();
        result->_shared = true;
        result->_myTexture = std::move(texture);
        return result;
    }
    // The grid is copied before the pointer is moved into the result; after the move, texture
    // would be null.
    auto result = CreateArrayOnly(texture.get());
    result->_myTexture = std::move(texture);
    return result;
}

// Compares the texture's present size with the extents recorded at creation, since offsets built
// from the old width would address wrong texels. On a mismatch the extents become 0 x 0, so later
// calls stop at the first test and the error is logged once.
Color32* LTexture::SharedGrid() const {
    if (!_myTexture || _gridWidth <= 0 || _gridHeight <= 0) return nullptr;
    if (_myTexture->width() != _gridWidth || _myTexture->height() != _gridHeight) {
        Engine::Log::Error("LTexture: its texture was resized from " + std::to_string(_gridWidth) + "x" +
                           std::to_string(_gridHeight) + "; the grid is gone");
        // Const readers get here too, through Grid(), so dropping the grid has to cast const away.
        // The version is raised so that values cached from the old grid are seen as stale.
        auto* self = const_cast<LTexture*>(this);
        self->_gridWidth = self->_gridHeight = 0;
        self->_myTexture.reset();
        ++self->_version;
        return nullptr;
    }
    return _myTexture->MutablePixels();
}

std::vector<Color32> LTexture::GetColorsCopy() const {
    if (!_shared) return _colors;
    const Color32* g = Grid();
    return g ? std::vector<Color32>(g, g + static_cast<size_t>(_gridWidth) * _gridHeight) : std::vector<Color32>{};
}

std::shared_ptr<LTexture> LTexture::CreateArrayOnly(const Engine::Texture2D* texture) {
    std::shared_ptr<LTexture> result(new LTexture());
    if (!texture) {
        Engine::Log::Error(TEXTURE_IS_NULL);
        return result;
    }
    result->_width = result->_gridWidth = texture->width();
    result->_height = result->_gridHeight = texture->height();
    result->_colors = texture->GetPixels32();
    return result;
}

std::shared_ptr<LTexture> LTexture::CreateArrayOnly(const Engine::Texture2D* texture, Engine::Rect rect) {
    std::shared_ptr<LTexture> result(new LTexture());
    if (!texture) {
        Engine::Log::Error(TEXTURE_IS_NULL);
        return result;
    }
    // Out-of-range floats would make the int conversions undefined.
    auto toInt = [](float v) { return v > -1e9f && v < 1e9f ? static_cast<int>(v) : -1; };
    const int x = toInt(rect.x), y = toInt(rect.y), w = toInt(rect.width), h = toInt(rect.height);
    if (!Detail::CheckBlockShape("CreateArrayOnly: ", x, y, w, h) ||
        !Detail::CheckBlockBounds("CreateArrayOnly: ", x, y, w, h, texture->width(), texture->height()))
        return result;
    result->_width = result->_gridWidth = w;
    result->_height = result->_gridHeight = h;
    result->_colors.resize(static_cast<size_t>(w) * h);
    for (int j = 0; j < h; ++j) {
        for (int i = 0; i < w; ++i) {
            const Engine::Color c = texture->GetPixel(x + i, y + j);
            result->_colors[static_cast<size_t>(j) * w + i] = {FloatToByteTruncated(c.r), FloatToByteTruncated(c.g),
                                                                FloatToByteTruncated(c.b), FloatToByteTruncated(c.a)};
        }
    }
    return result;
}

std::shared_ptr<LTexture> LTexture::CreateArrayOnly(const LTexture* lTexture) {
    std::shared_ptr<LTexture> result(new LTexture());
    if (!lTexture) {
        Engine::Log::Error(TEXTURE_IS_NULL);
        return result;
    }
    // The colours are taken first because GetColorsCopy may drop a resized shared grid. The grid
    // extents read afterwards are then 0 x 0 and agree with the empty array. The copy is never
    // bound to a texture and has its own id.
    result->_colors = lTexture->GetColorsCopy();
    result->_width = lTexture->_width;
    result->_height = lTexture->_height;
    result->_gridWidth = lTexture->_gridWidth;
    result->_gridHeight = lTexture->_gridHeight;
    return result;
}

std::shared_ptr<LTexture> LTexture::CreateArrayOnly(int width, int height) {
    std::shared_ptr<LTexture> result(new LTexture());
    // Zero is accepted: 0 x 5 keeps those extents but holds no texels, so HasGrid() is false.
    if (width < 0 || height < 0) {
        Engine::Log::Error("CreateArrayOnly: width [" + std::to_string(width) + "] and height [" +
                           std::to_string(height) + "] must not be negative!");
        return result;
    }
    result->_width = result->_gridWidth = width;
    result->_height = result->_gridHeight = height;
    // Widening before the multiplication avoids int overflow: 50000 x 50000 is 2500000000, more
    // than a 32-bit int holds.
    result->_colors.assign(static_cast<size_t>(width) * height, Color32{});
    return result;
}

// The atomic increment gives grids made on different threads different ids. The first id is 1, so
// 0 can stand for "no grid yet" in a reader's cache.
uint64_t LTexture::NextId() {
    static std::atomic<uint64_t> counter{0};
    return ++counter;
}

bool LTexture::CheckBlock(const char* prefix, int x, int y, int width, int height) const {
    Grid();  // a shared grid whose texture was resized is dropped before the bounds are read
    return Detail::CheckBlockShape(prefix, x, y, width, height) &&
           Detail::CheckBlockBounds(prefix, x, y, width, height, _gridWidth, _gridHeight);
}

// Differs from CheckBlock by the length test, which sits between shape and bounds; the first test
// that fails ends the chain. Grid() runs first so that the bounds are those of the grid as it is
// now.
bool LTexture::CheckGetPixels(int x, int y, int width, int height, size_t arrayLength) const {
    constexpr const char* prefix = "GetPixels: ";
    Grid();
    return Detail::CheckBlockShape(prefix, x, y, width, height) &&
           Detail::CheckArrayLength(prefix, "arrayToFill", arrayLength, width, height) &&
           Detail::CheckBlockBounds(prefix, x, y, width, height, _gridWidth, _gridHeight);
}

bool LTexture::GetPixels(int x, int y, int width, int height, Color32* arrayToFill, size_t length) const {
    // A null array counts as one of length 0, whatever length was passed.
    if (!CheckGetPixels(x, y, width, height, arrayToFill ? length : 0)) return false;
    if (width == 0 || height == 0) return true;
    const Color32* src = Grid() + static_cast<size_t>(y) * _gridWidth + x;
    for (int j = 0; j < height; ++j, src += _gridWidth, arrayToFill += width)
        std::memcpy(arrayToFill, src, static_cast<size_t>(width) * sizeof(Color32));
    return true;
}

bool LTexture::GetPixels(int x, int y, int width, int height, std::vector<Color32>& arrayToFill) const {
    return GetPixels(x, y, width, height, arrayToFill.data(), arrayToFill.size());
}

std::vector<Color32> LTexture::GetPixels(int x, int y, int width, int height) const {
    std::vector<Color32> result(width > 0 && height > 0 ? static_cast<size_t>(width) * height : 0);
    GetPixels(x, y, width, height, result);
    return result;
}

bool LTexture::GetPixels(std::vector<Color32>& arrayToFill) const {
    return GetPixels(0, 0, _gridWidth, _gridHeight, arrayToFill);
}

std::vector<Color32> LTexture::GetPixels() const { return GetPixels(0, 0, _gridWidth, _gridHeight); }

bool LTexture::SetPixels(int x, int y, int width, int height, const std::vector<Color32>& colors) {
    return SetPixels(x, y, width, height, colors.data(), colors.size());
}

bool LTexture::SetPixels(int x, int y, int width, int height, const Color32* colors, size_t count) {
    constexpr const char* prefix = "SetPixels: ";
    if (!CheckBlock(prefix, x, y, width, height) ||
        !Detail::CheckArrayLength(prefix, "colors", colors ? count : 0, width, height))
        return false;
    if (width == 0 || height == 0) return true;
    // All tests have passed by now, so a refused block has touched neither the texture nor the
    // array. For a shared grid this call is the whole write; otherwise the same rows are copied
    // into the array below.
    if (_myTexture) _myTexture->SetPixels32(x, y, width, height, colors);
    if (_shared) {  // that was the grid
        ++_version;
        return true;
    }
    Color32* dst = _colors.data() + static_cast<size_t>(y) * _gridWidth + x;
    for (int j = 0; j < height; ++j, dst += _gridWidth, colors += width)
        std::memcpy(dst, colors, static_cast<size_t>(width) * sizeof(Color32));
    ++_version;
    return true;
}

Engine::Color32* LTexture::MirrorOfGrid() {
    // Equal sizes mean that one offset addresses the same texel in both buffers, which is what
    // lets a writer fill them in a single pass.
    if (_shared || !_myTexture || _colors.empty() || _myTexture->width() != _gridWidth || _myTexture->height() != _gridHeight)
        return nullptr;
    return _myTexture->MutablePixels();
}

// Testing the two ends is enough, since the run stays in one row. In an 8-wide grid, x = 5 with n
// = 3 ends at 7 and passes; n = 4 ends at 8 and is ignored without a log line. A shared grid
// already holds the texels in the texture, so only the region is marked dirty.
void LTexture::RowWritten(int x, int y, int n) {
    if (n <= 0 || !Grid() || !Inside(x, y) || !Inside(x + n - 1, y)) return;
    if (_shared) {
        if (_myTexture) _myTexture->MarkDirty({x, y, n, 1});
    } else if (_myTexture) {
        _myTexture->SetPixels32(x, y, n, 1, _colors.data() + static_cast<size_t>(y) * _gridWidth + x);
    }
    ++_version;
}

bool LTexture::SetPixels(const std::vector<Color32>& colors) {
    return SetPixels(0, 0, _gridWidth, _gridHeight, colors);
}

void LTexture::SetPixel(int x, int y, Color32 color) {
    // Grid() must come before Inside(), because it may set the extents to 0 x 0.
    if (!Grid() || !Inside(x, y)) return;
    if (!_shared) _colors[static_cast<size_t>(y) * _gridWidth + x] = color;
    if (_myTexture) _myTexture->SetPixel32(x, y, color);
    ++_version;
}

void LTexture::Apply() {
    if (!_myTexture) {
        Engine::Log::Error("MyTexture is null! Maybe LTexture in arrayOnly mode!");
        return;
    }
    _myTexture->Apply();
}

void LTexture::Clear() {
    _myTexture.reset();
    // With the flag off, Grid() looks at the array, finds it empty and answers null instead of
    // asking for a texture that is no longer held.
    _shared = false;
    _colors.clear();
    _colors.shrink_to_fit();
    _gridWidth = _gridHeight = 0;
    ++_version;
}

}  // namespace LumoPaint
