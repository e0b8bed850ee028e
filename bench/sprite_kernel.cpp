// The sprite kernel alone on one thread: 300 rotated, scaled quads with
// bilinear textures over a 1280x720 target, their uv spanning several tiles
// (a tiled background, a scrolling pattern). Arg 0: textures that repeat,
// 1: the same textures clamped. Each case draws the batch with the kernel's
// bilinear taps from pair loads and with gathered taps (its former way), in
// alternation, and reports both and their ratio (gathered over pairs).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/render/RasterItem.h"
#include "engine/render/Rasterizer.h"
#include "engine/render/Texture2D.h"

using namespace Engine;

namespace {

std::shared_ptr<Texture2D> Tile(int w, int h, bool repeat) {
    auto t = std::make_shared<Texture2D>(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const bool hole = (x / 8 + y / 8) % 5 == 4;  // some transparent texels, as sprites have
            t->SetPixel32(x, y, {uint8_t(x * 5), uint8_t(y * 7), uint8_t(x ^ y), uint8_t(hole ? 0 : 200 + (x & 31))});
        }
    t->wrapMode = repeat ? TextureWrapMode::Repeat : TextureWrapMode::Clamp;
    t->filterMode = FilterMode::Bilinear;
    t->Apply();
    return t;
}

std::vector<DrawItem> Items(const std::vector<std::shared_ptr<Texture2D>>& textures) {
    std::vector<DrawItem> items;
    for (int i = 0; i < 300; ++i) {
        DrawItem it;
        it.count = 4;
        const float cx = 40.0f + (i % 20) * 63.0f, cy = 30.0f + (i / 20) * 45.0f;
        const float hw = 30.0f + (i % 3) * 12.0f, hh = 24.0f + (i % 4) * 8.0f;
        const float a = static_cast<float>(i * 37 % 360) * 0.0174533f, c = std::cos(a), s = std::sin(a);
        // Tiles per quad: from magnified (under one texel a pixel) to a few texels a pixel.
        const float u0 = -1.3f + (i % 7) * 0.1f, u1 = u0 + 0.6f + (i % 5) * 1.1f;
        const float corner[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (int k = 0; k < 4; ++k) {
            const float lx = corner[k][0] * hw, ly = corner[k][1] * hh;
            it.verts[k] = {cx + lx * c - ly * s, cy + lx * s + ly * c, corner[k][0] < 0 ? u0 : u1,
                           corner[k][1] < 0 ? u1 : u0, 0, 0};
        }
        it.texture = textures[i % textures.size()].get();
        if (i % 4 == 1) it.tint = {1.0f, 0.8f, 0.6f, 0.9f};
        items.push_back(it);
    }
    return items;
}

void BM_SpriteKernelTiled(benchmark::State& state) {
    const bool repeat = state.range(0) == 0;
    const std::vector<std::shared_ptr<Texture2D>> textures = {Tile(64, 64, repeat), Tile(37, 29, repeat),
                                                              Tile(128, 16, repeat)};
    const std::vector<DrawItem> items = Items(textures);
    RenderTarget target(1280, 720);
    Rasterizer rz(1);
    using Clock = std::chrono::steady_clock;
    double seconds[2] = {0, 0};  // pairs, gathered
    for (int g = 0; g < 2; ++g) {  // warm: textures uploaded, caches filled
        RasterDetail::SetGatheredTaps(g == 1);
        rz.DrawBatch(target, items);
    }
    for (auto _ : state) {
        for (int g = 0; g < 2; ++g) {
            RasterDetail::SetGatheredTaps(g == 1);
            const auto t0 = Clock::now();
            rz.DrawBatch(target, items);
            benchmark::ClobberMemory();
            seconds[g] += std::chrono::duration<double>(Clock::now() - t0).count();
        }
    }
    RasterDetail::SetGatheredTaps(false);
    const double n = static_cast<double>(state.iterations());
    state.counters["pairs_ms"] = seconds[0] * 1e3 / n;
    state.counters["gathered_ms"] = seconds[1] * 1e3 / n;
    state.counters["gathered_over_pairs"] = seconds[0] > 0 ? seconds[1] / seconds[0] : 0;
}
BENCHMARK(BM_SpriteKernelTiled)->ArgName("clamped")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
