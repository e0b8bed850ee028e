#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Core.h"
#include "engine/core/Screen.h"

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

namespace {

// Every camera that exists, attached or not, active or not. Cameras are few,
// so the frame's questions (which cameras draw, which is the main one) are
// answered from these instead of a walk over every object of the scenes.
std::vector<Camera*>& Registry() {
    static std::vector<Camera*> cameras;
    return cameras;
}

// What the scene walk tests: an enabled camera, not being destroyed, on an
// object active all the way up to a root of a loaded scene (the persistent
// one counts as loaded).
bool Found(const Camera* c) {
    const GameObject* go = c->gameObject();
    if (!go || !c->enabled() || c->isDestroyPending()) return false;
    for (const GameObject* g = go;; g = g->parentObject()) {
        if (!g->activeInHierarchy()) return false;
        if (!g->parentObject()) return g->scene().isLoaded();
    }
}

// Where the walk meets a camera, compared as a sequence: its scene's place
// (the loaded scenes in order, the persistent one last), the sibling indices
// from the root down, then -1 (an object's components come before its
// children) and its place among its object's components.
std::vector<int> WalkPosition(const Camera* c, const std::vector<int>& sceneOrder) {
    std::vector<int> path;
    const GameObject* go = c->gameObject();
    int component = 0;
    while (go->GetComponentAt(component) != c) ++component;
    path.push_back(component);
    path.push_back(-1);
    const GameObject* root = go;
    for (const GameObject* g = go; g; g = g->parentObject()) {
        path.push_back(g->transform()->GetSiblingIndex());
        root = g;
    }
    const int handle = root->scene().handle();
    path.push_back(static_cast<int>(std::find(sceneOrder.begin(), sceneOrder.end(), handle) - sceneOrder.begin()));
    std::reverse(path.begin(), path.end());
    return path;
}

}  // namespace

Camera::Camera() { Registry().push_back(this); }

// As the implicit copy would, plus the registration (keep the fields in step).
Camera::Camera(const Camera& other)
    : Component(other),
      orthographicSize(other.orthographicSize),
      orthographic(other.orthographic),
      backgroundColor(other.backgroundColor),
      clearFlags(other.clearFlags),
      depth(other.depth) {
    Registry().push_back(this);
}

Camera::~Camera() {
    auto& r = Registry();
    r.erase(std::find(r.begin(), r.end(), this));
}

std::vector<Camera*> Camera::activeCameras() {
    std::vector<Camera*> out;
    for (Camera* c : Registry())
        if (Found(c)) out.push_back(c);
    if (out.size() < 2) return out;
    std::vector<int> sceneOrder;
    for (int i = 0; i < SceneManager::sceneCount(); ++i) sceneOrder.push_back(SceneManager::GetSceneAt(i).handle());
    sceneOrder.push_back(SceneManager::GetPersistentScene().handle());
    std::vector<std::pair<std::vector<int>, Camera*>> keyed;
    keyed.reserve(out.size());
    for (Camera* c : out) keyed.emplace_back(WalkPosition(c, sceneOrder), c);
    std::sort(keyed.begin(), keyed.end());
    for (size_t i = 0; i < out.size(); ++i) out[i] = keyed[i].second;
    return out;
}

std::vector<Camera*> Camera::allCameras() {
    std::vector<Camera*> out = activeCameras();
    std::stable_sort(out.begin(), out.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
    return out;
}

Camera* Camera::main() {
    const std::vector<Camera*> all = activeCameras();
    for (Camera* c : all)
        if (c->gameObject()->CompareTag("MainCamera")) return c;
    return all.empty() ? nullptr : all.front();
}

}  // namespace Engine
