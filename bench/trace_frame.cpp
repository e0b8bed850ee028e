// Frame time of the tracing scene while the child writes: letter A in free
// writing, the finger held on the brush and dragged along the letter's
// strokes for 600 frames (physics brush, hidden points, canvas dabs and
// uploads). Arg 0 steps the frames headless without drawing; arg 1 also draws
// every frame into a 1280 x 720 software framebuffer.
//
// BM_TraceFrameDamage draws at 2400 x 1080 and takes the frames in turns
// with a painted texture's damage as the screen box of its changed texels
// and as the item's whole box (Graphics::texelDamage), so both figures come
// from the same strokes in one run.
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Core.h"
#include "engine/input/Input.h"
#include "engine/input/TestInput.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/start/Engine.h"
#include "engine/core/Screen.h"
#include "engine/resources/Resources.h"
#include "engine/util/Log.h"
#include "game/GameData.h"
#include "game/shared/ToolsManager.h"
#include "game/shared/TweenManager.h"
#include "game/trace/DrawLetter.h"
#include "game/trace/LetterLevelManager.h"
#include "game/trace/LetterLevelTemplates.h"
#include "game/trace/PaintFingerSlider.h"
#include "game/trace/SecondGamePlayScene.h"
#include "game/trace/TraceCommon.h"

namespace {

using Engine::Vector2;
using namespace SecondGamePlay;

constexpr int FRAMES = 600;

Vector2 ToScreen(Vector2 world) { return Engine::Camera::main()->WorldToScreenPoint({world.x, world.y, 0}).xy(); }

// The letter's strokes as one finger path, joined by short moves, there and back.
std::vector<Vector2> WritingPath(const LetterTraceData& data) {
    std::vector<Vector2> out;
    for (const auto& stroke : data.strokes) {
        if (!out.empty()) {
            Vector2 a = out.back(), b = stroke.points.front();
            const int n = static_cast<int>((b - a).Magnitude() / 0.2f);
            for (int i = 1; i <= n; ++i) out.push_back(a + (b - a) * (static_cast<float>(i) / static_cast<float>(n + 1)));
        }
        out.insert(out.end(), stroke.points.begin(), stroke.points.end());
    }
    for (size_t i = out.size(); i-- > 1;) out.push_back(out[i - 1]);
    return out;
}

struct Writing {
    PaintFingerSlider* brush = nullptr;
    std::vector<Vector2> path;
};

// Letter A in free writing at the given size, the finger pressed on the brush.
bool StartWriting(benchmark::State& state, int width, int height, Writing& w) {
    Engine::Application::ResetForTests();
    Engine::SceneList::Clear();
    Engine::Input::ResetForTests();
    Engine::Screen::ResetForTests();
    Engine::ReinstallFrameForTests();
    Engine::Graphics::renderingEnabled = false;
    Engine::Screen::SetPhysicalSize(width, height);
    Engine::Resources::SetRoot(LUMO_ASSETS_DIR);
    TweenManager::ResetForTests();
    ToolsManager::ResetForTests();
    GameData::ResetForTests();
    Engine::SceneList::Register(0, "Start", [](Engine::Scene&) {});
    Engine::SceneList::Register(1, SCENE_NAME, BuildSecondGamePlayScene);
    GameData::LetterChoosed = u'A';
    Engine::SceneManager::LoadScene(SCENE_NAME);
    Engine::Application::Step(2);

    LetterTraceData data;
    auto* level = LetterLevelManager::Instance;
    if (!LoadLetterTraceData("A", data) || !level || !level->LoadStage3()) {
        state.SkipWithError("no tracing level for A");
        return false;
    }
    Engine::Application::Step(140);  // the writing letter slides in
    DrawLetter* letter = DrawLetter::Instance.Get();
    w.brush = letter ? letter->GetComponentInChildren<PaintFingerSlider>() : nullptr;
    if (!w.brush) {
        state.SkipWithError("no finger brush");
        return false;
    }
    w.path = WritingPath(data);
    Engine::TestInput::Press(ToScreen(w.brush->transform()->position().xy()));
    Engine::Application::Step(1);
    return true;
}

void StopWriting(benchmark::State& state, const Writing& w, size_t at) {
    Engine::Graphics::renderingEnabled = false;
    Engine::Graphics::texelDamage = true;
    if (!w.brush->IsDragged()) state.SkipWithError("the brush was not dragged");
    Engine::TestInput::Release(ToScreen(w.path[at]));
    Engine::Application::Step(2);
    Engine::SceneList::Clear();
    Engine::Application::ResetForTests();
}

void BM_TraceFrame(benchmark::State& state) {
    const bool draw = state.range(0) != 0;
    Engine::ScopedLogCapture quiet;
    Writing w;
    if (!StartWriting(state, 1280, 720, w)) return;
    Engine::Graphics::renderingEnabled = draw;

    size_t at = 0;
    uint64_t frames = 0;
    for (auto _ : state) {
        for (int f = 0; f < FRAMES; ++f) {
            Engine::TestInput::Move(ToScreen(w.path[at]));
            at = (at + 1) % w.path.size();
            Engine::Application::Step(1);
        }
        frames += FRAMES;
    }
    // Wall time per frame, printed with its own unit (us, ms).
    state.counters["time_per_frame"] =
        benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    StopWriting(state, w, at);
}

double ProcessCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
    return v[v.size() / 2];
}

// Frames in turns, texel damage and whole-item damage, along the same
// strokes; per frame the pixels redrawn and the process CPU (every render thread).
void BM_TraceFrameDamage(benchmark::State& state) {
    Engine::ScopedLogCapture quiet;
    Writing w;
    if (!StartWriting(state, 2400, 1080, w)) return;
    Engine::Graphics::renderingEnabled = true;
    size_t at = 0;
    std::vector<double> pixels[2], cpu[2];
    for (auto _ : state) {
        for (int f = 0; f < FRAMES; ++f) {
            const int whole = f & 1;
            Engine::Graphics::texelDamage = !whole;
            Engine::TestInput::Move(ToScreen(w.path[at]));
            at = (at + 1) % w.path.size();
            const double c0 = ProcessCpuMs();
            Engine::Application::Step(1);
            cpu[whole].push_back(ProcessCpuMs() - c0);
            pixels[whole].push_back(static_cast<double>(Engine::Graphics::damage().Area()));
        }
    }
    auto mean = [](const std::vector<double>& v) {
        double sum = 0;
        for (double x : v) sum += x;
        return v.empty() ? 0.0 : sum / static_cast<double>(v.size());
    };
    state.counters["pixels_redrawn"] = mean(pixels[0]);
    state.counters["pixels_redrawn_whole_item"] = mean(pixels[1]);
    state.counters["cpu_ms"] = mean(cpu[0]);
    state.counters["cpu_ms_whole_item"] = mean(cpu[1]);
    state.counters["cpu_ms_median"] = Median(cpu[0]);
    state.counters["cpu_ms_whole_item_median"] = Median(cpu[1]);
    state.counters["pixels_whole_item_over_texels"] = mean(pixels[1]) / std::max(1.0, mean(pixels[0]));
    state.counters["cpu_texels_over_whole_item"] = mean(cpu[0]) / std::max(1e-9, mean(cpu[1]));
    StopWriting(state, w, at);
}

BENCHMARK(BM_TraceFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_TraceFrameDamage)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace
