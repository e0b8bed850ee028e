#pragma once
// Shape predicates over the shared screen classification.
#include "presentation/scenes/ScreenType.h"

namespace LumoCore {

struct ScreenTypeExtensionMethods {
    static constexpr bool IsLandscape(ScreenType type) { return static_cast<int>(type) < 3; }
    static constexpr bool IsPortrait(ScreenType type) {
        return static_cast<int>(type) >= 3 && static_cast<int>(type) <= 5;
    }
    static constexpr bool IsTablet(ScreenType type) {
        return type == ScreenType::LandscapeTablet || type == ScreenType::PortraitTablet;
    }
};

// Free forms so call sites read like the extension methods they stand for.
constexpr bool IsLandscape(ScreenType type) { return ScreenTypeExtensionMethods::IsLandscape(type); }
constexpr bool IsPortrait(ScreenType type) { return ScreenTypeExtensionMethods::IsPortrait(type); }
constexpr bool IsTablet(ScreenType type) { return ScreenTypeExtensionMethods::IsTablet(type); }

}  // namespace LumoCore
