#pragma once
// Scales the parents' scene canvas (spinner and error layer) by the screen's
// density, within a zoom range, so it looks alike on every phone.
#include "engine/core/Component.h"
#include "engine/math/Vector.h"

namespace LumoCore::ForParents {

class ReactScreenScaler final : public Engine::Component {
public:
    float _minZoom = 0.5f;
    float _maxZoom = 2.0f;
    Engine::Vector2 _baseScreen{360, 640};

    // The canvas scale for a screen of this many pixels at this density.
    static float ComputeScale(int width, int height, float dpi, float minZoom, float maxZoom, Engine::Vector2 baseScreen);

    void OnCreated() override;
    ENGINE_CLONEABLE(ReactScreenScaler)
};

}  // namespace LumoCore::ForParents
