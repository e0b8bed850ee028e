#include "game/shared/DesignWidthCamera.h"

#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"

namespace LumoGame {

float FitOrthographicSize(float baseSize, int screenWidth, int screenHeight) {
    if (screenWidth <= 0 || screenHeight <= 0) return baseSize;
    const float aspect = static_cast<float>(screenWidth) / static_cast<float>(screenHeight);
    return aspect < DESIGN_ASPECT ? baseSize * DESIGN_ASPECT / aspect : baseSize;
}

void DesignWidthCamera::Apply() {
    const int w = Engine::Screen::width(), h = Engine::Screen::height();
    if (w == _width && h == _height) return;
    _width = w;
    _height = h;
    if (auto* camera = GetComponent<Engine::Camera>()) camera->orthographicSize = FitOrthographicSize(baseSize, w, h);
}

void DesignWidthCanvas::Apply() {
    const int w = Engine::Screen::width(), h = Engine::Screen::height();
    if (w == _width && h == _height) return;
    _width = w;
    _height = h;
    auto* scaler = GetComponent<Engine::CanvasScaler>();
    if (!scaler || w <= 0 || h <= 0) return;
    const float aspect = static_cast<float>(w) / static_cast<float>(h);
    if (aspect < DESIGN_ASPECT) {
        // Width of a 16:9 view at the reference height: the two rules agree at exactly 16:9.
        scaler->referenceResolution = {referenceResolution.y * DESIGN_ASPECT, referenceResolution.y};
        scaler->matchWidthOrHeight = 0;
    } else {
        scaler->referenceResolution = referenceResolution;
        scaler->matchWidthOrHeight = 1;
    }
}

}  // namespace LumoGame
