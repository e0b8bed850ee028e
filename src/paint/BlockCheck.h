/*
 * Tests whether a block fits a grid and its pixel array, answering true to go on and false after
 * logging an error that opens with the caller's prefix. The three tests are independent and touch
 * no grid data. The length and bounds tests do not look for negative values, so their answers mean
 * something only once the shape test has passed.
 */
#pragma once
// The shared bounds tests of the grid block operations, with their log lines.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/util/Log.h"

namespace LumoPaint::Detail {

// Negative positions or sizes are refused before anything is indexed.
inline bool CheckBlockShape(const char* prefix, int x, int y, int width, int height) {
    if (x >= 0 && y >= 0 && width >= 0 && height >= 0) return true;
    Engine::Log::Error(std::string(prefix) + "x [" + std::to_string(x) + "], y [" + std::to_string(y) + "], width [" +
                       std::to_string(width) + "] and height [" + std::to_string(height) +
                       "] must not be negative!");
    return false;
}

inline bool CheckArrayLength(const char* prefix, const char* arrayName, size_t length, int width, int height) {
    const int64_t needed = static_cast<int64_t>(width) * height;
    // An empty block needs no entries, so width 0 passes with an array of any length. A 4 x 3
    // block needs 12 entries: 12 pass, 11 are refused.
    if (needed <= 0 || static_cast<uint64_t>(length) >= static_cast<uint64_t>(needed)) return true;
    Engine::Log::Error(std::string(prefix) + arrayName + " is too small! " + arrayName + ".Length [" +
                       std::to_string(length) + "] and [" + std::to_string(needed) + "] is requied");
    return false;
}

// 64-bit sums: x + width may not fit an int.
inline bool CheckBlockBounds(const char* prefix, int x, int y, int width, int height, int totalWidth,
                             int totalHeight) {
    const int64_t right = static_cast<int64_t>(x) + width;
    // The edge is exclusive: x 60 with width 4 gives 64 and fits a grid 64 wide, x 61 gives 65 and
    // does not.
    if (right > totalWidth) {
        Engine::Log::Error(std::string(prefix) + "x + width [" + std::to_string(right) + "] out of bounds! TotalWidth [" +
                           std::to_string(totalWidth) + "]");
        return false;
    }
    const int64_t top = static_cast<int64_t>(y) + height;
    if (top > totalHeight) {
        Engine::Log::Error(std::string(prefix) + "y + height [" + std::to_string(top) +
                           "] out of bounds! TotalHeight [" + std::to_string(totalHeight) + "]");
        return false;
    }
    return true;
}

}  // namespace LumoPaint::Detail
