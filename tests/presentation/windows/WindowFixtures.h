#pragma once
// A window canvas from the real template, plus test windows, gates and a toast.
#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/input/TestInput.h"
#include "engine/ui/Canvas.h"
#include "presentation/scenes/PresentationFixture.h"
#include "presentation/windows/PresentationSetup.h"

namespace PresentationTest {

// Closes with an animation of `closeFrames` frames, then ends.
class TestWindow : public LumoCore::Window {
public:
    ENGINE_CLONEABLE(TestWindow)
    int closeFrames = 5;
    int closeCalls = 0;
    void CloseWindow() override {
        ++closeCalls;
        const bool wasClosing = IsClosing();
        Window::CloseWindow();
        if (wasClosing) return;
        Engine::Ref<TestWindow> self(this);
        RunAfterSeconds(closeFrames / 60.0f, [self] {
            if (self) self->CloseWindowEnd();
        });
    }
};

class TestMessage : public LumoCore::Window {
public:
    ENGINE_CLONEABLE(TestMessage)
};

// Stands for a gate or the toast: counts what the back key did to it.
class FakeGate : public Engine::Component {
public:
    ENGINE_CLONEABLE(FakeGate)
    int backKeys = 0;
    int inits = 0;
};

inline void RegisterWindowTemplate(const std::string& path) {
    Engine::Templates::Register(path, [](Engine::GameObject& root) {
        root.ReplaceTransform<Engine::RectTransform>();
        root.AddComponent<TestWindow>();
    });
}

inline void RegisterGateTemplates() {
    for (const char* path : {LumoCore::WindowManager::DATE_GATE_LANDSCAPE, LumoCore::WindowManager::DATE_GATE_PORTRAIT,
                             "LumoCore/Windows/ParentalGateMath/ParentalGateMath_Landscape",
                             "LumoCore/Windows/ParentalGateMath/ParentalGateMath_Portrait"}) {
        Engine::Templates::Register(path, [](Engine::GameObject& root) {
            root.ReplaceTransform<Engine::RectTransform>();
            root.AddComponent<FakeGate>();
        });
    }
}

class WindowFixture : public Fixture {
protected:
    void SetUp() override {
        Fixture::SetUp();
        Engine::Input::Install();
        LumoCore::WindowCanvasExtensions.clear();
        LumoCore::WindowCanvasExtensions.push_back([](Engine::GameObject& canvas, LumoCore::WindowManager& manager) {
            auto* toast = Engine::GameObject::Create<Engine::RectTransform>("Notification", canvas.transform());
            toast->AddComponent<FakeGate>();
            toast->SetActive(false);
            manager.notification = toast;
        });
        RegisterGateTemplates();
        LumoCore::RegisterScenesWindowsAndButtons();
        using LumoCore::WindowManager;
        WindowManager::hooks.isMessageWindow = [](const LumoCore::Window& w) {
            return dynamic_cast<const TestMessage*>(&w) != nullptr;
        };
        auto count = [](Engine::GameObject& g) { ++g.GetComponent<FakeGate>()->backKeys; };
        WindowManager::hooks.dateGateBackKey = [count](Engine::GameObject& g) {
            count(g);
            g.SetActive(false);
        };
        WindowManager::hooks.mathGateBackKey = WindowManager::hooks.dateGateBackKey;
        WindowManager::hooks.notificationBackKey = WindowManager::hooks.dateGateBackKey;
        auto init = [](Engine::GameObject& g, std::function<void()> right, std::function<void()>) {
            ++g.GetComponent<FakeGate>()->inits;
            g.SetActive(true);
            if (right) right();
        };
        WindowManager::hooks.initDateGate = init;
        WindowManager::hooks.initMathGate = init;
        Engine::Templates::Register("LumoCore/Windows/Message", [](Engine::GameObject& root) {
            root.ReplaceTransform<Engine::RectTransform>();
            root.AddComponent<TestMessage>();
        });
        for (const char* name : {"A", "B", "C", "RateUs/RateUs_Portrait"}) RegisterWindowTemplate(std::string("LumoCore/Windows/") + name);
        Engine::GameObject* canvas = Engine::Instantiate(LumoCore::WINDOW_MANAGER_TEMPLATE);
        ASSERT_NE(canvas, nullptr);
        ASSERT_EQ(LumoCore::WindowManager::instance, canvas->GetComponent<LumoCore::WindowManager>());
    }
    void TearDown() override {
        LumoCore::WindowCanvasExtensions.clear();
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
        for (auto* child : wm()->transform()->children())
            if (!child->gameObject()->isDestroyPending()) names.push_back(child->gameObject()->name);
        return names;
    }
};

}  // namespace PresentationTest
