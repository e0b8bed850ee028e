#pragma once
// Orthographic 2D camera. It looks down +z; `orthographicSize` is half the
// visible height in world units. Screen points are pixels from the bottom left.
#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/math/Vector.h"

namespace Engine {

enum class CameraClearFlags { SolidColor, Depth, Nothing };

struct Affine2D {
    float a = 1, b = 0, c = 0, d = 0, e = 1, f = 0;  // x' = a x + b y + c, y' = d x + e y + f
    Vector2 Apply(Vector2 p) const { return {a * p.x + b * p.y + c, d * p.x + e * p.y + f}; }
    float Scale() const;  // average length of the mapped unit axes
};

class Camera final : public Component {
public:
    ENGINE_CLONEABLE(Camera)
    Camera();
    Camera(const Camera& other);
    ~Camera() override;

    float orthographicSize = 5.0f;
    bool orthographic = true;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
    CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
    float depth = 0;

    int pixelWidth() const;
    int pixelHeight() const;
    float aspect() const;

    Vector3 WorldToScreenPoint(Vector3 world) const;
    // z of the answer: the camera's z plus the point's z.
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    Vector3 WorldToViewportPoint(Vector3 world) const;
    Vector3 ViewportToWorldPoint(Vector3 viewport) const;

    // World xy to target pixels (top-left origin) for the current screen.
    Affine2D WorldToTarget() const;

    // Active camera tagged "MainCamera", else the first active camera; null when none.
    static Camera* main();
    static std::vector<Camera*> allCameras();  // active, by depth
    // The enabled cameras of active objects in the loaded scenes, in scene
    // order then hierarchy order: what a walk over every object of the scenes
    // finds, answered from the cameras that exist.
    static std::vector<Camera*> activeCameras();
};

}  // namespace Engine
