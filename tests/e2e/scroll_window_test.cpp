// A masked scroll view of 200 rows in the real window (needs a display: run
// under xvfb-run): dragged and flung with the mouse from the window's event
// queue; nothing of the list is drawn outside its viewport.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <string>

#include "android/SoftKeyboard.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Mask.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "support/WindowFixtures.h"

using namespace Engine;

namespace {

class ScrollWindowTest : public RenderTest::WindowFixture {
protected:
    void SetUp() override {
        screenW = 640;
        screenH = 400;
        RenderTest::WindowFixture::SetUp();
    }
};

TEST_F(ScrollWindowTest, DragAndFlingByMouseStayInsideTheViewport) {
    OPEN_WINDOW_OR_SKIP();
    MakeCamera();
    MakeEventSystem();
    auto* canvas = MakeCanvas();
    auto* view = MakeGraphic(canvas->transform(), "View", {0, 0}, {400, 240}, {0.15f, 0.15f, 0.2f, 1});
    view->gameObject()->AddComponent<RectMask2D>();
    auto* scroll = view->gameObject()->AddComponent<ScrollRect>();
    scroll->horizontal = false;
    auto* content = GameObject::Create<RectTransform>("Content", view->transform())->transform();
    auto* crt = static_cast<RectTransform*>(content);
    crt->SetAnchors({0.5f, 1}, {0.5f, 1});
    crt->SetPivot({0.5f, 1});
    crt->SetSizeDelta({400, 200 * 40});
    crt->SetAnchoredPosition({0, 0});
    for (int i = 0; i < 200; ++i) {
        Color c = i % 2 ? Color{0.95f, 0.55f, 0.2f, 1} : Color{0.3f, 0.6f, 0.95f, 1};
        auto* row = MakeGraphic(content, "Row" + std::to_string(i), {0, 0}, {380, 34}, c);
        row->rectTransform()->SetAnchors({0.5f, 1}, {0.5f, 1});
        row->rectTransform()->SetAnchoredPosition({0, -20.0f - 40.0f * i});
        auto* label = GameObject::Create<RectTransform>("Label", row->transform());
        static_cast<RectTransform*>(label->transform())->SetSizeDelta({360, 30});
        auto* text = label->AddComponent<Text>();
        text->text = "Item " + std::to_string(i);
        text->fontSize = 20;
        text->color = Color::black();
    }
    scroll->content = Ref(crt);
    Frames(3);
    Graphics::SaveScreenshot(LUMO_BINARY_DIR "/scroll_window_start.png");

    // A slow drag up by 120 pixels (window y grows downwards) moves the list with the mouse.
    PushMouse(SDL_MOUSEBUTTONDOWN, 320, 300);
    Frames(1);
    for (int i = 1; i <= 12; ++i) {
        PushMouse(SDL_MOUSEMOTION, 320, 300 - 10 * i, -10);
        Frames(1);
    }
    Frames(30);  // held still: the speed dies away
    PushMouse(SDL_MOUSEBUTTONUP, 320, 180);
    Frames(1);
    const float dragged = crt->anchoredPosition().y;
    EXPECT_GT(dragged, 100);
    EXPECT_LT(dragged, 121);
    Frames(20);
    EXPECT_NEAR(crt->anchoredPosition().y, dragged, 3.0f);

    // A quick flick: the list keeps going after the button is up.
    PushMouse(SDL_MOUSEBUTTONDOWN, 320, 300);
    Frames(1);
    for (int i = 1; i <= 4; ++i) {
        PushMouse(SDL_MOUSEMOTION, 320, 300 - 40 * i, -40);
        Frames(1);
    }
    PushMouse(SDL_MOUSEBUTTONUP, 320, 140);
    Frames(1);
    const float released = crt->anchoredPosition().y;
    Frames(30);
    EXPECT_GT(crt->anchoredPosition().y, released + 50);
    Graphics::SaveScreenshot(LUMO_BINARY_DIR "/scroll_window_flung.png");

    // Outside the viewport (it spans window y 80..320) only the canvas's background shows.
    const auto& f = Graphics::frame();
    for (int y : {60, 78, 322, 340}) EXPECT_EQ(f.GetPixel(320, y), f.GetPixel(10, 10)) << y;
    EXPECT_NE(f.GetPixel(320, 200), f.GetPixel(10, 10));
}

}  // namespace

namespace {

// A text field in the real window: clicked, typed into through the window's
// text events, with the device keyboard risen under it.
TEST_F(ScrollWindowTest, TextFieldTakesTheWindowsTypingWithTheKeyboardUp) {
    OPEN_WINDOW_OR_SKIP();
    // An app run earlier in this process may have left it installed.
    Android::SoftKeyboard::Uninstall();
    TouchScreenKeyboard::ResetForTests();
    Android::SoftKeyboard::Install();
    MakeCamera();
    MakeEventSystem();
    auto* canvas = MakeCanvas();
    auto* bg = MakeGraphic(canvas->transform(), "Field", {0, 140}, {400, 50});
    auto* textRt = static_cast<RectTransform*>(GameObject::Create<RectTransform>("Text", bg->transform())->transform());
    textRt->SetAnchors({0, 0}, {1, 1});
    textRt->SetSizeDelta({-20, 0});
    auto* text = textRt->gameObject()->AddComponent<Text>();
    text->alignment = TextAnchor::MiddleLeft;
    text->fontSize = 26;
    text->color = Color::black();
    auto* field = bg->gameObject()->AddComponent<InputField>();
    field->textComponent = Ref<Text>(text);
    field->OnCreated();
    Frames(2);
    PushMouse(SDL_MOUSEBUTTONDOWN, 320, 60);
    Frames(1);
    PushMouse(SDL_MOUSEBUTTONUP, 320, 60);
    Frames(1);
    ASSERT_TRUE(field->isFocused());
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    SDL_strlcpy(e.text.text, "Hello there", sizeof(e.text.text));
    SDL_PushEvent(&e);
    Frames(30);
    EXPECT_EQ(field->text(), "Hello there");
    EXPECT_TRUE(Android::SoftKeyboard::IsShown());
    Graphics::SaveScreenshot(LUMO_BINARY_DIR "/text_field_window.png");
    Android::SoftKeyboard::Uninstall();
}

}  // namespace
