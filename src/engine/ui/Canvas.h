#pragma once
// Canvas: the root of a UI tree. Overlay canvases are laid out in screen
// pixels (divided by the scaler's factor) and drawn above everything; camera
// canvases sit in front of their camera at planeDistance and are drawn after
// that camera's world; world canvases are placed by their own transform and
// drawn after their camera's (or the main camera's) world. Raycasts test
// overlay canvases first, then camera and world ones, each by sortingOrder
// (higher first). A nested canvas draws as part of its root canvas.
#include <string>
#include <vector>

#include "engine/core/Core.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

class Graphic;

enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };

class Canvas final : public Component {
public:
    ENGINE_CLONEABLE(Canvas)
    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    Ref<Camera> worldCamera;
    float planeDistance = 100.0f;
    int sortingOrder = 0;
    std::string sortingLayerName = "Default";
    bool overrideSorting = false;

    bool isRootCanvas() const;
    Canvas* rootCanvas() const;
    // Canvas units to screen pixels (the scaler's factor for screen canvases).
    float scaleFactor() const { return _scaleFactor; }
    // The camera used for a camera or world canvas (main camera as fallback).
    Camera* EffectiveCamera() const;
    // Places a root canvas for the current screen; cheap when nothing changed.
    void UpdateLayout();
    // World xy of this canvas to target pixels.
    Affine2D WorldToTarget() const;
    // Screen point (bottom-left origin) to this canvas's world plane.
    Vector2 ScreenToWorld(Vector2 screen) const;
    // Draw order of enabled root canvases (first drawn first).
    static std::vector<Canvas*> RootCanvasesInDrawOrder();
    static void ForceUpdateCanvases();
    // Active, enabled graphics of this canvas's tree in draw order (children
    // of a disabled nested canvas left out).
    std::vector<Graphic*> GraphicsInDrawOrder() const;

private:
    float _scaleFactor = 1.0f;
};

enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize, ConstantPhysicalSize };

class CanvasScaler final : public Component {
public:
    ENGINE_CLONEABLE(CanvasScaler)
    ScaleMode uiScaleMode = ScaleMode::ConstantPixelSize;
    float scaleFactor = 1.0f;
    Vector2 referenceResolution{800, 600};
    float matchWidthOrHeight = 0.0f;  // 0 width, 1 height, blended in log space
    float referencePixelsPerUnit = 100.0f;
    float physicalDpi = 96.0f;
    // The factor for a screen of this size.
    float ComputeScaleFactor(float screenWidth, float screenHeight, float dpi) const;
    void OnActivated() override;
};

class CanvasGroup final : public Component {
public:
    ENGINE_CLONEABLE(CanvasGroup)
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    // Product of the alphas of the enabled groups on the object and its
    // ancestors (stopping after one that ignores its parents).
    static float GroupAlpha(const GameObject* go);
    static bool AllowsRaycasts(const GameObject* go);
    static bool AllowsInteraction(const GameObject* go);
};

}  // namespace Engine
