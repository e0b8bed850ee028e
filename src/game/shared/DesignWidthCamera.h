#pragma once
#include "engine/core/Core.h"

namespace LumoGame {

// Scenes are laid out for a 16:9 landscape view. On narrower screens (4:3
// tablets, a window resized tall) the camera widens its view instead of
// cutting the sides, so nothing the child must reach leaves the screen.
inline constexpr float DESIGN_ASPECT = 16.0f / 9.0f;

// The orthographic size that shows at least the design width of `baseSize`.
float FitOrthographicSize(float baseSize, int screenWidth, int screenHeight);

class DesignWidthCamera final : public Engine::Component {
public:
    ENGINE_CLONEABLE(DesignWidthCamera)
    float baseSize = 5;
    void OnStarted() override { Apply(); }
    void OnLateFrame() override { Apply(); }

private:
    void Apply();
    int _width = -1, _height = -1;
};

// The same rule for a screen-overlay canvas laid out for 16:9 with its height
// matched: on narrower screens it matches the design width instead, so corner
// buttons stay on screen at their usual size relative to the view.
class DesignWidthCanvas final : public Engine::Component {
public:
    ENGINE_CLONEABLE(DesignWidthCanvas)
    Engine::Vector2 referenceResolution{2048, 1536};
    void OnStarted() override { Apply(); }
    void OnLateFrame() override { Apply(); }
    void Apply();

private:
    int _width = -1, _height = -1;
};

}  // namespace LumoGame
