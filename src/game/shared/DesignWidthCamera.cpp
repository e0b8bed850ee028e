/*
 * Fits the camera, the canvas and the background to the screen's shape. Each Apply can run every
 * frame but returns early until Screen::sizeVersion changes. CoverViewSprite also compares the
 * camera's orthographic size, because DesignWidthCamera changes it; whichever of the two runs
 * first, the background catches up by the next frame.
 */
#include "game/shared/DesignWidthCamera.h"

#include <algorithm>

#include "engine/render/Camera.h"
#include "engine/core/Screen.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Canvas.h"

namespace LumoGame {

// For a base size of 5, a 1024x768 screen gives 5 * 1.778 / 1.333 = 6.67. Turned to 768x1024 with
// a portrait width of 10 it gives 10 / 2 / 0.75 = 6.67; with 0 the landscape rule applies and
// gives 11.85.
float FitOrthographicSize(float baseSize, int screenWidth, int screenHeight, float portraitWidth) {
    if (screenWidth <= 0 || screenHeight <= 0) return baseSize;
    const float aspect = static_cast<float>(screenWidth) / static_cast<float>(screenHeight);
    if (aspect < 1 && portraitWidth > 0) return std::max(baseSize, portraitWidth / 2 / aspect);
    return aspect < DESIGN_ASPECT ? baseSize * DESIGN_ASPECT / aspect : baseSize;
}

void DesignWidthCamera::Apply() {
    if (Engine::Screen::sizeVersion() == _screenVersion) return;
    _screenVersion = Engine::Screen::sizeVersion();
    if (auto* camera = GetComponent<Engine::Camera>())
        camera->orthographicSize =
            FitOrthographicSize(baseSize, Engine::Screen::width(), Engine::Screen::height(), portraitWidth);
}

void DesignWidthCanvas::Apply() {
    if (Engine::Screen::sizeVersion() == _screenVersion) return;
    _screenVersion = Engine::Screen::sizeVersion();
    auto* scaler = GetComponent<Engine::CanvasScaler>();
    const int w = Engine::Screen::width(), h = Engine::Screen::height();
    if (!scaler || w <= 0 || h <= 0) return;
    const float aspect = static_cast<float>(w) / static_cast<float>(h);
    const float designWidth = referenceResolution.y * DESIGN_ASPECT;
    if (aspect < 1 && portraitWidth > 0) {
        // Never more canvas units across than a landscape view of the same height would show.
        const float width = std::min(portraitWidth, designWidth);
        scaler->referenceResolution = {width, referenceResolution.y};
        scaler->matchWidthOrHeight = 0;
        // Matching the width here would show less than the reference height: 1000 units across at
        // aspect 0.75 leave only 1333 of 1536 units.
        if (aspect > width / referenceResolution.y) scaler->matchWidthOrHeight = 1;
    } else if (aspect < DESIGN_ASPECT) {
        // Width of a 16:9 view at the reference height: the two rules agree at exactly 16:9.
        scaler->referenceResolution = {designWidth, referenceResolution.y};
        scaler->matchWidthOrHeight = 0;
    } else {
        scaler->referenceResolution = referenceResolution;
        scaler->matchWidthOrHeight = 1;
    }
}

void CoverViewSprite::Apply() {
    Engine::Camera* camera = Engine::Camera::main();
    auto* renderer = GetComponent<Engine::SpriteRenderer>();
    // A missing camera or sprite returns before the version is stored, so a later frame tries
    // again.
    if (!camera || !renderer || !renderer->sprite) return;
    if (Engine::Screen::sizeVersion() == _screenVersion && camera->orthographicSize == _orthographicSize) return;
    _screenVersion = Engine::Screen::sizeVersion();
    _orthographicSize = camera->orthographicSize;
    const int w = Engine::Screen::width(), h = Engine::Screen::height();
    const float aspect = w > 0 && h > 0 ? static_cast<float>(w) / static_cast<float>(h) : DESIGN_ASPECT;
    const Engine::Vector2 size = renderer->sprite->size();
    if (size.x <= 0 || size.y <= 0) return;
    const float viewH = 2 * camera->orthographicSize;
    // The larger ratio leaves no gap on either axis: a 20 x 10 sprite in a 17.78 x 10 view gets
    // max(0.89, 1) = 1 and overhangs at the sides.
    const float scale = std::max(viewH * aspect / size.x, viewH / size.y);
    transform()->SetLocalScale({scale, scale, 1});
    const Engine::Vector3 eye = camera->transform()->position();
    transform()->SetPosition({eye.x, eye.y, transform()->position().z});
}

}  // namespace LumoGame
