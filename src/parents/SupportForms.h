#pragma once
// The support windows of the framework: the contact and feedback forms, sent
// to the maker's cloud ("contactUs", "feedback"), and the privacy policy and
// terms of use, each showing a built-in text.
#include <optional>
#include <string>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/math/Color.h"
#include "online/Response.h"
#include "presentation/windows/Window.h"
#include "presentation/windows/WindowsNames.h"

namespace Engine {
class Dropdown;
class GameObject;
class InputField;
class RectTransform;
class Text;
}  // namespace Engine

namespace LumoCore {

// What both forms share: the panel's scale per screen shape, the send through the
// user-action gate, and the answer.
class SupportFormBase : public Window {
public:
    Engine::Ref<Engine::InputField> _nameInputField;
    Engine::Ref<Engine::InputField> _emailInputField;
    Engine::Ref<Engine::InputField> _messageInputField;
    Engine::Ref<Engine::RectTransform> _window;

    void OnSubmitButtonClick();
    // The form is closed and destroyed at once.
    void CloseWindow() override;
    void OnCreated() override;

    // The panel's scale for a screen shape.
    static float PanelScale();

protected:
    virtual void SendStep() = 0;
    // Hides the loading overlay, then the error or (after closing) the success message.
    void OnResponse(const std::shared_ptr<LumoCloud::Response>& response, const char* successText);
    std::string Name() const;
    std::string Email() const;
    std::string Message() const;
    static void ShowError(const std::string& text);
};

class ContactUs final : public SupportFormBase {
public:
    static constexpr const char* SELECT_TOPIC = "SELECT TOPIC";
    static constexpr const char* EMPTY_MESSAGE = "We can't solve a problem we don't know about.\n(Your message is empty)";
    static constexpr const char* INVALID_EMAIL = "Please enter a valid email address.";
    static constexpr const char* EMPTY_NAME = "Please enter your name.";
    static constexpr const char* NO_TOPIC = "Please choose a topic.";
    static constexpr const char* SUCCESS = "We've received your message and we'll get back to you shortly.";

    Engine::Ref<Engine::Dropdown> _topicDropdown;
    bool _didUserChooseTopic = false;
    Engine::Color _originalTopicDropdownTextColor;

    // The first check that fails, in the form's order; nothing when all pass.
    static std::optional<std::string> Validate(const std::string& name, const std::string& email, const std::string& message,
                                               bool topicChosen);

    void OnCreated() override;
    void OnStarted() override;
    ENGINE_CLONEABLE(ContactUs)

    static void Build(Engine::GameObject& root);

protected:
    void SendStep() override;

private:
    Engine::Routine SetUpCaption();
    void OnTopicChanged(int index);
};

class Feedback final : public SupportFormBase {
public:
    static constexpr const char* EMPTY_MESSAGE = "But how can we improve from an empty feedback?\n\n(Your message is empty)";
    static constexpr const char* EMPTY_NAME = "Please enter your name.";
    static constexpr const char* SUCCESS = "Feedback sent!";

    static std::optional<std::string> Validate(const std::string& name, const std::string& message);

    ENGINE_CLONEABLE(Feedback)
    static void Build(Engine::GameObject& root);

protected:
    void SendStep() override;
};

// A window that shows one built-in text, scrolled.
class LegalTextWindow : public Window {
public:
    Engine::Ref<Engine::Text> text;
    void OnStarted() override;
    void CloseWindow() override;
    static void Build(Engine::GameObject& root, LegalTextWindow* window, const std::string& title);

protected:
    virtual const char* ResourcePath() const = 0;
};

class PrivacyPolicy final : public LegalTextWindow {
public:
    static constexpr const char* RESOURCE = "LumoCore/Text/privacy";
    ENGINE_CLONEABLE(PrivacyPolicy)

protected:
    const char* ResourcePath() const override { return RESOURCE; }
};

class TermsOfUse final : public LegalTextWindow {
public:
    static constexpr const char* RESOURCE = "LumoCore/Text/tou";
    ENGINE_CLONEABLE(TermsOfUse)

protected:
    const char* ResourcePath() const override { return RESOURCE; }
};

void RegisterSupportWindows();

}  // namespace LumoCore
