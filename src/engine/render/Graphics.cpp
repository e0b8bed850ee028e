#include "engine/render/Graphics.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include "engine/core/Core.h"
#include "engine/core/TestReset.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/DamageTracker.h"
#include "engine/render/Renderer.h"
#include "engine/render/SceneWalk.h"
#include "engine/core/Screen.h"
#include "engine/render/SortingLayer.h"
#include "engine/render/Sprite.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Mask.h"

namespace Engine {

namespace {
// One camera's clear and items, or the overlay canvases' items.
struct Pass {
    bool clear = false;
    Color color;
    size_t begin = 0, end = 0;
};

struct State {
    RenderTarget target;
    std::unique_ptr<Rasterizer> rasterizer;
    std::vector<DrawItem> items, batch;
    std::vector<Pass> passes;
    std::vector<RasterPass> rasterPasses;
    DamageTracker tracker;
    DrawRegion damage;
    uint64_t frames = 0;
    bool installed = false;
    SystemToken token = 0;
    Event<> rendered;
};
State& S() {
    static State s;
    return s;
}

// A world clip rectangle as target pixels (x0, y0, x1, y1, top-left origin).
void ClipToTarget(const Rect& world, const Affine2D& toTarget, int out[4]) {
    const Vector2 a = toTarget.Apply({world.xMin(), world.yMin()});
    const Vector2 b = toTarget.Apply({world.xMax(), world.yMax()});
    auto px = [](float v) { return static_cast<int>(std::lround(std::clamp(v, -1e8f, 1e8f))); };
    out[0] = px(std::min(a.x, b.x));
    out[1] = px(std::min(a.y, b.y));
    out[2] = px(std::max(a.x, b.x));
    out[3] = px(std::max(a.y, b.y));
}

// A Mask's picture limits its children to where it shows: weighted by its alpha, and
// clipped to its quad's pixel box (the texture's edge would repeat outside it).
void ApplyMaskShape(const Graphic* shape, const Affine2D& toTarget, DrawContext& ctx) {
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
    ctx.clip[0] = std::max(ctx.clip[0], px(std::floor(x0)));
    ctx.clip[1] = std::max(ctx.clip[1], px(std::floor(y0)));
    ctx.clip[2] = std::min(ctx.clip[2], px(std::ceil(x1)));
    ctx.clip[3] = std::min(ctx.clip[3], px(std::ceil(y1)));
}

void DrawCanvas(Canvas* canvas, std::vector<DrawItem>& out) {
    canvas->UpdateLayout();
    const Affine2D toTarget = canvas->WorldToTarget();
    DrawContext ctx(out, toTarget);
    const DrawContext unclipped(out, toTarget);
    const bool masks = MaskClipping::ActiveMasks() > 0;
    static std::vector<CanvasGraphic> graphics;
    MaskClipping::CollectGraphics(*canvas, graphics);
    for (const CanvasGraphic& cg : graphics) {
        Graphic* g = cg.graphic;
        if (cg.alpha <= 0) continue;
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

Rasterizer& Graphics::rasterizer() {
    if (!S().rasterizer) S().rasterizer = std::make_unique<Rasterizer>();
    return *S().rasterizer;
}

void Graphics::SetRenderThreads(int n) { S().rasterizer = std::make_unique<Rasterizer>(n); }

void Graphics::RegisterImageLoaders() {
    Resources::RegisterLoader<Texture2D>({".png", ".jpg", ".jpeg"}, [](const std::string& path) {
        return Texture2D::LoadImageFile(path);
    });
    Resources::RegisterLoader<Sprite>({".png", ".jpg", ".jpeg"}, [](const std::string& path) -> std::shared_ptr<Sprite> {
        auto tex = Texture2D::LoadImageFile(path);
        return tex ? Sprite::Create(tex) : nullptr;
    });
}

void Graphics::Install() {
    InstallSoftwareTextureUpload();
    RegisterImageLoaders();
    Input::Install();
    EventSystem::Install();
    MaskClipping::Install();
    if (S().installed) return;
    S().installed = true;
    S().token = Application::RegisterSystem(FramePhase::Render, 0, [] {
        if (renderingEnabled) RenderFrame();
    });
}

void Graphics::CollectWorld(Camera& camera, std::vector<DrawItem>& out) {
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
        if (g && !g->enabled()) g = nullptr;
        if (g) {
            float gz = g->transform()->position().z;
            entries.push_back({{SortingLayer::GetLayerValueFromName(g->sortingLayerName), g->sortingOrder, -gz,
                                static_cast<size_t>(g->id().index), r->sortingLayerID(), r->sortingOrder, -z, i},
                               r});
        } else {
            entries.push_back({{r->sortingLayerID(), r->sortingOrder, -z, i, 0, 0, 0.0f, 0}, r});
        }
    }
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.key < b.key; });
    DrawContext ctx(out, camera.WorldToTarget());
    for (auto& e : entries) e.r->Draw(ctx);
}

void Graphics::RenderFrame() {
    State& s = S();
    int w = Screen::width(), h = Screen::height();
    if (s.target.width() != w || s.target.height() != h) {
        s.target.Resize(w, h);
        s.tracker.Invalidate();
    }
    Rasterizer& rz = rasterizer();
    auto cameras = Camera::allCameras();
    auto canvases = Canvas::RootCanvasesInDrawOrder();
    s.items.clear();
    s.passes.clear();
    if (cameras.empty()) s.passes.push_back({true, Color::black(), 0, 0});
    for (Camera* cam : cameras) {
        Pass pass{cam->clearFlags == CameraClearFlags::SolidColor, cam->backgroundColor, s.items.size(), 0};
        CollectWorld(*cam, s.items);
        for (Canvas* c : canvases)
            if (c->renderMode != RenderMode::ScreenSpaceOverlay && c->EffectiveCamera() == cam) DrawCanvas(c, s.items);
        pass.end = s.items.size();
        s.passes.push_back(pass);
    }
    Pass overlay{false, {}, s.items.size(), 0};
    for (Canvas* c : canvases)
        if (c->renderMode == RenderMode::ScreenSpaceOverlay || !c->EffectiveCamera()) DrawCanvas(c, s.items);
    overlay.end = s.items.size();
    s.passes.push_back(overlay);

    if (damageTracking) {
        s.tracker.SetTexelDamage(texelDamage);
        s.tracker.Begin(w, h);
        for (const Pass& pass : s.passes) {
            if (pass.clear) s.tracker.AddClear(pass.color);
            s.tracker.AddItems(s.items.data() + pass.begin, pass.end - pass.begin);
        }
        s.tracker.Finish(s.damage);
    } else {
        s.tracker.Invalidate();
        s.damage.Reset(w, h);
        s.damage.AddAll();
        s.damage.Finish();
    }

    if (!s.damage.Empty()) {
        const DrawRegion* region = s.damage.Full() ? nullptr : &s.damage;
        s.batch.clear();
        s.rasterPasses.clear();
        size_t record = 0;
        for (const Pass& pass : s.passes) {
            RasterPass rp;
            rp.clear = pass.clear;
            rp.color = pass.color;
            record += pass.clear;
            if (!region) {
                rp.items = s.items.data() + pass.begin;
                rp.count = pass.end - pass.begin;
            } else {
                // Only the items that reach a redrawn tile (pointers set below,
                // once the batch stops growing).
                const size_t first = s.batch.size();
                for (size_t i = pass.begin; i < pass.end; ++i, ++record) {
                    const DamageTracker::Box& b = s.tracker.BoxOf(record);
                    if (s.damage.Touches(b.x0, b.y0, b.x1, b.y1)) s.batch.push_back(s.items[i]);
                }
                rp.items = reinterpret_cast<const DrawItem*>(first);
                rp.count = s.batch.size() - first;
            }
            s.rasterPasses.push_back(rp);
        }
        if (region)
            for (RasterPass& rp : s.rasterPasses)
                rp.items = s.batch.data() + reinterpret_cast<size_t>(rp.items);
        rz.DrawPasses(s.target, s.rasterPasses.data(), s.rasterPasses.size(), region);
    }
    ++s.frames;
    s.rendered.Raise();
}

const DrawRegion& Graphics::damage() { return S().damage; }
void Graphics::InvalidateFrame() { S().tracker.Invalidate(); }

const RenderTarget& Graphics::frame() { return S().target; }
uint64_t Graphics::frameCount() { return S().frames; }
Event<>& Graphics::frameRendered() { return S().rendered; }

std::shared_ptr<Texture2D> Graphics::CaptureScreenshotAsTexture() {
    const RenderTarget& t = S().target;
    auto tex = std::make_shared<Texture2D>(t.width(), t.height(), TextureFormat::RGB24);
    Color32* dst = tex->MutablePixels();
    for (int y = 0; y < t.height(); ++y) {
        const uint32_t* row = t.data() + static_cast<size_t>(t.height() - 1 - y) * t.width();
        for (int x = 0; x < t.width(); ++x) {
            uint32_t p = row[x];
            dst[static_cast<size_t>(y) * t.width() + x] = {uint8_t(p), uint8_t(p >> 8), uint8_t(p >> 16), 255};
        }
    }
    tex->MarkAllDirty();
    tex->Apply();
    return tex;
}

bool Graphics::SaveScreenshot(const std::string& path) {
    auto tex = CaptureScreenshotAsTexture();
    return tex->SavePNG(path);
}

void Graphics::ResetForTests() {
    // Systems may have been cleared by other tests: register ours afresh.
    UninstallForTests();
    Install();
}

void Graphics::UninstallForTests() {
    Input::Uninstall();
    EventSystem::Uninstall();
    MaskClipping::Uninstall();
    if (S().installed) Application::UnregisterSystem(S().token);
    S().installed = false;
    S().target.Resize(0, 0);
    S().tracker.Invalidate();
    S().damage.Reset(0, 0);
    S().frames = 0;
    renderingEnabled = true;
    texelDamage = true;
}

// A fresh process has no phase systems until something installs them.
LUMO_TEST_RESET(Engine, Graphics::UninstallForTests);

}  // namespace Engine
