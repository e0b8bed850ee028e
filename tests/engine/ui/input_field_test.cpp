// Text fields typed into through the input queue (the window's text events),
// with the caret, selection, deletion, content types and focus; and the
// drop-down list opened, chosen and closed by pointer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/Dropdown.h"
#include "engine/ui/InputField.h"
#include "support/RenderFixtures.h"

using namespace Engine;

namespace {

class InputFieldTest : public RenderTest::Fixture {
protected:
    void SetUp() override {
        RenderTest::Fixture::SetUp();
        Graphics::renderingEnabled = false;
        TouchScreenKeyboard::ResetForTests();
        MakeEventSystem();
        MakeCamera();
        canvas = MakeCanvas();
    }
    InputField* MakeField(Vector2 pos, ContentType type = ContentType::Standard) {
        auto* bg = MakeGraphic(canvas->transform(), "Field", pos, {200, 40});
        auto* textRt = static_cast<RectTransform*>(GameObject::Create<RectTransform>("Text", bg->transform())->transform());
        textRt->SetAnchors({0, 0}, {1, 1});
        textRt->SetSizeDelta({-10, 0});
        auto* text = textRt->gameObject()->AddComponent<Text>();
        text->alignment = TextAnchor::MiddleLeft;
        text->fontSize = 20;
        auto* hint = MakeGraphic<Text>(bg->transform(), "Placeholder", {0, 0}, {190, 40});
        hint->text = "Your name";
        auto* field = bg->gameObject()->AddComponent<InputField>();
        field->textComponent = Ref<Text>(text);
        field->placeholder = Ref<Graphic>(hint);
        field->contentType = type;
        field->OnCreated();  // its caret and selection children now that the text is set
        return field;
    }
    void Type(const std::string& s) {
        Input::QueueText(s);
        Application::Step(1);
    }
    void Key(KeyCode k, bool shift = false) {
        Input::QueueKey(k, shift);
        Application::Step(1);
    }
    Canvas* canvas = nullptr;
};

TEST_F(InputFieldTest, TapFocusesTypingEditsAndSelectionIsReplaced) {
    auto* field = MakeField({0, 0});
    std::vector<std::string> changes, ends;
    field->onValueChanged.Add([&](const std::string& s) { changes.push_back(s); });
    field->onEndEdit.Add([&](const std::string& s) { ends.push_back(s); });
    Type("ignored");  // not focused yet
    EXPECT_EQ(field->text(), "");
    Tap({160, 100});
    ASSERT_TRUE(field->isFocused());
    EXPECT_TRUE(TouchScreenKeyboard::visible());
    EXPECT_TRUE(Input::textEditing);
    Type("Shalom");
    EXPECT_EQ(field->text(), "Shalom");
    EXPECT_FALSE(field->placeholder->gameObject()->activeSelf());
    Key(KeyCode::Backspace);
    EXPECT_EQ(field->text(), "Shalo");
    Key(KeyCode::Home);
    Key(KeyCode::RightArrow, true);
    Key(KeyCode::RightArrow, true);
    EXPECT_EQ(field->selectedText(), "Sh");
    Type("Y");  // replaces the selection
    EXPECT_EQ(field->text(), "Yalo");
    EXPECT_EQ(field->caretPosition(), 1);
    Key(KeyCode::SelectAll);
    Key(KeyCode::Delete);
    EXPECT_EQ(field->text(), "");
    EXPECT_TRUE(field->placeholder->gameObject()->activeSelf());
    Type("שלום");  // code points, not bytes
    Key(KeyCode::Backspace);
    EXPECT_EQ(field->text(), "שלו");
    // Return ends a single-line edit; a tap elsewhere would too.
    Key(KeyCode::Return);
    EXPECT_FALSE(field->isFocused());
    EXPECT_FALSE(TouchScreenKeyboard::visible());
    EXPECT_FALSE(Input::textEditing);
    EXPECT_EQ(ends, std::vector<std::string>{"שלו"});
    EXPECT_EQ(changes.front(), "Shalom");  // one change per frame of typed text
}

TEST_F(InputFieldTest, BackspaceWhileEditingIsNotTheBackKey) {
    auto* field = MakeField({0, 0});
    Tap({160, 100});
    Input::QueueKey(KeyCode::Backspace);
    Application::Step(1);
    EXPECT_FALSE(Input::backKeyDown());
    Input::QueueKey(KeyCode::Escape);  // closes the edit, and is not the back key either
    Application::Step(1);
    EXPECT_FALSE(Input::backKeyDown());
    EXPECT_FALSE(field->isFocused());
    Input::QueueKey(KeyCode::Backspace);
    Application::Step(1);
    EXPECT_TRUE(Input::backKeyDown());
}

TEST_F(InputFieldTest, ContentTypesFilterWhatGoesIn) {
    struct Case {
        ContentType type;
        LineType line;
        std::string typed, kept;
    };
    for (const Case& c : {Case{ContentType::EmailAddress, LineType::SingleLine, "a b@c@d.com\n", "ab@cd.com"},
                          Case{ContentType::IntegerNumber, LineType::SingleLine, "-12-3x4", "-1234"},
                          Case{ContentType::DecimalNumber, LineType::SingleLine, "3.1.4", "3.14"},
                          Case{ContentType::Alphanumeric, LineType::SingleLine, "ab-12 !", "ab12"},
                          Case{ContentType::Standard, LineType::SingleLine, "one\ntwo\t", "onetwo"},
                          Case{ContentType::Standard, LineType::MultiLineNewline, "one\ntwo", "one\ntwo"}}) {
        auto* field = MakeField({0, 0}, c.type);
        field->lineType = c.line;
        field->SetText(c.typed);
        EXPECT_EQ(field->text(), c.kept) << c.typed;
        DestroyImmediate(field->gameObject());
    }
    auto* limited = MakeField({0, 0});
    limited->characterLimit = 3;
    Tap({160, 100});
    Type("abcdef");
    EXPECT_EQ(limited->text(), "abc");
}

TEST_F(InputFieldTest, CaretFollowsTheTextAndTapsPlaceIt) {
    auto* field = MakeField({0, 0});
    field->SetText("hello");
    Tap({160, 100});
    const float atEnd = static_cast<RectTransform*>(field->textComponent->transform()->children().back())->anchoredPosition().x;
    Key(KeyCode::Home);
    auto* caret = static_cast<RectTransform*>(field->textComponent->transform()->children().back());
    EXPECT_LT(caret->anchoredPosition().x, atEnd - 30);
    // A tap near the left edge of the focused field puts the caret at the start.
    Key(KeyCode::End);
    Tap({62, 100});
    EXPECT_EQ(field->caretPosition(), 0);
    // A tap outside ends the edit.
    Tap({10, 10});
    EXPECT_FALSE(field->isFocused());
}

TEST_F(InputFieldTest, DropdownOpensChoosesAndClosesByPointer) {
    auto* bg = MakeGraphic(canvas->transform(), "Topic", {0, 60}, {200, 30});
    auto* caption = MakeGraphic<Text>(bg->transform(), "Caption", {0, 0}, {200, 30});
    auto* dropdown = bg->gameObject()->AddComponent<Dropdown>();
    dropdown->captionText = Ref<Text>(caption);
    dropdown->AddOptions({"Billing", "Bug", "Other"});
    dropdown->itemHeight = 30;
    std::vector<int> values;
    dropdown->onValueChanged.Add([&](int v) { values.push_back(v); });
    dropdown->SetValueWithoutNotify(-1);
    EXPECT_EQ(caption->text, "");

    Tap({160, 160});  // the field's centre (bottom-left origin)
    ASSERT_TRUE(dropdown->IsExpanded());
    // The options lie under the field: the second one at y 160 - 15 - 30 - 15.
    Tap({160, 100});
    EXPECT_FALSE(dropdown->IsExpanded());
    EXPECT_EQ(dropdown->value(), 1);
    EXPECT_EQ(caption->text, "Bug");
    EXPECT_EQ(values, std::vector<int>{1});

    Tap({160, 160});
    ASSERT_TRUE(dropdown->IsExpanded());
    Tap({300, 10});  // outside the list: closes, value kept
    Application::Step(1);
    EXPECT_FALSE(dropdown->IsExpanded());
    EXPECT_EQ(dropdown->value(), 1);
    dropdown->SetValue(7);  // clamped to the last option
    EXPECT_EQ(dropdown->value(), 2);
    dropdown->ClearOptions();
    EXPECT_EQ(dropdown->value(), -1);
}

}  // namespace
