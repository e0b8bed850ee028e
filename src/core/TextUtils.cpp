/*
 * Tests bytes as unsigned char, because std::isspace is undefined for negative values.
 */
#include "core/TextUtils.h"

#include <algorithm>
#include <cctype>

namespace LumoCore {

bool IsBlank(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c) != 0; });
}

}  // namespace LumoCore
