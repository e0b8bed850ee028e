// A 512x512 sprite morphing into another every frame at 1280x720: the ring
// moved by SetTime and the cross-fade drawn by the software renderer. The
// outline walk (once per sprite) is measured on its own.
#include <benchmark/benchmark.h>

#include <cmath>

#include "engine/core/Core.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/start/Engine.h"
#include "engine/core/Screen.h"
#include "engine/render/Sprite.h"
#include "paint/SpriteMorpher.h"

using namespace Engine;

namespace {

// Makes an opaque lobed disc on transparent ground. The radius swings between 0.27 and 0.43 of
// size, 138 to 220 texels at 512, so the outline stays clear of the texture's edge. The green of c
// is not used; a ramp along x takes its place.
std::shared_ptr<Sprite> Blob(int size, float lobes, Color32 c) {
    auto t = std::make_shared<Texture2D>(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Offsets are taken from texel centres, which keeps the shape symmetric about the
            // middle of an even-sized texture.
            float dx = x + 0.5f - size / 2.0f, dy = y + 0.5f - size / 2.0f;
            float r = size * (0.35f + 0.08f * std::sin(lobes * std::atan2(dy, dx)));
            uint8_t a = dx * dx + dy * dy < r * r ? 255 : 0;
            t->SetPixel32(x, y, {c.r, uint8_t(x / 2), c.b, a});
        }
    t->Apply();
    return Sprite::Create(t);
}

// The two sprites are handed over before Init; both frame benchmarks start from this same scene.
SpriteMorph::SpriteMorpher* BuildScene() {
    Application::ResetForTests();
    Screen::SetPhysicalSize(1280, 720);
    ReinstallFrameForTests();
    auto* camGo = GameObject::Create("Main Camera");
    camGo->tag = "MainCamera";
    camGo->transform()->SetPosition({0, 0, -10});
    camGo->AddComponent<Camera>();
    auto* m = GameObject::Create("Morph")->AddComponent<SpriteMorph::SpriteMorpher>();
    m->CreateTargetsFromSprites({Blob(512, 3, {255, 0, 0, 255}), Blob(512, 5, {0, 0, 255, 255})});
    m->Init();
    return m;
}

void BM_MorphFrame(benchmark::State& state) {
    auto* m = BuildScene();
    int frame = 0;
    for (auto _ : state) {
        // The sine keeps the time within 0 to 1, starting at 0.5 and going there and back in about
        // 126 frames.
        m->SetTotalTime(0.5f + 0.5f * std::sin(frame++ * 0.05f));
        Application::Step(1);
    }
    Application::ResetForTests();
}
BENCHMARK(BM_MorphFrame)->Unit(benchmark::kMillisecond);

// The same frames with drawing off: the share of the morph's own work.
void BM_MorphSetTimeOnly(benchmark::State& state) {
    auto* m = BuildScene();
    // Switched off after the scene is built and back on below, as the flag outlives this
    // benchmark.
    Graphics::renderingEnabled = false;
    int frame = 0;
    for (auto _ : state) {
        m->SetTotalTime(0.5f + 0.5f * std::sin(frame++ * 0.05f));
        Application::Step(1);
    }
    Graphics::renderingEnabled = true;
    Application::ResetForTests();
}
BENCHMARK(BM_MorphSetTimeOnly)->Unit(benchmark::kMicrosecond);

void BM_OutlineWalk(benchmark::State& state) {
    auto sprite = Blob(512, 3, {255, 0, 0, 255});
    for (auto _ : state) {
        // A new target per pass makes Init start from nothing each time, while the sprite is made
        // once outside the timing.
        SpriteMorph::SpriteMorpherTarget t;
        t.Init(sprite, 50, 0.05f, 0.01f, 1000, {});
        benchmark::DoNotOptimize(t.Vertices().data());
    }
}
BENCHMARK(BM_OutlineWalk)->Unit(benchmark::kMicrosecond);

}  // namespace
