// The exit question on Home: the back key raises the device's alert dialog;
// no, the back key or a tap beside it close it; yes quits the app.
#include <gtest/gtest.h>

#include "android/AlertDialog.h"
#include "engine/core/Screen.h"
#include "engine/ui/RectTransform.h"
#include "support/AppFixture.h"

namespace {

class ExitDialogE2E : public AppTest::Fixture {
protected:
    static std::shared_ptr<Android::AlertDialog> Shown() {
        auto showing = Android::AlertDialog::Showing();
        return showing.empty() ? nullptr : showing.back();
    }
    static void Back() {
        Engine::TestInput::BackKey();
        Engine::Application::Step(2);  // the system canvas lays out on its first frame
    }
    // Taps a point of the dialog's overlay canvas (canvas units are screen pixels).
    static void TapAt(Engine::Vector2 p) {
        Engine::TestInput::Press(p);
        Engine::Application::Step(1);
        Engine::TestInput::Release(p);
        Engine::Application::Step(1);
    }
    static Engine::Vector2 CentreOf(const char* name) {
        Engine::GameObject* go = Engine::GameObject::Find(name);
        EXPECT_NE(go, nullptr) << name;
        if (!go) return {};
        Engine::Vector3 c[4];
        static_cast<Engine::RectTransform*>(go->transform())->GetWorldCorners(c);
        const Engine::Vector2 centre = ((c[0] + c[2]) * 0.5f).xy();
        // On the screen, and well away from the corner the scrim test taps.
        EXPECT_GT(centre.x, 20.0f);
        EXPECT_GT(centre.y, 20.0f);
        EXPECT_LT(centre.x, static_cast<float>(Engine::Screen::width()));
        EXPECT_LT(centre.y, static_cast<float>(Engine::Screen::height()));
        return centre;
    }
};

TEST_F(ExitDialogE2E, BackKeyOnHomeAsksAndNoOrBackOnlyCloseIt) {
    EXPECT_TRUE(Android::AlertDialog::Showing().empty());
    Back();
    auto dialog = Shown();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->title(), "Leave the game?");
    EXPECT_EQ(dialog->message().find("{0}"), std::string::npos) << dialog->message();
    EXPECT_EQ(dialog->positiveText(), "Yes");
    EXPECT_EQ(dialog->negativeText(), "No");
    EXPECT_TRUE(dialog->cancelable());

    // A second back key belongs to the dialog: it closes, and Home stays.
    Back();
    Engine::Application::Step(2);
    EXPECT_TRUE(Android::AlertDialog::Showing().empty());
    EXPECT_EQ(Active(), "Home");
    EXPECT_FALSE(Engine::Application::IsQuitRequested());

    // No, tapped for real, closes it too.
    Back();
    ASSERT_NE(Shown(), nullptr);
    TapAt(CentreOf("NegativeButton"));
    Engine::Application::Step(2);
    EXPECT_TRUE(Android::AlertDialog::Showing().empty());
    EXPECT_EQ(Engine::GameObject::Find("Android AlertDialog"), nullptr);
    EXPECT_FALSE(Engine::Application::IsQuitRequested());

    // A tap on the dimmed screen beside the card cancels it.
    Back();
    ASSERT_NE(Shown(), nullptr);
    TapAt({4, 4});
    Engine::Application::Step(2);
    EXPECT_TRUE(Android::AlertDialog::Showing().empty());
    EXPECT_EQ(Active(), "Home");
    EXPECT_FALSE(Engine::Application::IsQuitRequested());
}

TEST_F(ExitDialogE2E, YesQuitsTheApp) {
    Back();
    ASSERT_NE(Shown(), nullptr);
    // Only one question at a time, whatever the keys do.
    EXPECT_EQ(Android::AlertDialog::Showing().size(), 1u);
    TapAt(CentreOf("PositiveButton"));
    EXPECT_TRUE(Engine::Application::IsQuitRequested());
    EXPECT_TRUE(Android::AlertDialog::Showing().empty());
}

}  // namespace
