// A masked scroll view of 200 rows (each a picture and a text) at 1280x720,
// about 60 of them visible in a grid, flung back and forth: frame time while
// it moves. Rows wholly outside the viewport are culled and cost nothing to draw.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/Core.h"
#include "engine/input/TestInput.h"
#include "engine/render/Camera.h"
#include "engine/render/Graphics.h"
#include "engine/start/Engine.h"
#include "engine/core/Screen.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Mask.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"

using namespace Engine;

namespace {

// All the items share this one texture. The byte casts don't wrap, since x and y stop at 63 and 63
// * 4 = 252.
std::shared_ptr<Sprite> Picture() {
    auto t = std::make_shared<Texture2D>(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) t->SetPixel32(x, y, {uint8_t(x * 4), uint8_t(y * 4), 160, 255});
    t->Apply();
    return Sprite::Create(t);
}

// Sets up a fresh world with camera, event system and canvas, then a 1200x600 masked view over 200
// items, and returns the view's ScrollRect for the caller to drive. The returned pointer belongs
// to the scene, so it must not be used after the next ResetForTests.
ScrollRect* BuildScene(int columns, int visibleRows) {
    Application::ResetForTests();
    Screen::SetPhysicalSize(1280, 720);
    ReinstallFrameForTests();
    Resources::SetRoot(LUMO_ASSETS_DIR);
    GameObject::Create("EventSystem")->AddComponent<EventSystem>();
    auto* cam = GameObject::Create("Main Camera");
    cam->tag = "MainCamera";
    cam->AddComponent<Camera>();
    auto* canvasGo = GameObject::Create<RectTransform>("Canvas");
    canvasGo->AddComponent<Canvas>();
    auto* viewGo = GameObject::Create<RectTransform>("View", canvasGo->transform());
    auto* view = static_cast<RectTransform*>(viewGo->transform());
    view->SetSizeDelta({1200, 600});
    viewGo->AddComponent<Image>()->color = {0.1f, 0.1f, 0.15f, 1};
    viewGo->AddComponent<RectMask2D>();
    auto* scroll = viewGo->AddComponent<ScrollRect>();
    scroll->horizontal = false;
    auto* contentGo = GameObject::Create<RectTransform>("Content", view);
    auto* content = static_cast<RectTransform*>(contentGo->transform());
    // Cells are sized so that exactly columns x visibleRows of them fill the view: 6 and 10 give
    // cells 200 wide and 60 high.
    const float rowH = 600.0f / visibleRows, colW = 1200.0f / columns;
    // Rounds up so that a partly filled last row still counts: 200 items in 6 columns make (200 +
    // 5) / 6 = 34 rows, a content height of 2040 against a view of 600.
    const int rows = (200 + columns - 1) / columns;
    content->SetAnchors({0.5f, 1}, {0.5f, 1});
    content->SetPivot({0.5f, 1});
    content->SetSizeDelta({1200, rows * rowH});
    content->SetAnchoredPosition({0, 0});
    auto picture = Picture();
    for (int i = 0; i < 200; ++i) {
        auto* item = GameObject::Create<RectTransform>("Item" + std::to_string(i), content);
        auto* rt = static_cast<RectTransform*>(item->transform());
        rt->SetAnchors({0, 1}, {0, 1});
        rt->SetSizeDelta({colW - 8, rowH - 8});
        // Centres the item in its cell, measured from the content's top left with y negative
        // downwards. Item 7 of 6 columns is in column 1, row 1, so it lands at (300, -90).
        rt->SetAnchoredPosition({colW * (i % columns + 0.5f), -rowH * (i / columns + 0.5f)});
        item->AddComponent<Image>()->sprite = picture;
        auto* label = GameObject::Create<RectTransform>("Label", rt);
        static_cast<RectTransform*>(label->transform())->SetSizeDelta({colW - 16, 24});
        auto* text = label->AddComponent<Text>();
        text->text = "Game " + std::to_string(i);
        text->fontSize = 18;
    }
    scroll->content = Ref(content);
    return scroll;
}

// Shared body of both benchmarks; drawing is the one thing that differs between them.
void Fling(benchmark::State& state, bool drawing) {
    ScrollRect* scroll = BuildScene(6, 10);  // 6 x 10 = 60 visible
    Graphics::renderingEnabled = drawing;
    int frame = 0;
    for (auto _ : state) {
        // Every 40 frames a fling, up or down in turn.
        if (frame % 40 == 0) scroll->SetVelocity({0, (frame / 40) % 2 ? -2500.0f : 2500.0f});
        ++frame;
        Application::Step(1);
    }
    // Read after the loop and before the reset destroys the canvas, so it is the count of the last
    // frame and not a mean.
    int culled = 0;
    for (auto* g : Canvas::RootCanvasesInDrawOrder().front()->GraphicsInDrawOrder()) culled += g->culled();
    state.counters["culled_graphics"] = culled;
    // The flag is global, so it is put back for the benchmarks that run after this one.
    Graphics::renderingEnabled = true;
    Application::ResetForTests();
}

void BM_MaskedScrollFling(benchmark::State& state) { Fling(state, true); }
BENCHMARK(BM_MaskedScrollFling)->Unit(benchmark::kMillisecond);

// The frame without drawing: layout, culling and motion alone.
void BM_MaskedScrollFlingNoDraw(benchmark::State& state) { Fling(state, false); }
BENCHMARK(BM_MaskedScrollFlingNoDraw)->Unit(benchmark::kMillisecond);

}  // namespace
