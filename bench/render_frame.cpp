// One software-rendered frame at 1280x720: 500 world sprites (rotated and
// scaled, bilinear) and 50 UI elements (images and texts) on an overlay
// canvas, drawn whole every frame (nothing is left to damage tracking).
// Counters: render threads, and the CPU time of the whole process per frame
// (sys_ms_per_frame: the part of it in the kernel, i.e. waking and sleeping).
// The peer: SDL2's software renderer (linear filtering) drawing the same
// sprites, panels and texts into a surface of the same size.
#include <SDL.h>
#include <SDL_ttf.h>
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Core.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/scene/SceneRenderer.h"
#include "engine/start/Engine.h"
#include "engine/render/RasterItem.h"
#include "engine/core/Screen.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"

using namespace Engine;

namespace {

std::shared_ptr<Texture2D> Pattern(int size) {
    auto t = std::make_shared<Texture2D>(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float dx = x - size / 2.0f, dy = y - size / 2.0f;
            uint8_t a = dx * dx + dy * dy < size * size / 4.0f ? 255 : 0;  // a disc with transparent corners
            t->SetPixel32(x, y, {uint8_t(x * 4), uint8_t(y * 4), 128, a});
        }
    t->Apply();
    return t;
}

void BuildScene(int sprites = 500) {
    Application::ResetForTests();
    Screen::SetPhysicalSize(1280, 720);
    ReinstallFrameForTests();
    auto* camGo = GameObject::Create("Main Camera");
    camGo->tag = "MainCamera";
    camGo->transform()->SetPosition({0, 0, -10});
    camGo->AddComponent<Camera>();
    auto sprite = Sprite::Create(Pattern(64));
    for (int i = 0; i < sprites; ++i) {
        auto* go = GameObject::Create("s");
        go->transform()->SetPosition({-8.5f + (i % 25) * 0.7f, -4.5f + (i / 25) * 0.47f, 0});
        go->transform()->SetLocalEulerAngles({0, 0, float(i * 7 % 360)});
        float s = 0.8f + (i % 5) * 0.1f;
        go->transform()->SetLocalScale({s, s, 1});
        auto* sr = go->AddComponent<SpriteRenderer>();
        sr->sprite = sprite;
        sr->sortingOrder = i % 7;
    }
    auto* canvasGo = GameObject::Create<RectTransform>("Canvas");
    canvasGo->AddComponent<Canvas>();
    auto panel = Sprite::Create(Pattern(32));
    for (int i = 0; i < 50; ++i) {
        auto* go = GameObject::Create<RectTransform>("ui", canvasGo->transform());
        auto* rt = static_cast<RectTransform*>(go->transform());
        rt->SetSizeDelta({160, 48});
        rt->SetAnchoredPosition({-560.0f + (i % 8) * 160, -300.0f + (i / 8) * 100});
        if (i % 2 == 0) {
            go->AddComponent<Image>()->sprite = panel;
        } else {
            auto* t = go->AddComponent<Text>();
            t->text = "Letter " + std::to_string(i);
            t->fontSize = 24;
            t->color = Color::white();
        }
    }
}

double ProcessSysSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_stime.tv_sec + u.ru_stime.tv_usec * 1e-6;
}
double ProcessCpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

// Arg: render threads (0: the machine's default).
void BM_RenderFrame(benchmark::State& state) {
    BuildScene();
    Graphics::damageTracking = false;
    Graphics::SetRenderThreads(static_cast<int>(state.range(0)));
    SceneRenderer::RenderFrame();  // glyph caches warm
    const double cpu0 = ProcessCpuSeconds(), sys0 = ProcessSysSeconds();
    for (auto _ : state) {
        SceneRenderer::RenderFrame();
        benchmark::ClobberMemory();
    }
    state.counters["threads"] = Graphics::rasterizer().threadCount();
    state.counters["cpu_ms_per_frame"] = (ProcessCpuSeconds() - cpu0) * 1e3 / static_cast<double>(state.iterations());
    state.counters["sys_ms_per_frame"] = (ProcessSysSeconds() - sys0) * 1e3 / static_cast<double>(state.iterations());
    Graphics::damageTracking = true;
    Graphics::SetRenderThreads(0);
    Application::ResetForTests();
}
BENCHMARK(BM_RenderFrame)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

// Only the rasterizer's share of that frame: the 500 world sprites (already
// collected and sorted) over a clear, without the scene walk. Against
// BM_RenderFrame it shows how much of the frame stays on the calling thread.
// The scene's world sprites, collected and sorted, over a clear.
RasterPass WorldPass(int sprites, std::vector<DrawItem>& items) {
    BuildScene(sprites);
    items.clear();
    SceneRenderer::CollectWorld(*Camera::main(), items);
    RasterPass pass;
    pass.clear = true;
    pass.color = {0.19f, 0.3f, 0.47f, 1};
    pass.items = items.data();
    pass.count = items.size();
    return pass;
}

