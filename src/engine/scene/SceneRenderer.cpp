/*
 * Builds one draw list per frame from the cameras, world renderers and canvases, then passes it to
 * Graphics. Install hooks RenderFrame into the application's Render phase. Each camera gets a pass
 * holding its sorted world renderers followed by the canvases tied to it, and a last pass holds
 * the overlay canvases. All passes share one item array and mark their part of it by start and end
 * index, so the order in which items are appended is the order within a pass.
 */
#include "engine/scene/SceneRenderer.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include "engine/core/Core.h"
#include "engine/core/TestReset.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawList.h"
#include "engine/render/Graphics.h"
#include "engine/render/Renderer.h"
#include "engine/render/SceneWalk.h"
#include "engine/render/SortingLayer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Mask.h"

namespace Engine {

namespace {
// Process-wide state: the draw list is cleared and refilled each frame, and the token is
// meaningful only while installed is true.
struct State {
    DrawList list;
    bool installed = false;
    SystemToken token = 0;
};
State& S() {
    static State s;
    return s;
}

// A world clip rectangle as target pixels (x0, y0, x1, y1, top-left origin).
void ClipToTarget(const Rect& world, const Affine2D& toTarget, int out[4]) {
    const Vector2 a = toTarget.Apply({world.xMin(), world.yMin()});
    const Vector2 b = toTarget.Apply({world.xMax(), world.yMax()});
    // Clamping first keeps huge or infinite edges within what an int can hold. Edges go to the
    // nearest pixel, so 10.4 becomes 10 and 20.6 becomes 21.
    auto px = [](float v) { return static_cast<int>(std::lround(std::clamp(v, -1e8f, 1e8f))); };
    // The transform may flip an axis, so the smaller and larger value are picked anew after it.
    out[0] = px(std::min(a.x, b.x));
    out[1] = px(std::min(a.y, b.y));
    out[2] = px(std::max(a.x, b.x));
    out[3] = px(std::max(a.y, b.y));
}

// A Mask's picture limits its children to where it shows: weighted by its alpha, and
// clipped to its quad's pixel box (the texture's edge would repeat outside it).
void ApplyMaskShape(const Graphic* shape, const Affine2D& toTarget, DrawContext& ctx) {
    // The context is shared by all graphics of a canvas, so the previous graphic's mask must go
    // even when this one has none.
    ctx.shapeMask = nullptr;
    Vector2 corners[4];
    Rect uv;
    const Texture2D* texture = nullptr;
    if (!shape || !shape->MaskShape(corners, uv, texture)) return;
    for (Vector2& c : corners) c = toTarget.Apply(c);
    if (!ctx.SetShapeMask(texture, corners, uv)) return;
    float x0 = corners[0].x, y0 = corners[0].y, x1 = x0, y1 = y0;
    for (const Vector2& c : corners) x0 = std::min(x0, c.x), y0 = std::min(y0, c.y), x1 = std::max(x1, c.x), y1 = std::max(y1, c.y);
    auto px = [](float v) { return static_cast<int>(std::clamp(v, -1e8f, 1e8f)); };
    // Narrows the clip already in the context, so the caller has to set that first. Rounding
    // outwards keeps partly covered pixels: a quad from 10.4 to 20.6 gives 10 to 21.
    ctx.clip[0] = std::max(ctx.clip[0], px(std::floor(x0)));
    ctx.clip[1] = std::max(ctx.clip[1], px(std::floor(y0)));
    ctx.clip[2] = std::min(ctx.clip[2], px(std::ceil(x1)));
    ctx.clip[3] = std::min(ctx.clip[3], px(std::ceil(y1)));
}

void DrawCanvas(Canvas* canvas, std::vector<DrawItem>& out) {
    canvas->UpdateLayout();
    const Affine2D toTarget = canvas->WorldToTarget();
    DrawContext ctx(out, toTarget);
    // Never drawn with: it keeps the initial clip, which is copied back for graphics that have no
    // clip of their own.
    const DrawContext unclipped(out, toTarget);
    const bool masks = MaskClipping::ActiveMasks() > 0;
    // Static so that its storage can be reused from canvas to canvas; a nested DrawCanvas call
    // would overwrite the list being walked.
    static std::vector<CanvasGraphic> graphics;
    MaskClipping::CollectGraphics(*canvas, graphics);
    for (const CanvasGraphic& cg : graphics) {
        Graphic* g = cg.graphic;
        if (cg.alpha <= 0) continue;
        // With no active masks, neither the clip nor the shape mask is touched in this loop, so
        // both keep their initial values.
        if (masks) {
            if (g->culled() || cg.hiddenMaskGraphic) continue;
            if (cg.clip) ClipToTarget(*cg.clip, toTarget, ctx.clip);
            else std::copy(unclipped.clip, unclipped.clip + 4, ctx.clip);
            ApplyMaskShape(cg.maskShape, toTarget, ctx);
        }
        ctx.alpha = cg.alpha;
        g->Populate(ctx, g->color * g->crossFadeColor());
    }
}
}  // namespace

void SceneRenderer::Install() {
    if (S().installed) return;
    S().installed = true;
    // The flag is read each frame, so rendering can be switched on and off without installing
    // again.
    S().token = Application::RegisterSystem(FramePhase::Render, 0, [] {
        if (Graphics::renderingEnabled) RenderFrame();
    });
}

void SceneRenderer::Uninstall() {
    if (S().installed) Application::UnregisterSystem(S().token);
    S().installed = false;
}

// Sorts by a key of eight fields compared left to right. Renderers under the same group share the
// first four, taken from the group, and are ordered among themselves by the last four. z is
// negated so that farther comes first: z 5 gives -5, ahead of -1 for z 1.
void SceneRenderer::CollectWorld(Camera& camera, std::vector<DrawItem>& out) {
    std::vector<Renderer*> renderers;
    SceneWalk::Collect(renderers);
    struct Entry {
        std::tuple<int, int, float, size_t, int, int, float, size_t> key;
        Renderer* r;
    };
    std::vector<Entry> entries;
    entries.reserve(renderers.size());
    for (size_t i = 0; i < renderers.size(); ++i) {
        Renderer* r = renderers[i];
        float z = r->transform()->position().z;
        SortingGroup* g = r->GetComponentInParent<SortingGroup>();
        // A disabled group counts as none, so its renderers sort by their own layer and order.
        if (g && !g->enabled()) g = nullptr;
        if (g) {
            float gz = g->transform()->position().z;
            entries.push_back({{SortingLayer::GetLayerValueFromName(g->sortingLayerName), g->sortingOrder, -gz,
                                static_cast<size_t>(g->id().index), r->sortingLayerID(), r->sortingOrder, -z, i},
                               r});
        } else {
            // Without a group the renderer's own values fill the leading fields. The index i
            // settles ties between such renderers in the order they were collected.
            entries.push_back({{r->sortingLayerID(), r->sortingOrder, -z, i, 0, 0, 0.0f, 0}, r});
        }
    }
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.key < b.key; });
    DrawContext ctx(out, camera.WorldToTarget());
    for (auto& e : entries) e.r->Draw(ctx);
}

