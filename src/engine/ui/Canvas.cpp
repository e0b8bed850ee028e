/*
 * Sizes and places root canvases for the screen, lists canvases and graphics in paint order,
 * converts between screen and canvas space, and resolves scaling and group settings. UpdateLayout
 * feeds screen size through an enabled CanvasScaler, stores the result in _scaleFactor, and
 * derives the root rectangle from it. Nested canvases take scale, render mode and camera from the
 * topmost canvas, so a root must be laid out before its nested canvases read its scale. The group
 * queries keep no state and walk up the parents on each call.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/render/SceneWalk.h"
#include "engine/core/Screen.h"
#include "engine/ui/Graphic.h"

namespace Engine {

bool Canvas::isRootCanvas() const {
    GameObject* p = gameObject()->parentObject();
    return !p || !p->GetComponentInParent<Canvas>();
}

// Keeps climbing after a match, so the topmost canvas wins even when objects without a canvas lie
// between. Without a canvas above, it answers this one.
Canvas* Canvas::rootCanvas() const {
    const Canvas* c = this;
    for (GameObject* g = gameObject()->parentObject(); g; g = g->parentObject())
        if (auto* up = g->GetComponent<Canvas>()) c = up;
    return const_cast<Canvas*>(c);
}


// An unset or inactive worldCamera falls back to the main camera; callers still test the result
// for null.
Camera* Canvas::EffectiveCamera() const {
    if (Camera* c = worldCamera.Get(); c && c->isActiveAndEnabled()) return c;
    return Camera::main();
}

void Canvas::UpdateLayout() {
    if (!isRootCanvas()) {
        _scaleFactor = rootCanvas()->scaleFactor();
        return;
    }
    RectTransform* rt = rectTransform();
    const float W = float(Screen::width()), H = float(Screen::height());
    float s = 1.0f;
    if (auto* scaler = GetComponent<CanvasScaler>(); scaler && scaler->enabled())
        s = scaler->ComputeScaleFactor(W, H, Screen::dpi());
    // The negated test also catches NaN, and isfinite catches infinity; the size below divides by
    // s.
    if (!(s > 0) || !std::isfinite(s)) s = 1.0f;
    _scaleFactor = s;
    // A world-space canvas gets its scale factor but keeps its own transform.
    if (!rt || renderMode == RenderMode::WorldSpace) return;
    Camera* cam = renderMode == RenderMode::ScreenSpaceCamera ? EffectiveCamera() : nullptr;

    // Skips the setter when the value already matches, so a repeated layout with nothing changed
    // writes nothing.
    auto setIf = [](auto get, auto set, auto v) {
        if (!(get() == v)) set(v);
    };
    setIf([&] { return rt->anchorMin(); }, [&](Vector2 v) { rt->SetAnchorMin(v); }, Vector2{0, 0});
    setIf([&] { return rt->anchorMax(); }, [&](Vector2 v) { rt->SetAnchorMax(v); }, Vector2{0, 0});
    setIf([&] { return rt->pivot(); }, [&](Vector2 v) { rt->SetPivot(v); }, Vector2{0.5f, 0.5f});
    // With both anchors at one point, sizeDelta is the full size. At 1920x1080 and s = 1.5 the
    // rectangle is 1280x720 units, and the local scale brings it back to the screen's extent.
    setIf([&] { return rt->sizeDelta(); }, [&](Vector2 v) { rt->SetSizeDelta(v); }, Vector2{W / s, H / s});
    // Also taken in ScreenSpaceCamera mode when no camera is found: the canvas is then placed like
    // an overlay, one world unit per pixel.
    if (!cam) {
        setIf([&] { return rt->localScale(); }, [&](Vector3 v) { rt->SetLocalScale(v); }, Vector3{s, s, 1});
        setIf([&] { return rt->rotation(); }, [&](Quaternion q) { rt->SetRotation(q); }, Quaternion::identity());
        setIf([&] { return rt->position(); }, [&](Vector3 v) { rt->SetPosition(v); }, Vector3{W / 2, H / 2, 0});
    } else {
        // World units per screen pixel at the camera.
        float u = H > 0 ? 2.0f * cam->orthographicSize / H : 1.0f;
        Transform* ct = cam->transform();
        // With orthographicSize 5, H = 1000 and s = 2, u is 0.01 and the scale 0.02; the 500-unit
        // height then spans 10 world units, the camera's full view.
        setIf([&] { return rt->localScale(); }, [&](Vector3 v) { rt->SetLocalScale(v); }, Vector3{s * u, s * u, s * u});
        setIf([&] { return rt->rotation(); }, [&](Quaternion q) { rt->SetRotation(q); }, ct->rotation());
        setIf([&] { return rt->position(); }, [&](Vector3 v) { rt->SetPosition(v); },
              ct->position() + ct->forward() * planeDistance);
    }
}

Affine2D Canvas::WorldToTarget() const {
    const Canvas* root = rootCanvas();
    if (root->renderMode == RenderMode::ScreenSpaceOverlay || !root->EffectiveCamera()) {
        Affine2D m;
        m.e = -1;
        m.f = float(Screen::height());
        return m;
    }
    return root->EffectiveCamera()->WorldToTarget();
}

Vector2 Canvas::ScreenToWorld(Vector2 screen) const {
    const Canvas* root = rootCanvas();
    // Overlay layout puts world units on screen pixels, so the point passes through. The test must
    // match the one in WorldToTarget, or picking and drawing would disagree.
    if (root->renderMode == RenderMode::ScreenSpaceOverlay || !root->EffectiveCamera()) return screen;
    return root->EffectiveCamera()->ScreenToWorldPoint({screen.x, screen.y, 0}).xy();
}

std::vector<Canvas*> Canvas::RootCanvasesInDrawOrder() {
    std::vector<Canvas*> all;
    SceneWalk::Collect(all);
    std::vector<Canvas*> roots;
    for (Canvas* c : all)
        if (c->isRootCanvas()) roots.push_back(c);
    // Camera and world canvases first, overlays on top; lower orders first.
    std::stable_sort(roots.begin(), roots.end(), [](Canvas* a, Canvas* b) {
        bool ao = a->renderMode == RenderMode::ScreenSpaceOverlay, bo = b->renderMode == RenderMode::ScreenSpaceOverlay;
        // Mode outranks sortingOrder: an overlay of order -5 still comes after a camera canvas of
        // order 10. Equal orders keep their collected sequence because the sort is stable.
        if (ao != bo) return !ao;
        return a->sortingOrder < b->sortingOrder;
    });
    return roots;
}

void Canvas::ForceUpdateCanvases() {
    for (Canvas* c : RootCanvasesInDrawOrder()) c->UpdateLayout();
}

namespace {
void CollectGraphics(GameObject* go, std::vector<Graphic*>& out, bool isRoot) {
    if (!go->activeInHierarchy()) return;
    if (!isRoot) {
        // A disabled nested canvas hides its whole subtree, whereas a disabled graphic drops out
        // alone and its children are still visited.
        if (auto* nested = go->GetComponent<Canvas>(); nested && !nested->enabled()) return;
    }
    for (int i = 0; i < go->componentCount(); ++i)
        if (auto* g = dynamic_cast<Graphic*>(go->GetComponentAt(i)); g && g->isActiveAndEnabled()) out.push_back(g);
    // Parents come before children and siblings follow child order, so later entries paint on top.
    // A nested canvas's sortingOrder plays no part here.
    for (Transform* c : go->transform()->children()) CollectGraphics(c->gameObject(), out, false);
}
}  // namespace

std::vector<Graphic*> Canvas::GraphicsInDrawOrder() const {
    std::vector<Graphic*> out;
    if (isActiveAndEnabled()) CollectGraphics(gameObject(), out, true);
    return out;
}

float CanvasScaler::ComputeScaleFactor(float w, float h, float dpi) const {
    switch (uiScaleMode) {
    case ScaleMode::ConstantPixelSize:
        return scaleFactor;
    case ScaleMode::ConstantPhysicalSize:
        return dpi > 0 && physicalDpi > 0 ? dpi / physicalDpi : 1.0f;
    case ScaleMode::ScaleWithScreenSize: {
        // Keeps zero and negative sizes away from the logarithms below.
        if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || w <= 0 || h <= 0) return 1.0f;
        float lw = std::log2(w / referenceResolution.x);
        float lh = std::log2(h / referenceResolution.y);
        float m = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
        // Blending in log space makes opposite ratios cancel: twice the reference width and half
        // its height give logs 1 and -1, so a match of 0.5 yields 2^0 = 1, where a plain average
        // would give 1.25.
        return std::pow(2.0f, lw + (lh - lw) * m);
    }
    }
    return 1.0f;
}

void CanvasScaler::OnActivated() {
    // Switching the scaler off and on applies new values at once.
    if (auto* c = GetComponent<Canvas>()) c->UpdateLayout();
}

// Alphas multiply up the chain: 0.5 inside 0.5 gives 0.25. A group with ignoreParentGroups still
// counts itself before the walk ends; a disabled group is skipped, along with that flag.
float CanvasGroup::GroupAlpha(const GameObject* go) {
    float a = 1.0f;
    for (const GameObject* g = go; g; g = g->parentObject()) {
        auto* cg = g->GetComponent<CanvasGroup>();
        if (cg && cg->enabled()) {
            a *= cg->alpha;
            if (cg->ignoreParentGroups) break;
        }
    }
    return a;
}

bool CanvasGroup::AllowsRaycasts(const GameObject* go) {
    for (const GameObject* g = go; g; g = g->parentObject()) {
        auto* cg = g->GetComponent<CanvasGroup>();
        if (cg && cg->enabled()) {
            // Tested before ignoreParentGroups, so a group can shut out its ancestors' refusal but
            // not its own.
            if (!cg->blocksRaycasts) return false;
            if (cg->ignoreParentGroups) break;
        }
    }
    return true;
}

// Same walk on a separate flag, so a group may refuse interaction and still block raycasts.
bool CanvasGroup::AllowsInteraction(const GameObject* go) {
    for (const GameObject* g = go; g; g = g->parentObject()) {
        auto* cg = g->GetComponent<CanvasGroup>();
        if (cg && cg->enabled()) {
            if (!cg->interactable) return false;
            if (cg->ignoreParentGroups) break;
        }
    }
    return true;
}

}  // namespace Engine