void BM_RasterizeSprites(benchmark::State& state) {
    std::vector<DrawItem> items;
    const RasterPass pass = WorldPass(500, items);
    Rasterizer rz(static_cast<int>(state.range(0)));
    RenderTarget target(1280, 720);
    rz.DrawPasses(target, &pass, 1);
    const double cpu0 = ProcessCpuSeconds();
    for (auto _ : state) {
        rz.DrawPasses(target, &pass, 1);
        benchmark::ClobberMemory();
    }
    state.counters["threads"] = rz.threadCount();
    state.counters["cpu_ms_per_frame"] = (ProcessCpuSeconds() - cpu0) * 1e3 / static_cast<double>(state.iterations());
    Application::ResetForTests();
}
BENCHMARK(BM_RasterizeSprites)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

// A small frame (Arg: world sprites over a clear) on one thread and on a
// pool of eight, in turns: the process CPU (every thread) and wall time of
// each; the pool should cost little more CPU than one thread.
void BM_SmallFrameThreads(benchmark::State& state) {
    std::vector<DrawItem> items;
    const RasterPass pass = WorldPass(static_cast<int>(state.range(0)), items);
    Rasterizer one(1), eight(8);
    RenderTarget target(1280, 720);
    one.DrawPasses(target, &pass, 1);
    eight.DrawPasses(target, &pass, 1);
    double cpu[2] = {0, 0}, wall[2] = {0, 0};
    for (auto _ : state) {
        for (int k = 0; k < 2; ++k) {
            Rasterizer& rz = k ? eight : one;
            const auto w0 = std::chrono::steady_clock::now();
            const double c0 = ProcessCpuSeconds() * 1e3;
            rz.DrawPasses(target, &pass, 1);
            cpu[k] += ProcessCpuSeconds() * 1e3 - c0;
            wall[k] += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - w0).count();
            benchmark::ClobberMemory();
        }
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["cpu_ms_1_thread"] = cpu[0] / n;
    state.counters["cpu_ms_8_threads"] = cpu[1] / n;
    state.counters["cpu_8_over_1"] = cpu[1] / cpu[0];
    state.counters["wall_ms_1_thread"] = wall[0] / n;
    state.counters["wall_ms_8_threads"] = wall[1] / n;
    state.counters["speedup_8_over_1"] = wall[0] / wall[1];
    Application::ResetForTests();
}
// The 500-sprite frame on one thread drawn each way, frames in turns (the
// order turning round each time): median wall time of each and the ratios
// of the older ways to the new one.
//   row_by_row: each row's span set up just before its pixels, the last few
//     pixels of a span blended one by one (the kernel before the set-up
//     moved ahead);
//   block_ahead: a row block's spans set up first, from the edge table;
//   bands_one_by_one: spans from each row's band of two edges, its columns
//     and texel coordinates in vector lanes, the last pixels one by one;
//   new (the default): that, and the last pixels blended as one masked group.
// Arg 0: the whole frame (scene walk, UI, rasterizer); 1: the rasterizer
// alone on the world sprites.
void BM_SpanSetupOneThread(benchmark::State& state) {
    using RasterDetail::SpanSetup;
    const bool rasterOnly = state.range(0) != 0;
    std::vector<DrawItem> items;
    const RasterPass pass = WorldPass(500, items);
    Graphics::damageTracking = false;
    Graphics::SetRenderThreads(1);
    Rasterizer rz(1);
    RenderTarget target(1280, 720);
    auto frame = [&] {
        if (rasterOnly) rz.DrawPasses(target, &pass, 1);
        else SceneRenderer::RenderFrame();
    };
    struct Way {
        const char* name;
        SpanSetup setup;
        bool partialTails;
    };
    constexpr int WAYS = 4;
    const Way ways[WAYS] = {{"row_by_row", SpanSetup::RowByRow, false},
                            {"block_ahead", SpanSetup::BlockAhead, false},
                            {"bands_one_by_one", SpanSetup::ItemBands, false},
                            {"new", SpanSetup::ItemBands, true}};
    for (const Way& w : ways) {  // warm each way once
        RasterDetail::SetSpanSetup(w.setup);
        RasterDetail::SetPartialTails(w.partialTails);
        frame();
    }
    std::vector<double> ms[WAYS];
    int turn = 0;
    for (auto _ : state) {
        ++turn;
        for (int k = 0; k < WAYS; ++k) {
            const int way = (k + turn) % WAYS;
            RasterDetail::SetSpanSetup(ways[way].setup);
            RasterDetail::SetPartialTails(ways[way].partialTails);
            const auto t0 = std::chrono::steady_clock::now();
            frame();
            ms[way].push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
            benchmark::ClobberMemory();
        }
    }
    RasterDetail::SetSpanSetup(SpanSetup::ItemBands);
    RasterDetail::SetPartialTails(true);
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0.0 : v[v.size() / 2];
    };
    const double now = median(ms[WAYS - 1]);
    for (int w = 0; w < WAYS; ++w) {
        state.counters[std::string("ms_") + ways[w].name] = median(ms[w]);
        if (w + 1 < WAYS) state.counters[std::string(ways[w].name) + "_over_new"] = median(ms[w]) / now;
    }
    Graphics::damageTracking = true;
    Graphics::SetRenderThreads(0);
    Application::ResetForTests();
}
BENCHMARK(BM_SpanSetupOneThread)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK(BM_SmallFrameThreads)->Arg(100)->Arg(200)->Arg(500)->Unit(benchmark::kMillisecond)->UseRealTime();