void SceneRenderer::RenderFrame() {
    DrawList& list = S().list;
    auto cameras = Camera::allCameras();
    auto canvases = Canvas::RootCanvasesInDrawOrder();
    list.Clear();
    // With no camera, an empty pass still clears the frame to black before the overlay is drawn.
    if (cameras.empty()) list.passes.push_back({true, Color::black(), 0, 0});
    for (Camera* cam : cameras) {
        // The end index is set once the camera's items are in. If the first camera adds 10 world
        // items and 5 canvas items, its pass runs from 0 to 15 and the next starts at 15.
        DrawList::Pass pass{cam->clearFlags == CameraClearFlags::SolidColor, cam->backgroundColor, list.items.size(), 0};
        CollectWorld(*cam, list.items);
        for (Canvas* c : canvases)
            if (c->renderMode != RenderMode::ScreenSpaceOverlay && c->EffectiveCamera() == cam) DrawCanvas(c, list.items);
        pass.end = list.items.size();
        list.passes.push_back(pass);
    }
    // Does not clear, so it draws over what the cameras left. Canvases of other render modes land
    // here too when they have no effective camera.
    DrawList::Pass overlay{false, {}, list.items.size(), 0};
    for (Canvas* c : canvases)
        if (c->renderMode == RenderMode::ScreenSpaceOverlay || !c->EffectiveCamera()) DrawCanvas(c, list.items);
    overlay.end = list.items.size();
    list.passes.push_back(overlay);
    Graphics::DrawFrame(list);
}

// A fresh process has no Render system until something installs it.
LUMO_TEST_RESET(Engine, SceneRenderer::Uninstall);

}  // namespace Engine
