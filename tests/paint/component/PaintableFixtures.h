/*
 * Provides the scene, log and callback plumbing that component tests build on. Fixture redirects
 * the log into a capture sink and turns rendering off for the length of a test, MakeUiCanvas
 * builds a canvas that still needs a brush, and Record wires its callbacks into the events and
 * positions lists. Tests paint, compare those lists, and call ClearEvents before the next step so
 * that only new callbacks are seen.
 */
#pragma once
// Small scenes around a PaintableTexture: a clean world without rendering,
// a log capture, solid brushes, and a recorder of the component's callbacks.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Core.h"
#include "engine/render/Graphics.h"
#include "engine/ui/RectTransform.h"
#include "engine/util/Log.h"
#include "engine/util/NumberText.h"
#include "paint/PaintableTexture.h"
#include "support/RenderFixtures.h"

namespace PaintableTest {

using Engine::Color32;
using Engine::Vector2;
using LumoPaint::PaintableTexture;

inline std::shared_ptr<Engine::Texture2D> Solid(int w, int h, Color32 c = {255, 255, 255, 255}) {
    return RenderTest::SolidTexture(w, h, c);
}

// Whole numbers come out without decimals, as in "(100, 100)", and the tests compare event strings
// with exactly that form.
inline std::string Text(Vector2 p) {
    return "(" + Engine::NumberText::ToString(p.x) + ", " + Engine::NumberText::ToString(p.y) + ")";
}

class Fixture : public RenderTest::Fixture {
protected:
    void SetUp() override {
        RenderTest::Fixture::SetUp();
        Engine::Graphics::renderingEnabled = false;
        _previousSink = Engine::Log::SetSink(log);
    }
    void TearDown() override {
        // The base tears down while the capture sink is still installed, so anything it logs goes
        // there and not to the restored sink.
        RenderTest::Fixture::TearDown();
        Engine::Log::SetSink(_previousSink);
    }

    // UI display whose rect has its bottom-left corner at the origin, so
    // screen pixels and canvas texels coincide.
    PaintableTexture* MakeUiCanvas(int w, int h, const std::string& name = "Paint") {
        auto* go = Engine::GameObject::Create<Engine::RectTransform>(name);
        auto* rt = static_cast<Engine::RectTransform*>(go->transform());
        rt->SetPivot({0, 0});
        rt->SetAnchoredPosition({0, 0});
        go->AddComponent<Engine::RawImage>();
        auto* pt = go->AddComponent<PaintableTexture>(PaintableTexture::EnvironmentType::UI);
        // The size has to come before the colour: SetColor on a canvas without a size is refused
        // with a log message and leaves the colour unset.
        pt->SetSize(w, h);
        pt->SetMode(PaintableTexture::Mode::PaintColor);
        pt->SetColor({255, 0, 0, 255});
        return pt;
    }

    // Records the callbacks in order; positions as "pos (x, y)".
    void Record(PaintableTexture* pt) {
        pt->StartPaintSoundLoopAction = [this] { events.push_back("startLoop"); };
        pt->StartEraseSoundLoopAction = [this] { events.push_back("startEraseLoop"); };
        pt->StopSoundLoopAction = [this] { events.push_back("stopLoop"); };
        pt->PlayBeginPaintSoundAction = [this] { events.push_back("beginPaint"); };
        pt->PlayBeginEraseSoundAction = [this] { events.push_back("beginErase"); };
        // Each position is stored twice: as text to check its order among the sounds, and as
        // numbers so it can be compared with a tolerance.
        pt->OnPaintPositionAction = [this](Vector2 p) {
            events.push_back("pos " + Text(p));
            positions.push_back(p);
        };
    }
    void ClearEvents() {
        events.clear();
        positions.clear();
    }

    std::shared_ptr<Engine::CaptureSink> log = std::make_shared<Engine::CaptureSink>();
    std::vector<std::string> events;
    std::vector<Vector2> positions;

private:
    std::shared_ptr<Engine::LogSink> _previousSink;
};

}  // namespace PaintableTest
