#pragma once
// The screen shape classes are shared with the framework's Utils, which classifies the screen.
#include <string>

#include "core/Utils.h"

namespace LumoCore {

// The enumerator's own name ("LandscapeTablet" ...); window resource names are built from it.
inline std::string ScreenTypeName(ScreenType type) { return Engine::EnumToString(type); }

}  // namespace LumoCore