// What the machine itself gives: the same sprites cut into N bands of rows,
// each band drawn on a thread of its own into a target of its own with a
// one-thread rasterizer, nothing shared but the texture. cpu_ms_per_frame
// adds up the bands' thread CPU; against BM_RasterizeSprites/1 it shows how
// much more the kernels cost when N cores draw at once (caches, memory,
// clock), before any splitting or waking of threads.
std::vector<DrawItem> bandItems;
void BuildBands(const benchmark::State&) {
    BuildScene();
    bandItems.clear();
    SceneRenderer::CollectWorld(*Camera::main(), bandItems);
}
void DropBands(const benchmark::State&) {
    bandItems.clear();
    Application::ResetForTests();
}
double ThreadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + t.tv_nsec * 1e-9;
}
void BM_RasterizeSpritesPrivateBands(benchmark::State& state) {
    const int bands = state.threads(), band = state.thread_index();
    const int y0 = 720 * band / bands, y1 = 720 * (band + 1) / bands;
    std::vector<DrawItem> mine = bandItems;
    for (DrawItem& it : mine)
        for (int v = 0; v < it.count; ++v) it.verts[v].y -= static_cast<float>(y0);
    Rasterizer rz(1);
    RenderTarget target(1280, y1 - y0);
    RasterPass pass;
    pass.clear = true;
    pass.color = {0.19f, 0.3f, 0.47f, 1};
    pass.items = mine.data();
    pass.count = mine.size();
    rz.DrawPasses(target, &pass, 1);
    const double cpu0 = ThreadCpuSeconds();
    const auto wall0 = std::chrono::steady_clock::now();
    for (auto _ : state) {
        rz.DrawPasses(target, &pass, 1);
        benchmark::ClobberMemory();
    }
    const double wall = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wall0).count();
    // Counters add up over the threads: the CPU of one whole frame.
    state.counters["threads"] = 1;
    state.counters["band_ms"] = benchmark::Counter(wall / static_cast<double>(state.iterations()), benchmark::Counter::kAvgThreads);
    state.counters["cpu_ms_per_frame"] = (ThreadCpuSeconds() - cpu0) * 1e3 / static_cast<double>(state.iterations());
}
BENCHMARK(BM_RasterizeSpritesPrivateBands)
    ->Setup(BuildBands)
    ->Teardown(DropBands)
    ->Threads(1)
    ->Threads(2)
    ->Threads(4)
    ->Threads(8)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The same scene through SDL2's software renderer: the 64-pixel disc texture
