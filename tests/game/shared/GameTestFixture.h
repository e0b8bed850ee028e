/*
 * Puts the engine world into a known state around each test and gives tests small builders for the
 * objects they need. SetUp resets the world, points resources at the asset directory and starts a
 * log capture; TearDown drops the capture and resets again. The builders create live objects and
 * return raw pointers that the caller does not own. Time moves when a test calls Frames or Tap,
 * which step the application by whole frames, so input and layout changes show their effect after
 * a step.
 */
#pragma once
// A clean world for the letter game's shared pieces: known screen, camera,
// event system, test scenes to load, and the per-scene singletons cleared.
#include <gtest/gtest.h>

#include "support/RenderFixtures.h"

#include <memory>
#include <string>

#include "engine/core/Core.h"
#include "engine/input/Input.h"
#include "engine/input/TestInput.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/core/Screen.h"
#include "engine/resources/Resources.h"
#include "engine/skeletal/SkeletonAnimation.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/util/Log.h"
#include "game/GameData.h"
#include "game/home/HomeManager.h"
#include "game/shared/EndSceneButton.h"
#include "game/shared/OpenSceneButton.h"
#include "game/shared/ToolsManager.h"
#include "game/shared/TweenManager.h"
#include "presentation/windows/WindowManager.h"

namespace GameTest {

// A derived fixture that overrides SetUp or TearDown has to call these versions too, as TraceTest
// does: SetUp first in its own, TearDown last.
class Fixture : public ::testing::Test {
protected:
    void SetUp() override {
        Reset();
        Engine::Resources::SetRoot(LUMO_ASSETS_DIR);
        capture = std::make_unique<Engine::ScopedLogCapture>();
    }
    void TearDown() override {
        // Ends the capture before the second reset. From here on capture is null, so Log() must
        // not be called after this point.
        capture.reset();
        Reset();
    }
    // Used on both sides of a test. The two cleared actions are static and outlive a scene, so a
    // listener left in them would still be called in the next test.
    void Reset() {
        RenderTest::ResetWorld(screenW, screenH, false);
        LumoCore::WindowManager::OnBackButtonAction.Clear();
        EndSceneButton::OnEndSceneAction.Clear();
    }

    // Registers empty scenes the buttons can load: 0 "Start", then the given names.
    static void RegisterScenes(std::initializer_list<const char*> names) {
        Engine::SceneList::Register(0, "Start", [](Engine::Scene&) {});
        // Indices follow the order of the list: for {"A", "B"}, A gets 1 and B gets 2.
        int index = 1;
        for (const char* name : names)
            Engine::SceneList::Register(index++, name, [](Engine::Scene& s) { s.CreateGameObject("Content"); });
    }
    static std::string ActiveScene() { return Engine::SceneManager::GetActiveScene().name(); }
    static void Frames(int n = 1) { Engine::Application::Step(n); }

    Engine::Camera* MakeCamera() {
        auto* go = Engine::GameObject::Create("Main Camera");
        go->tag = "MainCamera";
        go->transform()->SetPosition({0, 0, -10});
        return go->AddComponent<Engine::Camera>();
    }
    Engine::EventSystem* MakeEventSystem() {
        return Engine::GameObject::Create("EventSystem")->AddComponent<Engine::EventSystem>();
    }
    Engine::Canvas* MakeCanvas(const std::string& name, int sortingOrder,
                               Engine::RenderMode mode = Engine::RenderMode::ScreenSpaceOverlay) {
        auto* go = Engine::GameObject::Create<Engine::RectTransform>(name);
        auto* canvas = go->AddComponent<Engine::Canvas>();
        canvas->renderMode = mode;
        canvas->sortingOrder = sortingOrder;
        // Lays the canvas out at once, after its mode and order are set, so a child can be placed
        // without stepping a frame first.
        canvas->UpdateLayout();
        return canvas;
    }
    // A UI image of `size` canvas units at `pos` from the canvas centre.
    Engine::GameObject* MakeImage(Engine::Canvas* canvas, const std::string& name, Engine::Vector2 pos,
                                  Engine::Vector2 size) {
        auto* go = Engine::GameObject::Create<Engine::RectTransform>(name, canvas->transform());
        // The cast holds because the object was created with a RectTransform as its transform.
        auto* rt = static_cast<Engine::RectTransform*>(go->transform());
        rt->SetSizeDelta(size);
        rt->SetAnchoredPosition(pos);
        go->AddComponent<Engine::Image>();
        return go;
    }
    OpenSceneButton* MakeOpenSceneButton(Engine::Canvas* canvas, const std::string& name, const std::string& target,
                                         Engine::Vector2 pos = {0, 0}) {
        Engine::GameObject* go = MakeImage(canvas, name, pos, {100, 100});
        go->AddComponent<Engine::Button>();
        auto* button = go->AddComponent<OpenSceneButton>();
        button->SetSceneName(target);
        return button;
    }
    // A press and release at a screen point (bottom-left origin) over two frames.
    static void Tap(Engine::Vector2 p) {
        Engine::TestInput::Press(p);
        // This step lets the press be handled in a frame of its own before the release is given.
        Frames(1);
        Engine::TestInput::Release(p);
        Frames(1);
    }
    Engine::CaptureSink& Log() { return capture->Sink(); }

    // Read by Reset, so a derived fixture that needs another size must change it before SetUp
    // runs.
    int screenW = 400, screenH = 300;
    std::unique_ptr<Engine::ScopedLogCapture> capture;
};

}  // namespace GameTest
