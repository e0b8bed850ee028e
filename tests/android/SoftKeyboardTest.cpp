// The device's on-screen keyboard rises while a text field has the focus, its
// keys type into the field, and it slides away when the edit ends.
#include <gtest/gtest.h>

#include "android/SoftKeyboard.h"
#include "engine/ui/InputField.h"
#include "support/RenderFixtures.h"

using namespace Engine;

namespace {

class SoftKeyboardTest : public RenderTest::Fixture {
protected:
    void SetUp() override {
        screenW = 400;
        screenH = 300;
        RenderTest::Fixture::SetUp();
        Graphics::renderingEnabled = false;
        // An app run earlier in this process may have left it installed.
        Android::SoftKeyboard::Uninstall();
        TouchScreenKeyboard::ResetForTests();
        Android::SoftKeyboard::Install();
    }
    void TearDown() override {
        Android::SoftKeyboard::Uninstall();
        RenderTest::Fixture::TearDown();
    }
};

TEST_F(SoftKeyboardTest, RisesTypesAndSlidesAway) {
    MakeEventSystem();
    MakeCamera();
    auto* canvas = MakeCanvas();
    auto* bg = MakeGraphic(canvas->transform(), "Field", {0, 100}, {300, 40});
    auto* text = MakeGraphic<Text>(bg->transform(), "Text", {0, 0}, {290, 40});
    auto* field = bg->gameObject()->AddComponent<InputField>();
    field->textComponent = Ref<Text>(text);

    Tap({200, 250});
    ASSERT_TRUE(field->isFocused());
    EXPECT_TRUE(Android::SoftKeyboard::IsShown());
    auto* panel = static_cast<RectTransform*>(GameObject::Find("Android SoftKeyboard/Panel")->transform());
    EXPECT_LT(panel->anchoredPosition().y, 0);  // still rising
    Application::StepFor(0.5);
    EXPECT_EQ(panel->anchoredPosition().y, 0);
    const Rect area = TouchScreenKeyboard::area();
    EXPECT_GT(area.height, 50);

    // Keys sit in rows from the panel's top: "1234567890", then "qwertyuiop".
    const float rowH = area.height / 5, keyW = 400 / 10.0f;
    // A key's click types in the frame after it.
    auto key = [&](Vector2 p) {
        Tap(p);
        Application::Step(1);
    };
    key({keyW * 0.5f, area.height - rowH * 1.5f});  // q
    key({keyW * 2.5f, area.height - rowH * 1.5f});  // e
    EXPECT_TRUE(field->isFocused());  // a press on the keyboard is not a press elsewhere
    EXPECT_EQ(field->text(), "qe");
    key({keyW, rowH * 0.5f});  // backspace, bottom left
    EXPECT_EQ(field->text(), "q");

    Tap({200, 200});  // above the keyboard, outside the field
    EXPECT_FALSE(field->isFocused());
    EXPECT_FALSE(Android::SoftKeyboard::IsShown());
    Application::StepFor(0.5);
    EXPECT_LT(panel->anchoredPosition().y, -area.height + 1);
}

}  // namespace