// turned and scaled 500 times (sorted by order as the sprites are), then the
// 25 panels and the 25 texts (rendered to textures once, as a glyph cache would).
void BM_Sdl2SoftwareRendererLinear(benchmark::State& state) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 1280, 720, 32, SDL_PIXELFORMAT_ABGR8888);
    SDL_Renderer* renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    if (!renderer || TTF_Init() != 0) {
        state.SkipWithError("no SDL software renderer");
        return;
    }
    auto textureOf = [&](int size) {
        auto pattern = Pattern(size);
        SDL_Surface* img = SDL_CreateRGBSurfaceWithFormat(0, size, size, 32, SDL_PIXELFORMAT_ABGR8888);
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                Color32 c = pattern->GetPixel32(x, size - 1 - y);
                static_cast<uint32_t*>(img->pixels)[y * (img->pitch / 4) + x] =
                    uint32_t(c.r) | (uint32_t(c.g) << 8) | (uint32_t(c.b) << 16) | (uint32_t(c.a) << 24);
            }
        SDL_Texture* t = SDL_CreateTextureFromSurface(renderer, img);
        SDL_FreeSurface(img);
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
        return t;
    };
    SDL_Texture* disc = textureOf(64);
    SDL_Texture* panel = textureOf(32);
    TTF_Font* font = TTF_OpenFont("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 24);
    std::vector<SDL_Texture*> texts;
    std::vector<SDL_Rect> textRects;
    struct Spr {
        int order, index;
        SDL_FRect rect;
        double angle;
    };
    std::vector<Spr> sprites;
    const float ppu = 72.0f;  // 720 pixels over an orthographic size of 5
    for (int i = 0; i < 500; ++i) {
        float wx = -8.5f + (i % 25) * 0.7f, wy = -4.5f + (i / 25) * 0.47f, sc = 0.8f + (i % 5) * 0.1f;
        float side = 0.64f * sc * ppu;
        sprites.push_back({i % 7, i, {640 + wx * ppu - side / 2, 360 - wy * ppu - side / 2, side, side}, -double(i * 7 % 360)});
    }
    std::stable_sort(sprites.begin(), sprites.end(), [](const Spr& a, const Spr& b) { return a.order < b.order; });
    for (int i = 1; i < 50; i += 2) {
        SDL_Color white{255, 255, 255, 255};
        SDL_Surface* t = font ? TTF_RenderUTF8_Blended(font, ("Letter " + std::to_string(i)).c_str(), white) : nullptr;
        if (!t) continue;
        texts.push_back(SDL_CreateTextureFromSurface(renderer, t));
        textRects.push_back({int(640 - 560.0f + (i % 8) * 160 - t->w / 2.0f), int(360 + 300.0f - (i / 8) * 100 - t->h / 2.0f), t->w, t->h});
        SDL_FreeSurface(t);
    }
    auto frame = [&] {
        SDL_SetRenderDrawColor(renderer, 48, 77, 120, 255);
        SDL_RenderClear(renderer);
        for (const Spr& s : sprites) SDL_RenderCopyExF(renderer, disc, nullptr, &s.rect, s.angle, nullptr, SDL_FLIP_NONE);
        for (int i = 0; i < 50; i += 2) {
            SDL_Rect r{int(640 - 560.0f + (i % 8) * 160 - 80), int(360 + 300.0f - (i / 8) * 100 - 24), 160, 48};
            SDL_RenderCopy(renderer, panel, nullptr, &r);
        }
        for (size_t k = 0; k < texts.size(); ++k) SDL_RenderCopy(renderer, texts[k], nullptr, &textRects[k]);
        SDL_RenderFlush(renderer);
    };
    frame();
    const double cpu0 = ProcessCpuSeconds();
    for (auto _ : state) {
        frame();
        benchmark::ClobberMemory();
    }
    state.counters["cpu_ms_per_frame"] = (ProcessCpuSeconds() - cpu0) * 1e3 / static_cast<double>(state.iterations());
    for (SDL_Texture* t : texts) SDL_DestroyTexture(t);
    if (font) TTF_CloseFont(font);
    SDL_DestroyTexture(disc);
    SDL_DestroyTexture(panel);
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
}
BENCHMARK(BM_Sdl2SoftwareRendererLinear)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same frame kept to the four-pixel (SSE2) kernels on an AVX2 machine.
void BM_RenderFrameFourPixelKernels(benchmark::State& state) {
    BuildScene();
    Graphics::damageTracking = false;
    RasterDetail::SetAvx2Kernels(false);
    SceneRenderer::RenderFrame();
    for (auto _ : state) {
        SceneRenderer::RenderFrame();
        benchmark::ClobberMemory();
    }
    state.counters["threads"] = Graphics::rasterizer().threadCount();
    RasterDetail::SetAvx2Kernels(true);
    Graphics::damageTracking = true;
    Application::ResetForTests();
}
BENCHMARK(BM_RenderFrameFourPixelKernels)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same frame through the plain per-pixel kernel, for comparison.
void BM_RenderFrameReferenceKernel(benchmark::State& state) {
    BuildScene();
    Graphics::damageTracking = false;
    Graphics::rasterizer().SetReferenceKernel(true);
    SceneRenderer::RenderFrame();
    for (auto _ : state) {
        SceneRenderer::RenderFrame();
        benchmark::ClobberMemory();
    }
    state.counters["threads"] = Graphics::rasterizer().threadCount();
    Graphics::rasterizer().SetReferenceKernel(false);
    Graphics::damageTracking = true;
    Application::ResetForTests();
}
BENCHMARK(BM_RenderFrameReferenceKernel)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
