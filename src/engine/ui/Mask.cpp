/*
 * Works out which world rectangle a graphic is clipped to by walking up from its object, and uses
 * the result to flag graphics that lie wholly outside. Masks report activation into a shared
 * counter, which lets the queries return at once while it is zero. Install registers a late-frame
 * callback that refreshes the flags in frames with a mask active; Uninstall removes it and clears
 * the counter.
 */
#include "engine/ui/Mask.h"

#include <algorithm>

#include "engine/core/Application.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"

namespace Engine {

namespace {

// Rects that do not meet give zero size instead of a negative one: spans 0..10 and 20..30 yield x
// 20, width 0. Intersecting that again keeps it empty, and UpdateCulling takes it as hiding the
// graphic.
Rect Intersect(const Rect& a, const Rect& b) {
    const float x0 = std::max(a.xMin(), b.xMin()), y0 = std::max(a.yMin(), b.yMin());
    const float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// Smallest axis-aligned box around the four corners, so a rotated mask clips to more than its own
// shape: a 100 x 100 square turned 45 degrees gives about 141 x 141.
Rect WorldRectOf(const RectTransform& rt) {
    Vector3 c[4];
    rt.GetWorldCorners(c);
    float x0 = c[0].x, y0 = c[0].y, x1 = x0, y1 = y0;
    for (const Vector3& p : c) {
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

bool Enabled(const Component* c) { return c && c->isActiveAndEnabled(); }

}  // namespace

void RectMask2D::OnActivated() { ++MaskClipping::_activeMasks; }
// Held at zero because Uninstall clears the count while masks may still be active, and their later
// deactivation would otherwise take it negative.
void RectMask2D::OnDeactivated() { MaskClipping::_activeMasks = std::max(0, MaskClipping::_activeMasks - 1); }
void Mask::OnActivated() { ++MaskClipping::_activeMasks; }
void Mask::OnDeactivated() { MaskClipping::_activeMasks = std::max(0, MaskClipping::_activeMasks - 1); }

int MaskClipping::ActiveMasks() { return _activeMasks; }

std::optional<Rect> MaskClipping::ClipOf(const Graphic& graphic) {
    if (_activeMasks <= 0) return std::nullopt;
    std::optional<Rect> clip;
    // A Mask clips its children, not its own graphic; a RectMask2D clips
    // everything inside its rect, its own object's graphics included.
    for (GameObject* g = graphic.gameObject(); g; g = g->parentObject()) {
        auto* rt = dynamic_cast<RectTransform*>(g->transform());
        if (!rt) break;
        Rect r;
        bool clips = false;
        if (Enabled(g->GetComponent<RectMask2D>())) {
            r = WorldRectOf(*rt);
            clips = true;
        }
        if (g != graphic.gameObject() && Enabled(g->GetComponent<Mask>())) {
            r = clips ? Intersect(r, WorldRectOf(*rt)) : WorldRectOf(*rt);
            clips = true;
        }
        if (clips) clip = clip ? Intersect(*clip, r) : r;
        // Tested after the masks, so one on the root canvas's own object still counts.
        if (auto* canvas = g->GetComponent<Canvas>(); canvas && canvas->isRootCanvas()) break;
    }
    return clip;
}

bool MaskClipping::IsHiddenMaskGraphic(const Graphic& graphic) {
    if (_activeMasks <= 0) return false;
    auto* m = graphic.GetComponent<Mask>();
    return Enabled(m) && !m->showMaskGraphic;
}

void MaskClipping::UpdateCulling() {
    for (Canvas* canvas : Canvas::RootCanvasesInDrawOrder()) {
        for (Graphic* g : canvas->GraphicsInDrawOrder()) {
            auto clip = ClipOf(*g);
            bool culled = false;
            if (clip) {
                const Rect b = g->WorldBounds();
                // Bounds that only touch the clip's edge count as outside.
                culled = clip->width <= 0 || clip->height <= 0 || b.xMax() <= clip->xMin() ||
                         b.xMin() >= clip->xMax() || b.yMax() <= clip->yMin() || b.yMin() >= clip->yMax();
            }
            g->SetCulled(culled);
        }
    }
}

namespace {
bool g_installed = false;
SystemToken g_token = 0;
}  // namespace

void MaskClipping::Install() {
    if (g_installed) return;
    g_installed = true;
    // After the components' OnLateFrame, where scroll views move their content.
    g_token = Application::RegisterSystem(FramePhase::LateFrame, 100, [] {
        if (_activeMasks > 0) UpdateCulling();
    });
}

void MaskClipping::Uninstall() {
    _activeMasks = 0;
    if (!g_installed) return;
    Application::UnregisterSystem(g_token);
    g_installed = false;
}

}  // namespace Engine
