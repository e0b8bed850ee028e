#pragma once
// Shared fixture of rendering, UI and input tests: a clean world, a known
// screen size, the renderer's phase systems, and builders for small scenes.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Core.h"
#include "engine/core/TestReset.h"
#include "engine/input/Input.h"
#include "engine/input/TestInput.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/start/Engine.h"
#include "engine/core/Screen.h"
#include "engine/render/SortingLayer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"

namespace RenderTest {

inline std::shared_ptr<Engine::Texture2D> SolidTexture(int w, int h, Engine::Color32 c) {
    auto t = std::make_shared<Engine::Texture2D>(w, h);
    std::vector<Engine::Color32> px(static_cast<size_t>(w) * h, c);
    t->SetPixels32(px);
    t->Apply();
    return t;
}

// A clean engine: no objects, scenes, input, sorting layers or systems left
// from an earlier test; the renderer's systems registered afresh on a screen
// of the given size. Frames are drawn only when `rendering` is set.
inline void ResetWorld(int screenW, int screenH, bool rendering = true) {
    Engine::TestReset::All();
    Engine::SceneList::Clear();
    Engine::ReinstallFrameForTests();
    Engine::Graphics::renderingEnabled = rendering;
    Engine::Screen::SetPhysicalSize(screenW, screenH);
}

class Fixture : public ::testing::Test {
protected:
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }
    void Reset() { ResetWorld(screenW, screenH); }

    Engine::Camera* MakeCamera(float orthoSize = 5.0f) {
        auto* go = Engine::GameObject::Create("Main Camera");
        go->tag = "MainCamera";
        go->transform()->SetPosition({0, 0, -10});
        auto* cam = go->AddComponent<Engine::Camera>();
        cam->orthographicSize = orthoSize;
        cam->backgroundColor = Engine::Color::black();
        return cam;
    }
    Engine::Canvas* MakeCanvas(int sortingOrder = 0, const std::string& name = "Canvas") {
        auto* go = Engine::GameObject::Create<Engine::RectTransform>(name);
        auto* c = go->AddComponent<Engine::Canvas>();
        c->sortingOrder = sortingOrder;
        c->UpdateLayout();
        return c;
    }
    Engine::EventSystem* MakeEventSystem() {
        return Engine::GameObject::Create("EventSystem")->AddComponent<Engine::EventSystem>();
    }
    // A centred image of the given size at an anchored position (canvas units).
    template <class G = Engine::Image>
    G* MakeGraphic(Engine::Transform* parent, const std::string& name, Engine::Vector2 pos, Engine::Vector2 size,
                   Engine::Color color = Engine::Color::white()) {
        auto* go = Engine::GameObject::Create<Engine::RectTransform>(name, parent);
        auto* rt = static_cast<Engine::RectTransform*>(go->transform());
        rt->SetSizeDelta(size);
        rt->SetAnchoredPosition(pos);
        auto* g = go->AddComponent<G>();
        g->color = color;
        return g;
    }
    Engine::SpriteRenderer* MakeSprite(const std::string& name, Engine::Vector3 pos, Engine::Color32 c, int px = 100) {
        auto* go = Engine::GameObject::Create(name);
        go->transform()->SetPosition(pos);
        auto* sr = go->AddComponent<Engine::SpriteRenderer>();
        sr->sprite = Engine::Sprite::Create(SolidTexture(px, px, c));
        return sr;
    }
    // A tap at a screen point (bottom-left origin): press in one frame, release in the next.
    void Tap(Engine::Vector2 p) {
        Engine::TestInput::Press(p);
        Engine::Application::Step(1);
        Engine::TestInput::Release(p);
        Engine::Application::Step(1);
    }

    int screenW = 320, screenH = 200;
};

}  // namespace RenderTest
