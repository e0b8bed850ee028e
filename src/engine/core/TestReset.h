#pragma once
// One call that puts every process-wide singleton back as a fresh process has
// it, so a fixture need not know the list. Each singleton registers its own
// ResetForTests once, in its .cpp:
//   LUMO_TEST_RESET(Core, SettingsManager::ResetForTests);
// A singleton whose .cpp is not linked into a program has no state there to
// reset, so it is not missed.
//
// Order: the world goes first (Application::ResetForTests), so objects are
// destroyed while every manager and event they touch on destroy still stands;
// then the layers from the engine upward, in registration order within a layer.
// A reset may therefore set defaults into a layer below its own (systems,
// hooks) and no later reset wipes them; it must not rely on a layer above it.
// The individual resets stay callable for a test that resets one thing.
namespace Engine::TestReset {

// The folders of src/ from the bottom up; siblings share a rank.
enum class Layer {
    Engine,
    Android = 1,
    Paint = 1,
    Core,
    Presentation,
    Online,
    Library,
    Promotions,
    Parents = Promotions,
    Game,
    App
};

bool Register(Layer layer, void (*reset)());
// The world, then every registered reset in the order above.
void All();

}  // namespace Engine::TestReset

#define LUMO_TEST_RESET_JOIN2(a, b) a##b
#define LUMO_TEST_RESET_JOIN(a, b) LUMO_TEST_RESET_JOIN2(a, b)
#define LUMO_TEST_RESET(layer, fn)                                                     \
    [[maybe_unused]] static const bool LUMO_TEST_RESET_JOIN(lumoTestReset, __LINE__) = \
        ::Engine::TestReset::Register(::Engine::TestReset::Layer::layer, &fn)
