// Frame time of the tracing scene while the child writes: letter A in free
// writing, the finger held on the brush and dragged along the letter's
// strokes for 600 frames (physics brush, hidden points, canvas dabs and
// uploads). Arg 0 steps the frames headless without drawing; arg 1 also draws
// every frame into a 1280 x 720 software framebuffer.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Core.h"
#include "engine/input/Input.h"
#include "engine/input/TestInput.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/render/Screen.h"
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

void BM_TraceFrame(benchmark::State& state) {
    const bool draw = state.range(0) != 0;
    Engine::Application::ResetForTests();
    Engine::SceneList::Clear();
    Engine::Input::ResetForTests();
    Engine::Screen::ResetForTests();
    Engine::Graphics::ResetForTests();
    Engine::Graphics::Install();
    Engine::Graphics::renderingEnabled = false;
    Engine::Screen::SetPhysicalSize(1280, 720);
    Engine::Resources::SetRoot(LUMO_ASSETS_DIR);
    TweenManager::ResetForTests();
    ToolsManager::ResetForTests();
    GameData::ResetForTests();
    Engine::ScopedLogCapture quiet;
    Engine::SceneList::Register(0, "Start", [](Engine::Scene&) {});
    Engine::SceneList::Register(1, SCENE_NAME, BuildSecondGamePlayScene);
    GameData::LetterChoosed = u'A';
    Engine::SceneManager::LoadScene(SCENE_NAME);
    Engine::Application::Step(2);

    LetterTraceData data;
    auto* level = LetterLevelManager::Instance;
    if (!LoadLetterTraceData("A", data) || !level || !level->LoadStage3()) {
        state.SkipWithError("no tracing level for A");
        return;
    }
    Engine::Application::Step(140);  // the writing letter slides in
    DrawLetter* letter = DrawLetter::Instance.Get();
    auto* brush = letter ? letter->GetComponentInChildren<PaintFingerSlider>() : nullptr;
    if (!brush) {
        state.SkipWithError("no finger brush");
        return;
    }
    const std::vector<Vector2> path = WritingPath(data);
    Engine::TestInput::Press(ToScreen(brush->transform()->position().xy()));
    Engine::Application::Step(1);
    Engine::Graphics::renderingEnabled = draw;

    size_t at = 0;
    uint64_t frames = 0;
    for (auto _ : state) {
        for (int f = 0; f < FRAMES; ++f) {
            Engine::TestInput::Move(ToScreen(path[at]));
            at = (at + 1) % path.size();
            Engine::Application::Step(1);
        }
        frames += FRAMES;
    }
    Engine::Graphics::renderingEnabled = false;
    if (!brush->IsDragged()) state.SkipWithError("the brush was not dragged");
    Engine::TestInput::Release(ToScreen(path[at]));
    Engine::Application::Step(2);
    // Wall time per frame, printed with its own unit (us, ms).
    state.counters["time_per_frame"] =
        benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    Engine::SceneList::Clear();
    Engine::Application::ResetForTests();
}

BENCHMARK(BM_TraceFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace
