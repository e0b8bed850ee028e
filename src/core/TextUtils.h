#pragma once
// Small checks on texts that come from configuration, the server or the user.
#include <string>

namespace LumoCore {

// Empty or only white space (ASCII); such a field counts as not given.
bool IsBlank(const std::string& text);

}  // namespace LumoCore
