// A 60-frame scripted stroke on a 1024 x 512 paint-revealed canvas with the
// game's finger brush at the pieces' 75 %, through the component's API
// painting, each frame's upload included. Reports the time per frame.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "engine/core/Core.h"
#include "engine/render/Graphics.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture2D.h"
#include "paint/PaintableTexture.h"

namespace {

using LumoPaint::PaintableTexture;

constexpr int FRAMES = 60;

void BM_PaintableStroke(benchmark::State& state) {
    Engine::Application::ResetForTests();
    Engine::Graphics::renderingEnabled = false;
    auto brush = Engine::Texture2D::LoadImageFile(std::string(LUMO_ASSETS_DIR) + "/Art/UI/FingerBrush.png");
    if (!brush) {
        state.SkipWithError("FingerBrush.png is missing");
        return;
    }
    auto* go = Engine::GameObject::Create("PieceCanvas");
    go->AddComponent<Engine::SpriteRenderer>();
    auto* canvas = go->AddComponent<PaintableTexture>(PaintableTexture::EnvironmentType::Sprite);
    canvas->SetSize(1024, 512);
    canvas->SetMode(PaintableTexture::Mode::PaintColor);
    canvas->SetBrush(brush.get(), 0.75f, 0.0f);
    canvas->SetColor({255, 255, 255, 255});
    // Speed of the stroke in canvas widths per 60 frames.
    const float sweeps = static_cast<float>(state.range(0));
    const float halfWidth = 5.12f, halfHeight = 2.56f;
    auto texture = canvas->GetTexture();
    uint64_t uploads = 0;
    uint64_t strokes = 0;
    for (auto _ : state) {
        const uint64_t before = texture->UploadCount();
        canvas->APIPaintingStart();
        for (int f = 0; f < FRAMES; ++f) {
            float t = static_cast<float>(f) / (FRAMES - 1);
            // Back and forth across the width, a gentle wave in height.
            float phase = std::fmod(t * sweeps, 2.0f);
            float x = (phase < 1.0f ? phase : 2.0f - phase) * 2.0f * halfWidth * 0.9f - halfWidth * 0.9f;
            float y = std::sin(t * 6.2831853f) * halfHeight * 0.6f;
            canvas->APIPaintingPaint({x, y});
        }
        canvas->APIPaintingStop();
        uploads += texture->UploadCount() - before;
        ++strokes;
        benchmark::ClobberMemory();
    }
    // Seconds per frame, printed with its own unit (us, ms).
    state.counters["time_per_frame"] = benchmark::Counter(static_cast<double>(strokes * FRAMES),
                                                          benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["uploads_per_frame"] = static_cast<double>(uploads) / static_cast<double>(strokes * FRAMES);
    state.counters["brush_px"] = canvas->BrushSize().x;
    Engine::Application::ResetForTests();
}

}  // namespace

BENCHMARK(BM_PaintableStroke)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);
