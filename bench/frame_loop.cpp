// Cost of the frame loop itself: 1,000 objects with two components each, one
// of which keeps a routine waiting a frame. Reports time per component per frame.
#include <benchmark/benchmark.h>

#include "engine/core/Core.h"

namespace {

class Counter : public Engine::Component {
public:
    int frames = 0;
    void OnFrame() override { ++frames; }
};

class Waiter : public Engine::Component {
public:
    int resumes = 0;
    void OnStarted() override { StartRoutine(Loop(this)); }

private:
    static Engine::Routine Loop(Waiter* self) {
        while (true) {
            co_await Engine::Wait::Frame();
            ++self->resumes;
        }
    }
};

void BM_FrameLoop(benchmark::State& state) {
    Engine::Application::ResetForTests();
    const int objects = static_cast<int>(state.range(0));
    for (int i = 0; i < objects; ++i) {
        Engine::GameObject* go = Engine::GameObject::Create("obj");
        go->AddComponent<Counter>();
        go->AddComponent<Waiter>();
    }
    Engine::Application::Step(2);  // start everything
    for (auto _ : state) Engine::Application::Step();
    const double components = 2.0 * objects;
    state.counters["ns_per_component_frame"] = benchmark::Counter(
        components * static_cast<double>(state.iterations()),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    Engine::Application::ResetForTests();
}
BENCHMARK(BM_FrameLoop)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
