#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Core.h"
#include "engine/render/SceneWalk.h"
#include "engine/render/Screen.h"

namespace Engine {

float Affine2D::Scale() const {
    return 0.5f * (std::sqrt(a * a + d * d) + std::sqrt(b * b + e * e));
}

int Camera::pixelWidth() const { return Screen::width(); }
int Camera::pixelHeight() const { return Screen::height(); }
float Camera::aspect() const {
    return pixelHeight() > 0 ? float(pixelWidth()) / float(pixelHeight()) : 1.0f;
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
    Vector3 local = transform()->InverseTransformPoint(world);
    // Local units are scaled by the camera's own scale; ignore it as cameras do.
    Vector3 s = transform()->lossyScale();
    local = {local.x * s.x, local.y * s.y, local.z * s.z};
    float h = orthographicSize, w = orthographicSize * aspect();
    return {(local.x / w + 1) * 0.5f, (local.y / h + 1) * 0.5f, local.z};
}

Vector3 Camera::ViewportToWorldPoint(Vector3 vp) const {
    float h = orthographicSize, w = orthographicSize * aspect();
    Vector3 local{(vp.x * 2 - 1) * w, (vp.y * 2 - 1) * h, vp.z};
    Vector3 s = transform()->lossyScale();
    auto inv = [](float v) { return std::fabs(v) > 1e-12f ? 1.0f / v : 0.0f; };
    local = {local.x * inv(s.x), local.y * inv(s.y), local.z * inv(s.z)};
    return transform()->TransformPoint(local);
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    Vector3 vp = WorldToViewportPoint(world);
    return {vp.x * pixelWidth(), vp.y * pixelHeight(), vp.z};
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
    float w = float(pixelWidth()), h = float(pixelHeight());
    return ViewportToWorldPoint({w > 0 ? screen.x / w : 0, h > 0 ? screen.y / h : 0, screen.z});
}

Affine2D Camera::WorldToTarget() const {
    Vector3 o = WorldToScreenPoint({0, 0, 0});
    Vector3 ex = WorldToScreenPoint({1, 0, 0});
    Vector3 ey = WorldToScreenPoint({0, 1, 0});
    float H = float(pixelHeight());
    Affine2D m;
    m.a = ex.x - o.x;
    m.b = ey.x - o.x;
    m.c = o.x;
    m.d = -(ex.y - o.y);
    m.e = -(ey.y - o.y);
    m.f = H - o.y;
    return m;
}

std::vector<Camera*> Camera::allCameras() {
    std::vector<Camera*> out;
    SceneWalk::Collect(out);
    std::stable_sort(out.begin(), out.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
    return out;
}

Camera* Camera::main() {
    std::vector<Camera*> all;
    SceneWalk::Collect(all);
    for (Camera* c : all)
        if (c->enabled() && c->gameObject()->CompareTag("MainCamera")) return c;
    for (Camera* c : all)
        if (c->enabled()) return c;
    return nullptr;
}

}  // namespace Engine
