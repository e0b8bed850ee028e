/*
 * Sets the scale factor of the canvas scaler on its own object once, at creation, from the
 * screen's pixels and density and the component's zoom limits.
 */
#include "parents/ReactScreenScaler.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/Utils.h"
#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/ui/Canvas.h"

namespace LumoCore::ForParents {

float ReactScreenScaler::ComputeScale(int width, int height, float dpi, float minZoom, float maxZoom, Engine::Vector2 baseScreen) {
    // Density buckets of 160 dpi, halves to even; below 80 dpi the bucket would be 0: count it as 1.
    int d = static_cast<int>(std::nearbyint(static_cast<double>(dpi) / 160.0));
    if (d < 1) d = 1;
    // A base side of 0 says nothing about that side.
    const float inf = std::numeric_limits<float>::infinity();
    // Whole-number division gives the screen in density-independent units. A 1080 x 1920 screen at
    // 480 dpi has d = 3, so 360 x 640 units; on the default base both ratios are 1 and the scale
    // is 1 * 3 = 3.
    const float byWidth = baseScreen.x > 0 ? static_cast<float>(width / d) / baseScreen.x : inf;
    const float byHeight = baseScreen.y > 0 ? static_cast<float>(height / d) / baseScreen.y : inf;
    float fit = std::min({maxZoom, byWidth, byHeight});
    // A finite maxZoom already caps the fit, even when both base sides are 0; this catches a
    // maxZoom that isn't finite itself.
    if (!std::isfinite(fit)) fit = 1.0f;
    // The lower limit is applied last and so wins over the fit on a very small screen.
    return std::max(minZoom, fit) * static_cast<float>(d);
}

void ReactScreenScaler::OnCreated() {
    auto* scaler = gameObject()->GetComponent<Engine::CanvasScaler>();
    if (!scaler) {
        Utils::SystemLogError("ReactScreenScaler: no canvas scaler on [" + gameObject()->name + "]");
        return;
    }
    // In this mode the canvas follows scaleFactor rather than a reference resolution.
    scaler->uiScaleMode = Engine::ScaleMode::ConstantPixelSize;
    scaler->scaleFactor = ComputeScale(Engine::Screen::width(), Engine::Screen::height(), Engine::Screen::dpi(), _minZoom,
                                       _maxZoom, _baseScreen);
}

}  // namespace LumoCore::ForParents
