#pragma once
// The real window canvas with the real toast, message and gate templates, on
// the shipped art; frames of 0.05 s so seconds count in whole frames.
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "engine/input/Input.h"
#include "engine/input/TestInput.h"
#include "engine/render/Graphics.h"
#include "engine/resources/Resources.h"
#include "engine/skeletal/SkeletonAnimation.h"
#include "engine/skeletal/SkeletonData.h"
#include "engine/tween/Tween.h"
#include "engine/util/Clock.h"
#include "presentation/gates/ParentalGateDate.h"
#include "presentation/gates/ParentalGateEvents.h"
#include "presentation/gates/ParentalGateMath.h"
#include "presentation/scenes/PresentationFixture.h"
#include "presentation/windows/PresentationSetup.h"
#include "presentation/windows/WindowTemplates.h"

namespace PresentationTest {

using GateEvent = std::pair<LumoCore::ParentalGateEvents::Kind, LumoCore::Analytics::ParentalGateType>;

class RealWindowFixture : public Fixture {
protected:
    static constexpr double FRAME = 0.05;

    void SetUp() override {
        Fixture::SetUp();
        Engine::Application::headlessDeltaTime = FRAME;
        Engine::Resources::SetRoot(LUMO_ASSETS_DIR);
        Engine::Graphics::RegisterImageLoaders();
        Engine::Skeletal::RegisterResourceLoaders();
        Engine::Input::Install();
        LumoCore::WindowCanvasExtensions.clear();
        LumoCore::ParentalGateEvents::sink = [this](auto kind, auto type) { events.emplace_back(kind, type); };
        LumoCore::RegisterScenesWindowsAndButtons();
        LumoCore::RegisterWindowTemplates();
        Engine::GameObject* canvas = Engine::Instantiate(LumoCore::WINDOW_MANAGER_TEMPLATE);
        ASSERT_NE(canvas, nullptr);
        ASSERT_NE(LumoCore::WindowManager::instance, nullptr);
    }
    void TearDown() override {
        LumoCore::ParentalGateEvents::sink = nullptr;
        LumoCore::WindowCanvasExtensions.clear();
        Engine::Clock::SetNowProvider(nullptr);
        Engine::Clock::SetUtcOffsetProvider(nullptr);
        Fixture::TearDown();
        Engine::Application::headlessDeltaTime = 1.0 / 60.0;
    }
    static LumoCore::WindowManager* wm() { return LumoCore::WindowManager::instance; }
    static void Seconds(double s) { Frames(static_cast<int>(std::lround(s / FRAME))); }
    static void PressBack() {
        Engine::TestInput::BackKey();
        Frames(1);
    }
    static Engine::GameObject* Child(Engine::GameObject* root, const std::string& path) {
        Engine::Transform* t = root ? root->transform()->Find(path) : nullptr;
        return t ? t->gameObject() : nullptr;
    }

    std::vector<GateEvent> events;
};

}  // namespace PresentationTest
