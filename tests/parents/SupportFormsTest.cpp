// The contact and feedback forms against the local cloud (validation order,
// the topic, what is sent and stored, the answers) and the legal texts.
#include <gtest/gtest.h>

#include "engine/render/Graphics.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "online/CloudFixture.h"
#include "parents/SupportForms.h"

using namespace CloudTest;
using LumoCore::ContactUs;
using LumoCore::Feedback;

namespace {

// The rows pin the order message, email, name, topic. Each row that fails early also has later
// fields wrong where that matters: the third has a bad email, no name and no topic, and must still
// report the email. An address inside a longer text passes the email check, so the sixth row gets
// as far as its name of two spaces, which counts as empty.
TEST(SupportFormsValidation, ContactChecksInOrder) {
    struct Case {
        const char* name;
        const char* email;
        const char* message;
        bool topic;
        const char* error;  // nullptr: sent
    } cases[] = {
        {"", "not an address", "", false, ContactUs::EMPTY_MESSAGE},  // only the first failing check shows
        {"Ann", "ann@example.com", " \n\t", true, ContactUs::EMPTY_MESSAGE},
        {"", "ann@example", "Help", false, ContactUs::INVALID_EMAIL},  // no dot after the "@"
        {"", "ann@.com", "Help", false, ContactUs::INVALID_EMAIL},
        {"", "ann @example.com", "Help", false, ContactUs::INVALID_EMAIL},
        {"  ", "write to ann@example.com please", "Help", false, ContactUs::EMPTY_NAME},  // a match anywhere
        {"Ann", "ann@example.com", "Help", false, ContactUs::NO_TOPIC},
        {"Ann", "ann@example.com", "Help", true, nullptr},
    };
    for (const Case& c : cases) {
        auto error = ContactUs::Validate(c.name, c.email, c.message, c.topic);
        // An unexpected pass prints as "<sent>" instead of reading an empty optional, and the
        // row's fields in the output tell which case failed.
        if (c.error)
            EXPECT_EQ(error.value_or("<sent>"), c.error) << c.name << "|" << c.email << "|" << c.message;
        else
            EXPECT_FALSE(error.has_value()) << *error;
    }
}

// Validate takes no email here, so nothing about the address can stop a feedback message. With
// both fields empty the message error wins.
TEST(SupportFormsValidation, FeedbackNeedsAMessageThenAName) {
    EXPECT_EQ(Feedback::Validate("", "").value_or(""), Feedback::EMPTY_MESSAGE);
    EXPECT_EQ(Feedback::Validate("", "Lovely").value_or(""), Feedback::EMPTY_NAME);
    EXPECT_FALSE(Feedback::Validate("Ann", "Lovely").has_value());
}

class SupportFormsTest : public CloudFixture {
protected:
    void SetUp() override {
        CloudFixture::SetUp();
        Engine::Graphics::RegisterImageLoaders();
        LumoCore::RegisterSupportWindows();
        StartCloud();
        ASSERT_TRUE(WaitForInit());
    }
    template <class T>
    T* Open(const char* name) {
        auto* window = dynamic_cast<T*>(LumoCore::WindowManager::instance->OpenWindow(name));
        Engine::Application::Step(2);
        return window;
    }
    void Fill(LumoCore::SupportFormBase* form, const std::string& name, const std::string& email, const std::string& message) {
        form->_nameInputField->SetText(name);
        form->_emailInputField->SetText(email);
        form->_messageInputField->SetText(message);
    }
    // Sends and waits for the answer (or for the error message of a check).
    void Submit(LumoCore::SupportFormBase* form) {
        // One message window at a time: the last one is put away first.
        if (!messages.empty()) messages.back().onClose();
        const size_t before = messages.size();
        form->OnSubmitButtonClick();
        PumpUntil([&] { return messages.size() > before; });
    }
    std::vector<std::vector<std::string>> Stored() const { return cloud.Query("SELECT kind, fields FROM messages ORDER BY id"); }
    static bool IsOpen(const char* name) {
        return LumoCore::WindowManager::instance->transform()->Find(name) != nullptr;
    }
};

// Walks one form through two refusals and a successful send, and then compares the stored row and
// the signed request with what was typed.
TEST_F(SupportFormsTest, ContactFormNeedsAChosenTopicAndSendsItsFieldsEscaped) {
    ContactUs* form = Open<ContactUs>("ContactUs");
    ASSERT_NE(form, nullptr);
    Engine::Dropdown* topic = form->_topicDropdown.Get();
    ASSERT_NE(topic, nullptr);
    // After the first frame the caption asks for a topic, in grey.
    EXPECT_EQ(topic->captionText->text, ContactUs::SELECT_TOPIC);
    EXPECT_NEAR(topic->captionText->color.a, 128 / 255.f, 1e-3);

    // Fields that try to break out of their JSON strings.
    const std::string name = "Ann\", \"access_token\": \"stolen";
    const std::string message = "Line one\nLine \"two\"}\\ {\"game_id\": 1}";
    Fill(form, name, "ann@example.com", message);
    Submit(form);
    ASSERT_EQ(messages.back().text, ContactUs::NO_TOPIC);

    // A list that starts on an entry is still no choice of the user's.
    topic->SetValueWithoutNotify(0);
    // Entry 0 is now selected, but no change callback ran, so the form still counts the topic as
    // not chosen.
    Submit(form);
    ASSERT_EQ(messages.back().text, ContactUs::NO_TOPIC);
    EXPECT_TRUE(Stored().empty());

    // Unlike the silent setter, this one notifies the form, which notes the choice and gives the
    // caption its full opacity.
    topic->SetValue(2);
    EXPECT_TRUE(form->_didUserChooseTopic);
    EXPECT_NEAR(topic->captionText->color.a, 1.0f, 1e-3);
    // Copied before sending, because the dropdown goes away with the form.
    const std::string chosen = topic->options[2].text;
    Submit(form);  // the form is gone after this
    ASSERT_EQ(messages.back().text, ContactUs::SUCCESS);
    EXPECT_FALSE(IsOpen("ContactUs"));  // closed before the success message

    auto rows = Stored();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][0], "contactUs");
    Json fields = Json::parse(rows[0][1]);
    EXPECT_EQ(fields["contactus_name"], name);
    EXPECT_EQ(fields["contactus_email"], "ann@example.com");
    EXPECT_EQ(fields["contactus_topic"], chosen);
    EXPECT_EQ(fields["contactus_message"], message);
    // The signed claims hold the fields as strings and nothing they tried to add.
    std::string payload;
    // Keeps the payload of the last contactUs request.
    for (const auto& r : cloud.Requests())
        if (r.op == "contactUs") payload = r.payload;
    Json claims = Json::parse(payload);
    EXPECT_EQ(claims["device_token"], User::GetDeviceToken());
    EXPECT_FALSE(claims.contains("access_token"));
    // The typed message contains a game_id of 1; had it escaped from its string, this claim could
    // show that value.
    EXPECT_NE(claims["game_id"], 1);
}

