/*
 * Turns each frame's draw list into pixels in one off-screen target that lives for the whole
 * process, along with the rasterizer, the damage tracker and the frame counter. DrawFrame first
 * works out which region changed, then hands the rasterizer the passes, cut down to items that
 * reach that region. Pixels outside the region carry over from the previous frame, so whatever
 * makes them stale must invalidate the tracker. Screenshots copy the target as the last DrawFrame
 * left it.
 */
#include "engine/render/Graphics.h"

#include "engine/core/Core.h"
#include "engine/core/Screen.h"
#include "engine/core/TestReset.h"
#include "engine/render/DamageTracker.h"
#include "engine/render/DrawList.h"
#include "engine/render/Sprite.h"
#include "engine/resources/Resources.h"

namespace Engine {

namespace {
struct State {
    RenderTarget target;
    std::unique_ptr<Rasterizer> rasterizer;
    std::vector<DrawItem> batch;
    std::vector<RasterPass> rasterPasses;
    DamageTracker tracker;
    DrawRegion damage;
    uint64_t frames = 0;
    Event<> rendered;
};
State& S() {
    static State s;
    return s;
}
}  // namespace

Rasterizer& Graphics::rasterizer() {
    if (!S().rasterizer) S().rasterizer = std::make_unique<Rasterizer>();
    return *S().rasterizer;
}

// Destroys the previous rasterizer, so a reference obtained earlier from rasterizer() must not be
// used after this call.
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

void Graphics::DrawFrame(const DrawList& list) {
    State& s = S();
    int w = Screen::width(), h = Screen::height();
    if (s.target.width() != w || s.target.height() != h) {
        s.target.Resize(w, h);
        // The resized target no longer holds the previous frame's pixels, so nothing in it can be
        // kept.
        s.tracker.Invalidate();
    }
    Rasterizer& rz = rasterizer();

    if (damageTracking) {
        s.tracker.SetTexelDamage(texelDamage);
        s.tracker.Begin(w, h);
        for (const DrawList::Pass& pass : list.passes) {
            // A clear takes a record of its own ahead of its pass's items; the record counting
            // further down relies on this order.
            if (pass.clear) s.tracker.AddClear(pass.color);
            s.tracker.AddItems(list.items.data() + pass.begin, pass.end - pass.begin);
        }
        s.tracker.Finish(s.damage);
    } else {
        // The tracker does not see this frame's items, so it must not compare a later frame with
        // the older list it remembers.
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
        for (const DrawList::Pass& pass : list.passes) {
            RasterPass rp;
            rp.clear = pass.clear;
            rp.color = pass.color;
            // Keeps record in step with the tracker. A clearing pass with three items uses record
            // 0 for the clear and 1 to 3 for the items, so the next pass starts at 4.
            record += pass.clear;
            if (!region) {
                rp.items = list.items.data() + pass.begin;
                rp.count = pass.end - pass.begin;
            } else {
                // Only the items that reach a redrawn tile (pointers set below,
                // once the batch stops growing).
                const size_t first = s.batch.size();
                for (size_t i = pass.begin; i < pass.end; ++i, ++record) {
                    const DamageTracker::Box& b = s.tracker.BoxOf(record);
                    if (s.damage.Touches(b.x0, b.y0, b.x1, b.y1)) s.batch.push_back(list.items[i]);
                }
                // Holds an index for now, as push_back may move the batch. If the first pass kept
                // two items, the second stores 2 here and later becomes batch.data() + 2.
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
    // Counted and raised even when the damage was empty and no pixel was redrawn.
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
        // The target's top row comes first but the texture's bottom row does: at height 3, y = 0
        // reads row 2.
        const uint32_t* row = t.data() + static_cast<size_t>(t.height() - 1 - y) * t.width();
        for (int x = 0; x < t.width(); ++x) {
            uint32_t p = row[x];
            // Red sits in the low byte; the target's alpha is dropped and the copy is opaque.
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
    // With an empty target, the next DrawFrame at a real screen size goes through the resize path.
    S().target.Resize(0, 0);
    S().tracker.Invalidate();
    S().damage.Reset(0, 0);
    S().frames = 0;
    renderingEnabled = true;
    texelDamage = true;
}

LUMO_TEST_RESET(Engine, Graphics::ResetForTests);

}  // namespace Engine
