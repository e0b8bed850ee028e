/*
 * Copies a texture's alpha channel into a byte grid that the mask owns, so later changes to the
 * texture don't reach it. Both Create overloads hand back an object even when they refuse the
 * input; it then has no grid and a size of 0 x 0. Block reads end in one checked row copy, and
 * Clear drops the grid while Width and Height keep their values.
 */
#include "paint/LMask.h"

#include <cstring>

#include "engine/util/Log.h"
#include "paint/BlockCheck.h"
#include "paint/LTexture.h"

namespace LumoPaint {

std::shared_ptr<LMask> LMask::Create(const Engine::Texture2D* texture) {
    std::shared_ptr<LMask> result(new LMask());
    if (!texture) {
        Engine::Log::Error("texture is null!");
        return result;
    }
    result->_width = result->_gridWidth = texture->width();
    result->_height = result->_gridHeight = texture->height();
    const auto& pixels = texture->GetPixels32();
    result->_alphas.resize(pixels.size());
    for (size_t i = 0; i < pixels.size(); ++i) result->_alphas[i] = pixels[i].a;
    return result;
}

std::shared_ptr<LMask> LMask::Create(const Engine::Texture2D* texture, Engine::Rect rect) {
    std::shared_ptr<LMask> result(new LMask());
    if (!texture) {
        Engine::Log::Error("texture is null!");
        return result;
    }
    // NaN and values at or beyond 1e9 either way become -1, because converting a float outside
    // int's range is undefined. The rest truncate toward zero, so 3.9 gives 3.
    auto toInt = [](float v) { return v > -1e9f && v < 1e9f ? static_cast<int>(v) : -1; };
    const int x = toInt(rect.x), y = toInt(rect.y), w = toInt(rect.width), h = toInt(rect.height);
    if (!Detail::CheckBlockShape("Create: ", x, y, w, h) ||
        !Detail::CheckBlockBounds("Create: ", x, y, w, h, texture->width(), texture->height()))
        return result;
    result->_width = result->_gridWidth = w;
    result->_height = result->_gridHeight = h;
    result->_alphas.resize(static_cast<size_t>(w) * h);
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i)
            result->_alphas[static_cast<size_t>(j) * w + i] = FloatToByteTruncated(texture->GetPixel(x + i, y + j).a);
    return result;
}

bool LMask::GetAlphas(int x, int y, int width, int height, std::vector<uint8_t>& arrayToFill) const {
    constexpr const char* prefix = "GetAlphas: ";
    if (!Detail::CheckBlockShape(prefix, x, y, width, height) ||
        !Detail::CheckArrayLength(prefix, "arrayToFill", arrayToFill.size(), width, height) ||
        !Detail::CheckBlockBounds(prefix, x, y, width, height, _gridWidth, _gridHeight))
        return false;
    if (width == 0 || height == 0) return true;
    // The source steps by the grid's width and the target by the block's, which packs the rows: a
    // 3-wide block at (2, 1) of a 10-wide grid copies from 12, then 22, to 0, then 3.
    const uint8_t* src = _alphas.data() + static_cast<size_t>(y) * _gridWidth + x;
    uint8_t* dst = arrayToFill.data();
    for (int j = 0; j < height; ++j, src += _gridWidth, dst += width) std::memcpy(dst, src, static_cast<size_t>(width));
    return true;
}

std::vector<uint8_t> LMask::GetAlphas(int x, int y, int width, int height) const {
    // Testing the signs first keeps a negative size from turning into a huge size_t. A refused
    // block comes back as zeros.
    std::vector<uint8_t> result(width > 0 && height > 0 ? static_cast<size_t>(width) * height : 0);
    GetAlphas(x, y, width, height, result);
    return result;
}

bool LMask::GetAlphas(std::vector<uint8_t>& arrayToFill) const {
    return GetAlphas(0, 0, _gridWidth, _gridHeight, arrayToFill);
}

void LMask::Clear() {
    _alphas.clear();
    _alphas.shrink_to_fit();
    _gridWidth = _gridHeight = 0;
}

}  // namespace LumoPaint