TEST_F(SupportFormsTest, AFailedSendKeepsTheFormOpenWithItsTexts) {
    ContactUs* form = Open<ContactUs>("ContactUs");
    Fill(form, "Ann", "ann@example.com", "Help");
    // Picking entry 0 through the notifying setter is a real choice, so the form passes its checks
    // and the send is tried.
    form->_topicDropdown->SetValue(0);
    // The fault hits only the contactUs call, so the failure comes from the server's answer and
    // not from validation.
    cloud.AddFault(LocalCloudService::Fault(LocalCloudService::FaultKind::Status500, "contactUs"));
    Submit(form);
    EXPECT_EQ(messages.back().text, "Unknown Error");
    EXPECT_TRUE(IsOpen("ContactUs"));
    EXPECT_EQ(form->_messageInputField->text(), "Help");
}

TEST_F(SupportFormsTest, FeedbackGoesWithoutAnEmail) {
    Feedback* form = Open<Feedback>("Feedback");
    ASSERT_NE(form, nullptr);
    Fill(form, "Ann", "", "");
    Submit(form);
    EXPECT_EQ(messages.back().text, Feedback::EMPTY_MESSAGE);
    // A refused check leaves the window open, so the same pointer can be filled and sent again.
    Fill(form, "Ann", "", "We love the bunny");
    Submit(form);
    EXPECT_EQ(messages.back().text, Feedback::SUCCESS);
    auto rows = Stored();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][0], "feedback");
    Json fields = Json::parse(rows[0][1]);
    // The missing address is sent as an empty string; the field is not dropped.
    EXPECT_EQ(fields["feedback_email"], "");
    EXPECT_EQ(fields["feedback_message"], "We love the bunny");
    EXPECT_TRUE(fields["installed_games"].is_array());
}

TEST_F(SupportFormsTest, LegalTextsShowTheirBuiltInTexts) {
    for (const char* name : {"PrivacyPolicy", "TermsOfUse"}) {
        auto* window = Open<LumoCore::LegalTextWindow>(name);
        ASSERT_NE(window, nullptr) << name;
        const std::string& text = window->text->text;
        EXPECT_GT(text.size(), 500u) << name;
        // A reverse search that starts at position 0 can match only there, so a result of 0 means
        // that the text begins with the title.
        EXPECT_EQ(text.rfind(name == std::string("PrivacyPolicy") ? "Privacy policy" : "Terms of use", 0), 0u) << name;
        window->CloseWindow();
        // The closed window leaves the hierarchy during this frame, before the next text is
        // opened.
        Engine::Application::Step(1);
        EXPECT_FALSE(IsOpen(name));
    }
}

}  // namespace
