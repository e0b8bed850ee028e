// The rate-us prompt in the running app: the heart button on the home screen,
// the gate, the window (landscape and portrait), and a low rating that hides
// every rate-us prompt for good, across a restart of the app.
// LUMO_SCREENSHOT_DIR keeps frames for a look.
#include <gtest/gtest.h>

#include <cstdlib>

#include "support/InstalledAnswers.h"
#include "core/Utils.h"
#include "engine/prefs/Prefs.h"
#include "engine/core/Screen.h"
#include "engine/ui/RectTransform.h"
#include "presentation/buttons/HomeButtonsCanvas.h"
#include "presentation/buttons/HomeLayout.h"
#include "presentation/gates/ParentalGateMath.h"
#include "presentation/windows/WindowManager.h"
#include "promotions/RateUs.h"
#include "support/AppFixture.h"
#include "engine/ui/EventSystem.h"
#include "engine/core/Screen.h"

namespace {

using LumoCore::HomeLayout;
using LumoCore::RateUs;
using LumoCore::WindowManager;

class RateUsE2E : public AppTest::Fixture {
protected:
    // The store's review counts this build as released: the flow shows the window.
    void Released() {
        released.inReview = false;
        LumoCore::GameModeFlags::Install(&released);
    }
    TestAnswers::GameMode released;
    // A new start of the app on the same device, to its home screen.
    void Restart() {
        LumoApp::ShutDown();
        Start();
    }
    // The home buttons, once the home screen has made them.
    static Engine::GameObject* HeartButton() {
        auto* layout = HomeLayout::Instance();
        if (!StepUntil([layout] { return layout && layout->homeButtonsCanvas() && layout->homeButtonsCanvas()->isReady(); }, 5))
            return nullptr;
        return layout->homeButtonsCanvas()->rateUsButton();
    }
    static void TapCentre(Engine::Transform* t) {
        ASSERT_NE(t, nullptr);
        Engine::Vector3 c[4];
        static_cast<Engine::RectTransform*>(t)->GetWorldCorners(c);
        const Engine::Vector2 p = ((c[0] + c[2]) * 0.5f).xy();
        Engine::TestInput::Press(p);
        Engine::Application::Step(1);
        Engine::TestInput::Release(p);
        Engine::Application::Step(1);
    }
    static void Shot(const char* name) {
        const char* dir = std::getenv("LUMO_SCREENSHOT_DIR");
        if (!dir) return;
        Engine::Graphics::renderingEnabled = true;
        Engine::Application::Step(1);
        Engine::Graphics::SaveScreenshot(std::string(dir) + "/" + name);
        Engine::Graphics::renderingEnabled = false;
    }
    // Heart, gate (the right answer), and the rate-us window.
    static RateUs* OpenFromHeart() {
        Engine::GameObject* heart = HeartButton();
        if (!heart) return nullptr;
        TapCentre(heart->transform());
        Engine::GameObject* gate = WindowManager::instance->ParentalGateMathObject();
        if (!gate) return nullptr;
        auto* math = gate->GetComponent<LumoCore::ParentalGateMath>();
        Engine::Application::Step(40);
        TapCentre(gate->transform()->Find("Window/Answer" + std::to_string(math->CorrectAnswerIndex())));
        Engine::Application::Step(90);  // the gate's closing, then the window's opening
        for (const auto& w : WindowManager::instance->OpenWindows())
            if (auto* window = dynamic_cast<RateUs*>(w.Get())) return window;
        return nullptr;
    }
};

TEST_F(RateUsE2E, ALowRatingHidesTheHeartForGoodAcrossARestart) {
    Released();
    Engine::Screen::SetPhysicalSize(1280, 720);
    Engine::Graphics::renderingEnabled = true;
    Engine::Application::Step(1);
    Engine::Graphics::renderingEnabled = false;
    ASSERT_NE(HeartButton(), nullptr);
    Engine::Application::Step(90);
    Shot("rate_us_home.png");

    // A dismissal keeps the heart.
    RateUs* window = OpenFromHeart();
    ASSERT_NE(window, nullptr);
    Shot("rate_us_window_landscape.png");
    TapCentre(window->transform()->Find("Window/CloseButton"));
    Engine::Application::Step(60);
    EXPECT_TRUE(WindowManager::instance->OpenWindows().empty());
    ASSERT_NE(HeartButton(), nullptr);

    // On a tall screen the window is the portrait one; the crying face declines for good.
    Engine::Screen::SetPhysicalSize(720, 1280);
    Engine::Application::Step(30);
    // Canvases lay themselves out for the new shape as they draw: one drawn frame.
    Engine::Graphics::renderingEnabled = true;
    Engine::Application::Step(1);
    Engine::Graphics::renderingEnabled = false;
    Shot("rate_us_home_portrait.png");
    window = OpenFromHeart();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->gameObject()->name, "RateUs_Portrait");
    Shot("rate_us_window_portrait.png");
    TapCentre(window->transform()->Find("Window/Emoji1"));
    Engine::Application::Step(60);
    EXPECT_EQ(HeartButton(), nullptr);
    EXPECT_EQ(Engine::Prefs::GetInt(LumoCore::Utils::HIDE_RATE_US_FOREVER_KEY), 1);

    Restart();
    Released();
    auto* layout = HomeLayout::Instance();
    ASSERT_TRUE(StepUntil([layout] { return layout && layout->homeButtonsCanvas() && layout->homeButtonsCanvas()->isReady(); }, 5));
    Engine::Application::Step(30);
    EXPECT_EQ(layout->homeButtonsCanvas()->rateUsButton(), nullptr);
    EXPECT_FALSE(LumoCore::Utils::ShouldRateUsButtonBeVisible());
}

}  // namespace
