#pragma once
// The frame: one off-screen picture that a draw list is rasterized into,
// redrawing only the tiles where something changed. The scene renderer
// lists the items each frame; the window shows the frame; headless runs and
// tests read it directly.
#include <memory>

#include "engine/core/Event.h"
#include "engine/render/Rasterizer.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Texture2D.h"

namespace Engine {

struct DrawList;

class Graphics {
public:
    // Resources: .png/.jpg/.jpeg as Texture2D and as Sprite (whole texture,
    // centred pivot, 100 pixels per unit).
    static void RegisterImageLoaders();
    // Rasterizes one frame's list at the screen's size and raises frameRendered.
    static void DrawFrame(const DrawList& list);
    // The last frame drawn (screen pixels, top-left origin).
    static const RenderTarget& frame();
    // The last frame as an RGB24 texture, row 0 at the bottom.
    static std::shared_ptr<Texture2D> CaptureScreenshotAsTexture();
    static bool SaveScreenshot(const std::string& path);
    // Frames drawn since start.
    static uint64_t frameCount();
    // Raised after each frame is drawn (the window presents it).
    static Event<>& frameRendered();
    // Skips drawing (the frame clock still runs).
    static inline bool renderingEnabled = true;
    // Each frame redraws only the tiles where something changed (the rest
    // of the frame keeps its pixels, which are the same); off: every frame whole.
    static inline bool damageTracking = true;
    // New pixels of a texture under an item that stayed redraw only where
    // they show; off: the item's whole box (benchmarks compare the two).
    static inline bool texelDamage = true;
    // The pixels the last frame redrew; empty when nothing changed.
    static const DrawRegion& damage();
    // The next frame redraws everything.
    static void InvalidateFrame();
    static Rasterizer& rasterizer();
    // Replaces the rasterizer with one of n threads (0: from the machine).
    static void SetRenderThreads(int n);
    // Clears the frame and its counters, as in a fresh process.
    static void ResetForTests();
};

}  // namespace Engine
