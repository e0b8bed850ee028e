/*
 * Builds a window canvas for each test and supplies a window whose closing takes a known number of
 * frames. SetUp registers loaders and templates first and instantiates the canvas last, because
 * the canvas and its windows are made from those templates. The tests then reach the manager
 * through wm(), send the back key and read the sibling order. TearDown undoes the global state a
 * test may have changed.
 */
#pragma once
// The real window canvas with the real toast, message, gate and exit-question
// templates on the shipped art, plus test windows "A", "B", "C" and a rate-us one.
#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/input/TestInput.h"
#include "engine/render/Graphics.h"
#include "engine/resources/Resources.h"
#include "engine/skeletal/SkeletonData.h"
#include "engine/ui/Canvas.h"
#include "engine/util/Clock.h"
#include "presentation/scenes/PresentationFixture.h"
#include "presentation/windows/AndroidDialog.h"
#include "presentation/windows/PresentationSetup.h"
#include "presentation/windows/WindowTemplates.h"

namespace PresentationTest {

// Closes with an animation of `closeFrames` frames, then ends.
class TestWindow : public LumoCore::Window {
public:
    ENGINE_CLONEABLE(TestWindow)
    int closeFrames = 5;
    int closeCalls = 0;
    // wasClosing has to be read before the base call, which marks the window as closing. A
    // repeated call is counted and passed on but starts no second timer. With closeFrames = 5 the
    // end comes after 5 / 60 s, about 0.083 s.
    void CloseWindow() override {
        ++closeCalls;
        const bool wasClosing = IsClosing();
        Window::CloseWindow();
        if (wasClosing) return;
        // The window may be destroyed before the timer fires; the Ref is then null and the end is
        // skipped.
        Engine::Ref<TestWindow> self(this);
        RunAfterSeconds(closeFrames / 60.0f, [self] {
            if (self) self->CloseWindowEnd();
        });
    }
};

inline void RegisterWindowTemplate(const std::string& path) {
    Engine::Templates::Register(path, [](Engine::GameObject& root) {
        root.ReplaceTransform<Engine::RectTransform>();
        root.AddComponent<TestWindow>();
    });
}

class WindowFixture : public Fixture {
protected:
    void SetUp() override {
        Fixture::SetUp();
        Engine::Resources::SetRoot(LUMO_ASSETS_DIR);
        Engine::Graphics::RegisterImageLoaders();
        Engine::Skeletal::RegisterResourceLoaders();
        Engine::Input::Install();
        LumoCore::WindowCanvasExtensions.clear();
        LumoCore::RegisterScenesWindowsAndButtons();
        LumoCore::RegisterWindowTemplates();
        LumoCore::RegisterAndroidDialog();
        for (const char* name : {"A", "B", "C", "RateUs/RateUs_Portrait"}) RegisterWindowTemplate(std::string("LumoCore/Windows/") + name);
        Engine::GameObject* canvas = Engine::Instantiate(LumoCore::WINDOW_MANAGER_TEMPLATE);
        ASSERT_NE(canvas, nullptr);
        ASSERT_EQ(LumoCore::WindowManager::instance, canvas->GetComponent<LumoCore::WindowManager>());
    }
    void TearDown() override {
        LumoCore::WindowCanvasExtensions.clear();
        // Providers are global, so a fixed time set by one test would otherwise carry over into
        // the next.
        Engine::Clock::SetNowProvider(nullptr);
        Engine::Clock::SetUtcOffsetProvider(nullptr);
        Fixture::TearDown();
    }
    static LumoCore::WindowManager* wm() { return LumoCore::WindowManager::instance; }
    static void PressBack() {
        Engine::TestInput::BackKey();
        Frames(1);
    }
    // Names of the canvas's children in sibling order.
    static std::vector<std::string> Children() {
        std::vector<std::string> names;
        // An object marked for destruction stays among the children until the frame ends, so it is
        // left out here.
        for (auto* child : wm()->transform()->children())
            if (!child->gameObject()->isDestroyPending()) names.push_back(child->gameObject()->name);
        return names;
    }
};

}  // namespace PresentationTest
